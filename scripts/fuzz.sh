#!/usr/bin/env bash
# Builds every libFuzzer target under fuzz/ with clang and runs them all
# within a total time in seconds (default 360), shared evenly among the
# targets and the cores, so the stage takes the same however many targets
# there are; each target still runs, for at least 5 seconds.
# Usage: scripts/fuzz.sh [total seconds]
# A crash fails the script with libFuzzer's status once the targets running
# beside it end; the crashing input is left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

total=${1:-360}
build=${FUZZ_BUILD:-build-fuzz}

CXX=clang++ cmake -S . -B "$build" -G Ninja -DVQ_FUZZ=ON -DVQ_BENCH=OFF >/dev/null

targets=()
for src in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
cmake --build "$build" --target "${targets[@]}"

mkdir -p "$build/artifacts" "$build/logs"
# Leaks of the libraries the program draws text with are theirs, kept for
# the process's life; fuzz/lsan.supp names them.
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Each target runs on one core, so as many run at once as there are cores;
# a target's output is shown whole once it ends.
jobs=${FUZZ_JOBS:-$(nproc)}
seconds=$((total * jobs / ${#targets[@]}))
((seconds >= 5)) || seconds=5
echo "== ${#targets[@]} targets, ${seconds}s each, $jobs at once (${total}s in all)"
run() {
  local t=$1 corpus="$build/corpus/$1" log="$build/logs/$1.log"
  mkdir -p "$corpus"
  if "$build/fuzz/$t" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$t-" "$corpus" >"$log" 2>&1; then
    echo "== $t for ${seconds}s: passed"
    grep '^stat::number_of_executed_units' "$log" || true
  else
    local status=$?
    echo "== $t for ${seconds}s: FAILED (status $status)"
    cat "$log"
    return "$status"
  fi
}
declare -A running=()
status=0
for t in "${targets[@]}"; do
  while ((${#running[@]} >= jobs)); do
    wait -n -p done || status=$?
    unset "running[$done]"
  done
  run "$t" &
  running[$!]=$t
done
while ((${#running[@]} > 0)); do
  wait -n -p done || status=$?
  unset "running[$done]"
done
exit "$status"
