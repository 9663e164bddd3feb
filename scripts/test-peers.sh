#!/usr/bin/env bash
# The tests' network peers (the SMTP servers of tests/peers/smtp_peer.py,
# and two Dovecot POP3 and IMAP servers), started once per run on free
# ports of 127.0.0.1, with a test certificate authority (ECDSA P-256) made
# for the run. What a test needs is in FOLDER/peers: ports.json (the ports
# and the server's process), ca.crt, and mail/ where the servers file what
# they accept; dovecot.json (the mail servers' ports, configurations and
# the fixed test users) when Dovecot is installed and started.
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
  local started=
  for _ in $(seq 1 300); do
    if [[ -f $dir/ports.json ]]; then
      started=1
      break
    fi
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $started ]]; then
    echo "test-peers: the SMTP peers did not start; see $dir/smtp_peer.log" >&2
    cat "$dir/smtp_peer.log" >&2 || true
    return 1
  fi
  start_dovecot "$dir"
}

# Six ports free now on 127.0.0.1.
free_ports() {
  "$python" -c '
import socket
held = []
for _ in range(6):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    held.append(s)
print(" ".join(str(s.getsockname()[1]) for s in held))
'
}

# A Dovecot configuration: FOLDER, ssl (yes/no), then the ports of imap,
# imaps, pop3 and pop3s (0: none).
dovecot_config() {
  local d=$1 ssl=$2 imap=$3 imaps=$4 pop3=$5 pop3s=$6 mailuser mailgroup loginuser internaluser
  mkdir -p "$d/run" "$d/state"
  if [[ $(id -u) -eq 0 ]]; then
    # Dovecot refuses to read mail as root: the mail processes take an
    # unprivileged user that owns the mail folders.
    mailuser=nobody
    mailgroup=$(id -gn nobody)
    loginuser=dovenull
    internaluser=dovecot
  else
    mailuser=$(id -un)
    mailgroup=$(id -gn)
    loginuser=$mailuser
    internaluser=$mailuser
  fi
  cat >"$d/dovecot.conf" <<CONF
base_dir = $d/run
state_dir = $d/state
log_path = $d/dovecot.log
listen = 127.0.0.1
protocols = imap pop3
ssl = $ssl
disable_plaintext_auth = no
auth_mechanisms = plain login apop
# A refused login answers at once: the tests refuse some on purpose.
auth_failure_delay = 0
default_login_user = $loginuser
default_internal_user = $internaluser
first_valid_uid = 1
mail_location = maildir:$mailroot/%u
pop3_uidl_format = %08Xv%08Xu
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%u $peers/mail-users
}
passdb {
  driver = static
  args = password=$mailpassword
}
userdb {
  driver = static
  args = uid=$mailuser gid=$mailgroup home=$mailroot/%u
}
# Nor does a refusal slow the next logins from the same address (they are
# all from loopback): without its socket there is no login penalty.
service anvil {
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
service imap-login {
  inet_listener imap {
    port = $imap
  }
  inet_listener imaps {
    port = $imaps
    ssl = yes
  }
}
service pop3-login {
  inet_listener pop3 {
    port = $pop3
  }
  inet_listener pop3s {
    port = $pop3s
    ssl = yes
  }
}
CONF
  if [[ $ssl == yes ]]; then
    printf 'ssl_cert = <%s\nssl_key = <%s\n' "$peers/server.crt" "$peers/server.key" >>"$d/dovecot.conf"
  fi
  chown -R "$mailuser:$mailgroup" "$mailroot"
}

# Whether something listens on each port given.
listening() {
  local port
  for port in "$@"; do
    [[ $port == 0 ]] && continue
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || return 1
  done
}

# Starts Dovecot twice (TLS and plain) and writes dovecot.json; without
# Dovecot installed, says so and leaves the mail servers out.
start_dovecot() {
  peers=$1
  if [[ ! -x /usr/sbin/dovecot ]]; then
    echo "test-peers: Dovecot is not installed (scripts/deps.sh); the POP3 and IMAP server tests will skip" >&2
    return 0
  fi
  mailroot=$peers/maildirs
  mailpassword=test-password
  mkdir -p "$mailroot"
  # The fixed users: one whose password holds a space, a double quote, a
  # backslash and a letter beyond ASCII.
  printf 'awkward:{PLAIN}p a"s\\s\xc3\xbc\n' >"$peers/mail-users"
  chmod 644 "$peers/mail-users"
  local attempt ports
  for attempt in 1 2 3; do
    read -r -a ports <<<"$(free_ports)"
    dovecot_config "$peers/dovecot" yes "${ports[0]}" "${ports[1]}" "${ports[2]}" "${ports[3]}"
    dovecot_config "$peers/dovecot-plain" no "${ports[4]}" 0 "${ports[5]}" 0
    # Each in a process group of its own, which stops as one.
    setsid /usr/sbin/dovecot -F -c "$peers/dovecot/dovecot.conf" >"$peers/dovecot/stdout.log" 2>&1 </dev/null &
    echo $! >"$peers/dovecot.pid"
    setsid /usr/sbin/dovecot -F -c "$peers/dovecot-plain/dovecot.conf" >"$peers/dovecot-plain/stdout.log" 2>&1 </dev/null &
    echo $! >"$peers/dovecot-plain.pid"
    local _
    for _ in $(seq 1 300); do
      if listening "${ports[@]}"; then
        cat >"$peers/dovecot.json" <<JSON
{"pid": $(cat "$peers/dovecot.pid"), "plain_pid": $(cat "$peers/dovecot-plain.pid"),
 "imap": ${ports[0]}, "imaps": ${ports[1]}, "pop3": ${ports[2]}, "pop3s": ${ports[3]},
 "plain_imap": ${ports[4]}, "plain_pop3": ${ports[5]},
 "config": "$peers/dovecot/dovecot.conf", "plain_config": "$peers/dovecot-plain/dovecot.conf",
 "maildirs": "$mailroot", "password": "$mailpassword", "awkward_user": "awkward"}
JSON
        return 0
      fi
      kill -0 "$(cat "$peers/dovecot.pid")" 2>/dev/null && kill -0 "$(cat "$peers/dovecot-plain.pid")" 2>/dev/null || break
      sleep 0.1
    done
    # A port taken meanwhile, most likely: again on other ports.
    stop_dovecot "$peers"
  done
  echo "test-peers: Dovecot did not start; see $peers/dovecot*/dovecot.log" >&2
  cat "$peers"/dovecot*/stdout.log "$peers"/dovecot*/dovecot.log >&2 2>/dev/null || true
  return 1
}

# Ends a process by its id and waits until it is gone.
stop_pid() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
}

# Dovecot's master alone takes seconds to stop, waiting for its services:
# each server's whole group is ended at once, both servers together.
stop_dovecot() {
  local pidfile pids=()
  for pidfile in "$1/dovecot.pid" "$1/dovecot-plain.pid"; do
    [[ -f $pidfile ]] || continue
    pids+=("$(cat "$pidfile")")
    rm -f "$pidfile"
  done
  local pid
  for pid in "${pids[@]}"; do kill -TERM -- "-$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
}

stop() {
  stop_dovecot "$1/peers"
  local pidfile=$1/peers/pid
  [[ -f $pidfile ]] || return 0
  local pid
  pid=$(cat "$pidfile")
  rm -f "$pidfile"
  stop_pid "$pid"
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
