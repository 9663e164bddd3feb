#!/usr/bin/env bash
# The placeholder check passes this checkout, and on a small tree refuses a
# message with a placeholder shown as it stands, naming the call and what
# stays unfilled, while a message AlertListString fills passes.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check="$here/../../scripts/check-placeholders.py"
fail() { echo "CheckPlaceholdersTest: $*" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 "$check" "$here/../.." 2>"$work/out" || fail "the program leaves placeholders: $(cat "$work/out")"

mkdir -p "$work/resources" "$work/ui"
cat >"$work/resources/texts.json" <<'JSON'
[ { "type": "STR#", "id": 2200, "name": "Texts",
    "data": [ "Saved.", "“^0” was saved.", "“^0” was saved as ^1." ] } ]
JSON
cat >"$work/ui/Said.cpp" <<'CPP'
constexpr short kTexts = 2200;
constexpr short kSaved = 1, kSavedNamed = 2, kSavedAs = 3;
void Say() {
  dialogs->AlertDialogString(kTexts, kSaved);
  AlertListString(kTexts, kSavedNamed, name);
}
CPP
python3 "$check" "$work" 2>"$work/out" || fail "a sound tree was refused: $(cat "$work/out")"

printf 'void More() { AlertListString(kTexts, kSavedAs, name); }\n' >>"$work/ui/Said.cpp"
if python3 "$check" "$work" 2>"$work/out"; then fail "a message left with ^1 passed"; fi
grep -q 'ui/Said.cpp:7: AlertListString shows message 3 of list 2200 with \^1 unfilled' "$work/out" ||
  fail "the refusal does not name the call and the placeholder: $(cat "$work/out")"

printf 'constexpr short kTexts = 2200, kSavedNamed = 2;\nvoid Raw() { ConfirmDialogString(kTexts, kSavedNamed, 0, 0, 0); }\n' >"$work/ui/Said.cpp"
if python3 "$check" "$work" 2>"$work/out"; then fail "a message shown raw with ^0 passed"; fi
grep -q 'ConfirmDialogString shows message 2 of list 2200 with \^0 unfilled' "$work/out" ||
  fail "the refusal does not name the raw call: $(cat "$work/out")"
echo "CheckPlaceholdersTest: ok"
