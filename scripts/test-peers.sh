#!/usr/bin/env bash
# The tests' network peers (the SMTP servers of tests/peers/smtp_peer.py),
# started once per run on free ports of 127.0.0.1, with a test certificate
# authority (ECDSA P-256) made for the run. What a test needs is in
# FOLDER/peers: ports.json (the ports and the server's process), ca.crt,
# and mail/ where the servers file what they accept.
#
#   test-peers.sh start FOLDER
#   test-peers.sh stop FOLDER
#   test-peers.sh run FOLDER COMMAND...   start, run the command, stop;
#                                         the command's status is the answer
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
# Debian's own interpreter, the one its aiosmtpd package installs into.
python=/usr/bin/python3

start() {
  local dir=$1/peers
  stop "$1"
  rm -rf "$dir"
  mkdir -p "$dir"
  local ssl=(openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  "${ssl[@]}" -x509 -keyout "$dir/ca.key" -out "$dir/ca.crt" -days 2 -subj "/CN=Vendiquill Test Mail CA" \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign >/dev/null 2>&1
  "${ssl[@]}" -keyout "$dir/server.key" -out "$dir/server.csr" -subj "/CN=localhost" >/dev/null 2>&1
  printf 'subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n' >"$dir/server.ext"
  openssl x509 -req -in "$dir/server.csr" -CA "$dir/ca.crt" -CAkey "$dir/ca.key" -CAcreateserial \
    -out "$dir/server.crt" -days 2 -extfile "$dir/server.ext" >/dev/null 2>&1
  setsid "$python" "$root/tests/peers/smtp_peer.py" "$dir" "$dir/server.crt" "$dir/server.key" \
    >"$dir/smtp_peer.log" 2>&1 </dev/null &
  echo $! >"$dir/pid"
  for _ in $(seq 1 300); do
    [[ -f $dir/ports.json ]] && return 0
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "test-peers: the SMTP peers did not start; see $dir/smtp_peer.log" >&2
  cat "$dir/smtp_peer.log" >&2 || true
  return 1
}

stop() {
  local pidfile=$1/peers/pid
  [[ -f $pidfile ]] || return 0
  local pid
  pid=$(cat "$pidfile")
  rm -f "$pidfile"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
}

command=${1:-}
folder=${2:-}
if [[ -z $command || -z $folder ]]; then
  echo "usage: test-peers.sh start|stop|run FOLDER [COMMAND...]" >&2
  exit 2
fi
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
case $command in
  start) start "$folder" ;;
  stop) stop "$folder" ;;
  run)
    shift 2
    start "$folder"
    status=0
    "$@" || status=$?
    stop "$folder"
    exit $status
    ;;
  *)
    echo "test-peers: unknown command $command" >&2
    exit 2
    ;;
esac
