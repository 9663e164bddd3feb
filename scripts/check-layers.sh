#!/usr/bin/env bash
# A lower layer never includes a higher one. Layers, lowest first; a file
# belongs to the deepest layer folder that holds it.
set -euo pipefail
cd "$(dirname "$0")/.."

layers=(platform framework ui/controls ui/text util store app prefs contacts contacts/window
        products catalogue quotes layout comms mail/protocols mail todo reports sync)

rank_of() {
  local path=$1 best=-1 i
  for i in "${!layers[@]}"; do
    case "$path" in
      "${layers[$i]}"/*) best=$i ;;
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
