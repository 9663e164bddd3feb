#!/usr/bin/env bash
# A lower layer never includes a higher one. The layers, lowest first, are
# the vq_layer lines of CMakeLists.txt; a line names a library and one or
# more folders, which share its rank and may include each other. A file
# belongs to the deepest layer folder that holds it, wherever that is in the
# order (mail/protocols lies below mail).
# Usage: scripts/check-layers.sh [tree]   (default: this checkout)
set -euo pipefail
root=${1:-"$(dirname "$0")/.."}
cd "$root"

[[ -f CMakeLists.txt ]] || { echo "layering: no CMakeLists.txt in $root" >&2; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  files() { git ls-files -co --exclude-standard -- '*.h' '*.cpp' ':!:tests/*' ':!:bench/*'; }
else
  files() { find . \( -name '*.h' -o -name '*.cpp' \) -not -path './tests/*' -not -path './bench/*' | sed 's#^\./##'; }
fi

# One awk pass: the layer folders with their ranks, then every quoted
# include of every file, each ranked by its deepest folder.
files | tr '\n' '\0' | xargs -0 -r grep -H '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' /dev/null |
awk -v layers="$(sed -n 's/^[[:space:]]*vq_layer([[:space:]]*[[:alnum:]_]\{1,\}[[:space:]]\{1,\}\([^)]*\)).*/\1/p' CMakeLists.txt | awk '{print NR-1, $0}')" '
  BEGIN {
    n = split(layers, lines, "\n")
    for (i = 1; i <= n; i++) {
      k = split(lines[i], f, /[[:space:]]+/)
      for (j = 2; j <= k; j++) if (f[j] != "") { dir[++nd] = f[j]; rank[nd] = f[1]; name[f[1]] = name[f[1]] (name[f[1]] == "" ? "" : " ") f[j] }
    }
    if (nd == 0) { print "layering: no layers found in CMakeLists.txt" > "/dev/stderr"; failed = 1; exit 1 }
  }
  function rank_of(path,    i, best, depth) {
    best = -1; depth = 0
    for (i = 1; i <= nd; i++)
      if (index(path, dir[i] "/") == 1 && length(dir[i]) > depth) { best = rank[i]; depth = length(dir[i]) }
    return best
  }
  {
    file = $0; sub(/:.*/, "", file)
    inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*/, "", inc)
    own = rank_of(file)
    if (own < 0) next
    used = rank_of(inc)
    if (used > own) {
      printf "layering: %s includes %s (%s is above %s)\n", file, inc, name[used], name[own] > "/dev/stderr"
      failed = 1
    }
  }
  END { exit failed }'
