#!/usr/bin/env bash
# Installs the Debian packages (Debian 12) Vendiquill builds, runs and tests
# with. Only what is missing is installed, without recommended packages;
# packages already present are left as they are (apt-get upgrades one only
# when a missing package needs a newer version of it). Installing needs root
# or sudo; nothing is asked when everything is there.
set -euo pipefail

packages=(
  build-essential        # compiler, make
  cmake                  # build system
  ninja-build            # fast parallel builds
  ccache                 # one compiler cache for every build folder and clone
  pkg-config             # finds the libraries below
  libcairo2-dev          # drawing the emulated screen and PDF output
  libpango1.0-dev        # laying out and measuring text
  libsdl2-dev            # host window, input and audio when a display exists
  liblitehtml-dev        # the HTML view
  libhunspell-dev        # spelling
  hunspell-en-us         # the English dictionary for spelling
  hunspell               # `hunspell -l`, the yardstick of the spelling benchmark
  libicu-dev             # collation, case mapping, character sets
  uuid-dev               # UUIDs for calendar identities
  libjpeg62-turbo-dev    # JPEG images
  nlohmann-json3-dev     # reading the resource sources
  libespeak-ng-dev       # speech
  libcups2-dev           # printing to a printer
  libmbedtls-dev         # MD5 for the POP3 APOP digest
  libgtest-dev           # unit tests
  libgmock-dev           # test doubles
  libbenchmark-dev       # benchmarks
  libdeflate-dev         # CRC-32 of the record file's blocks and logs
  zlib1g-dev             # compression baseline in the store benchmark
  liblz4-dev             # the fast-codec peer the store's compressor is measured against
  libsqlite3-dev         # database baseline in the record-file benchmark
  clang                  # libFuzzer builds of the stream fuzz targets
  libgumbo-dev           # an HTML5 parser, to read back the mail HTML a fuzz target makes
  poppler-utils          # pdfinfo, to check printed PDFs in tests
  python3-dateutil       # the recurrence oracle: rrule expands the series the to-dos repeat by
  fonts-dejavu-core      # screen fonts
  fonts-liberation       # metric-compatible stand-ins for classic fonts
  xdg-utils              # xdg-open, which hands linked files to the desktop's application
  shared-mime-info       # the desktop's file kinds, to name a linked file's application
  curl                   # a real HTTP client against the listener in the tests
  openssl                # a TLS server and a test certificate authority in the tests
  ca-certificates        # the trust anchors a TLS connection checks servers against
  python3-aiosmtpd        # the SMTP servers the mail tests send to (tests/peers/smtp_peer.py)
  dovecot-core           # the POP3 and IMAP server the mail tests read from (scripts/test-peers.sh)
  dovecot-pop3d
  dovecot-imapd
  libgmime-3.0-dev       # the MIME parser the message benchmark is measured against
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "deps: installing ${missing[*]}" >&2
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null; then
    echo "deps: these packages are missing and installing them needs root (or sudo): ${missing[*]}" >&2
    exit 1
  fi
  SUDO=sudo
else
  SUDO=
fi
# sudo drops the environment, so the front end is named on the command.
apt=($SUDO env DEBIAN_FRONTEND=noninteractive apt-get)
log=$(mktemp)
# Packages that bring a service (the mail server) must not start it: the
# tests start their own on free ports. A policy that refuses every start
# stands for the length of the install; a machine's own policy is kept.
policy=/usr/sbin/policy-rc.d
own_policy=
if [[ ! -e $policy ]]; then
  own_policy=1
  printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
  $SUDO chmod 755 "$policy"
fi
cleanup() {
  rm -f "$log"
  if [[ -n $own_policy ]]; then $SUDO rm -f "$policy"; fi
}
trap cleanup EXIT
# Quiet unless something fails: then apt-get's own words explain it.
if ! { "${apt[@]}" update -qq && "${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
  cat "$log" >&2
  echo "deps: installing failed" >&2
  exit 1
fi
