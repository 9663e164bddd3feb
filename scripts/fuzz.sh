#!/usr/bin/env bash
# Builds every libFuzzer target under fuzz/ with clang and runs each for N
# seconds (default 30). Usage: scripts/fuzz.sh [seconds]
# A crash fails the script with libFuzzer's status once the targets running
# beside it end; the crashing input is left in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
build=${FUZZ_BUILD:-build-fuzz}

CXX=clang++ cmake -S . -B "$build" -G Ninja -DVQ_FUZZ=ON -DVQ_BENCH=OFF >/dev/null

targets=()
for src in fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
cmake --build "$build" --target "${targets[@]}"

mkdir -p "$build/artifacts" "$build/logs"
# Each target runs on one core, so as many run at once as there are cores;
# a target's output is shown whole once it ends.
jobs=${FUZZ_JOBS:-$(nproc)}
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
