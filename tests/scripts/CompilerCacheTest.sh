#!/usr/bin/env bash
# Two clones of the tree in folders of different names and depths, each set
# up by the project's own CMake files, compile the same batch of the
# framework layer and of its test program through one compiler cache (a
# private one): the second clone's compilations are all cache hits, and
# once a header of the batch changes they are not.
# Usage: CompilerCacheTest.sh <cmake> <c++ compiler> <ninja>
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
cmake=${1:-cmake}
cxx=${2:-c++}
ninja=${3:-ninja}

fail() { echo "CompilerCacheTest: $*" >&2; exit 1; }

[[ -f $src/cmake/Layers.cmake && -f $src/CMakeLists.txt ]] || fail "$src is not the project's tree"

if ! command -v ccache >/dev/null || [[ ${VQ_CCACHE:-} == 0 ]]; then
  echo "CompilerCacheTest: builds here use no compiler cache, skipped"
  exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export CCACHE_DIR="$work/cache"
unset CCACHE_STATSLOG CCACHE_BASEDIR CCACHE_NOHASHDIR CCACHE_SLOPPINESS CCACHE_DISABLE CCACHE_RECACHE

# The tree as a clone has it: the files git knows, without build folders.
clone() {
  mkdir -p "$1"
  if git -C "$src" rev-parse --git-dir >/dev/null 2>&1; then
    git -C "$src" ls-files -z --cached --others --exclude-standard |
      (cd "$src" && xargs -0 tar cf - --ignore-failed-read 2>/dev/null) | tar xf - -C "$1"
  else
    (cd "$src" && tar cf - --exclude='./build*' .) | tar xf - -C "$1"
  fi
}
one="$work/one/vendiquill"
two="$work/somewhere/else/vq"
clone "$one"
mkdir -p "$two"
cp -a "$one/." "$two/"

# Small batches keep the compilations short; they are batches all the same.
configure() {
  CXX="$cxx" "$cmake" -S "$1" -B "$1/build" -G Ninja -DCMAKE_MAKE_PROGRAM="$ninja" -DVQ_BENCH=OFF -DVQ_UNITY_BATCH_SIZE=3 >"$work/configure.log" 2>&1 ||
    fail "configuring $1 failed: $(tail -20 "$work/configure.log")"
}

configure "$one"
configure "$two"

# The first batch of the layer and the last of its test program (where a
# generated file would land if batches took it), compiled by the commands
# the build would run.
last=$(cd "$one/build/unity" && ls framework_tests_*.cpp | sort -t_ -k3 -n | tail -1)
objects=(CMakeFiles/framework.dir/unity/framework_0.cpp.o
         "tests/CMakeFiles/framework_tests.dir/__/unity/${last}.o")
compile() {
  local build="$1/build" object command
  for object in "${objects[@]}"; do
    command=$("$ninja" -C "$build" -t commands "$object" | tail -1)
    [[ $command == *ccache* ]] || fail "$object is not compiled through ccache: $command"
    mkdir -p "$build/$(dirname "$object")"
    (cd "$build" && sh -c "$command") >"$work/compile.log" 2>&1 ||
      fail "compiling $object in $1 failed: $(tail -20 "$work/compile.log")"
  done
}

# ccache's own counters of the private cache.
counter() { ccache --print-stats | awk -v name="$1" '$1 == name { print $2 }'; }
hits() { echo $(($(counter direct_cache_hit) + $(counter preprocessed_cache_hit))); }
misses() { counter cache_miss; }


ccache -z >/dev/null
compile "$one"
[[ $(misses) == "${#objects[@]}" && $(hits) == 0 ]] ||
  fail "the first clone did not compile every object afresh: $(hits) hits, $(misses) misses"

ccache -z >/dev/null
compile "$two"
[[ $(hits) == "${#objects[@]}" && $(misses) == 0 ]] ||
  fail "the second clone did not reuse the first one's objects: $(hits) hits, $(misses) misses"

# A header the batch includes, changed in the second clone only.
first=$(sed -n 's/^#include "\(.*\)"$/\1/p' "$two/build/unity/framework_0.cpp" | head -1)
header=$(sed -n 's/^#include "\(.*\.h\)"$/\1/p' "$two/$first" | head -1)
[[ -n $header && -f "$two/$header" ]] || fail "$first includes no header of the tree"
# A declaration, not a comment: the preprocessor drops comments, so ccache
# rightly reuses an object whose header changed only there.
echo "struct CompilerCacheTestChange;" >>"$two/$header"
ccache -z >/dev/null
compile "$two"
[[ $(misses) -ge 1 ]] || fail "a batch compiled from a changed $header was taken from the cache"
[[ $(misses) == $((${#objects[@]} - $(hits))) ]] || fail "unexpected counters after the change: $(hits) hits, $(misses) misses"
echo "CompilerCacheTest: passed"
