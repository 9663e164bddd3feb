#!/usr/bin/env bash
# The layering check on a small tree: folders of one layer may use each
# other, and a lower layer that uses a higher one fails, naming both files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../scripts/check-layers.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$here/layers-fixture/." "$work/"

fail() { echo "CheckLayersTest: $*" >&2; exit 1; }

bash "$check" "$work" 2>"$work/out" || fail "a sound tree was refused: $(cat "$work/out")"

printf '#include "b/records/Customer.h"\n' >"$work/low/Low.cpp"
if bash "$check" "$work" 2>"$work/out"; then fail "a lower layer using a higher one passed"; fi
grep -q 'low/Low.cpp includes b/records/Customer.h (a/records b/records is above low)' "$work/out" ||
  fail "the refusal does not name both files: $(cat "$work/out")"
echo "CheckLayersTest: passed"
