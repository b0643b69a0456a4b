#!/usr/bin/env bash
# run.sh [benchmark flags...]: builds every bench_* program of the bench configuration and runs
# them in turn, after a line about the machine. Flags go to each program (e.g.
# --benchmark_repetitions=5 --benchmark_report_aggregates_only=true).
# SC_BENCH_BUILD=<dir> uses an already configured release build directory instead of
# build/bench. SC_BENCH_SCRIPTS=1 also runs the whole-program benchmarks afterwards: start-up
# against Godot (startup.sh), peak memory (memory.sh) and instructions per frame (callgrind.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/support/common.sh

targets=()
for source in bench/*.cpp; do
  [ -e "$source" ] || continue
  name=$(basename "$source" .cpp)
  targets+=("bench_$name")
done
if [ ${#targets[@]} -eq 0 ]; then
  echo "run.sh: no benchmarks under bench/" >&2
  exit 1
fi
bench_build "${targets[@]}"
dir=$bench_dir
machine_line

status=0
for program in "$dir"/bench/bench_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  echo
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
if [ "${SC_BENCH_SCRIPTS:-0}" = 1 ]; then
  for script in startup memory callgrind; do
    echo
    echo "== $script.sh"
    "bench/$script.sh" || status=1
  done
fi
exit $status
