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

# The business records as the program lays them out: one layer over two
# nested folders, above the preferences and below the contact windows.
tree=$(mktemp -d)
trap 'rm -rf "$work" "$tree"' EXIT
mkdir -p "$tree/prefs" "$tree/todo/records" "$tree/contacts/records" "$tree/contacts/window"
cat >"$tree/CMakeLists.txt" <<'LAYERS'
vq_layer(prefs    prefs)
vq_layer(records  todo/records contacts/records)
vq_layer(contacts contacts)
LAYERS
printf '#pragma once\nstruct Prefs {};\n' >"$tree/prefs/Prefs.h"
printf '#pragma once\n#include "prefs/Prefs.h"\nstruct Todo;\n' >"$tree/todo/records/Todo.h"
printf '#pragma once\n#include "todo/records/Todo.h"\nstruct Customer {};\n' >"$tree/contacts/records/Customer.h"
printf '#include "todo/records/Todo.h"\n#include "contacts/records/Customer.h"\n' >"$tree/todo/records/Todo.cpp"
printf '#include "contacts/records/Customer.h"\n' >"$tree/contacts/window/Window.cpp"
bash "$check" "$tree" 2>"$tree/out" || fail "the records' two folders may not use each other: $(cat "$tree/out")"

printf '#include "contacts/records/Customer.h"\n' >"$tree/prefs/Prefs.cpp"
if bash "$check" "$tree" 2>"$tree/out"; then fail "the preferences using the contact records passed"; fi
grep -q 'prefs/Prefs.cpp includes contacts/records/Customer.h (todo/records contacts/records is above prefs)' \
  "$tree/out" || fail "the refusal does not name both files: $(cat "$tree/out")"
echo "CheckLayersTest: passed"
