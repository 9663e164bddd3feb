#!/usr/bin/env bash
# A lower layer never includes a higher one. The layers, lowest first, are
# the folders of the vq_layer lines in CMakeLists.txt; a file belongs to the
# deepest layer folder that holds it, wherever that is in the order
# (mail/protocols lies below mail).
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t layers < <(sed -n 's/^vq_layer([[:alnum:]_]*[[:space:]]*\([^)[:space:]]*\)).*/\1/p' CMakeLists.txt)
((${#layers[@]} > 0)) || { echo "layering: no layers found in CMakeLists.txt" >&2; exit 1; }

rank_of() {
  local path=$1 best=-1 depth=0 i
  for i in "${!layers[@]}"; do
    case "$path" in
      "${layers[$i]}"/*)
        if ((${#layers[$i]} > depth)); then
          best=$i
          depth=${#layers[$i]}
        fi
        ;;
    esac
  done
  echo "$best"
}

status=0
while IFS= read -r file; do
  own=$(rank_of "$file")
  ((own >= 0)) || continue
  while IFS= read -r inc; do
    used=$(rank_of "$inc")
    if ((used > own)); then
      echo "layering: $file includes $inc (${layers[$used]} is above ${layers[$own]})" >&2
      status=1
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files -co --exclude-standard -- '*.h' '*.cpp' | grep -v -e '^tests/' -e '^bench/')
exit $status
