#!/usr/bin/env bash
# Runs the whole test suite of a build several times in a row, each with
# twice as many tests at once as the machine has cores, while a second copy
# of the suite runs beside it over and over, in folders of its own. Names
# every test that failed even once. Usage:
#   scripts/stress-tests.sh [build folder (default build)] [runs (default 5)]
# The build must be made first (`make build`).
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-5}
jobs=${JOBS:-$(($(nproc) * 2))}
[[ -f "$build/CTestTestfile.cmake" ]] || { echo "stress-tests: no tests in $build; run make build first" >&2; exit 2; }

work=$(mktemp -d)
second=
stop() {
  [[ -n "$second" ]] && kill -- -"$second" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT

# The second copy, in a process group of its own so that it stops whole.
set -m
(while :; do VQ_TEST_HOMES="$work/second" ctest --test-dir "$build" -j "$jobs" >/dev/null 2>&1; done) &
second=$!
set +m

failed=0
for ((i = 1; i <= runs; i++)); do
  log="$work/run-$i.log"
  start=$(date +%s)
  if ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$log" 2>&1; then
    echo "run $i of $runs: passed ($(($(date +%s) - start)) s)"
  else
    failed=1
    echo "run $i of $runs: FAILED ($(($(date +%s) - start)) s)"
    # The ctest tests (suites) that failed, then the test cases within them.
    sed -n 's/^[[:space:]]*[0-9]* - \(.*\) (\(.*\))$/  suite \1 (\2)/p' "$log"
    grep -h '^\[  FAILED  \] [^ ]*\.' "$log" | sed 's/^\[  FAILED  \] \([^ ]*\).*/  test  \1/' | sort -u
    cp "$log" "$build/stress-run-$i.log"
    echo "  the whole output: $build/stress-run-$i.log"
  fi
done
exit $failed
