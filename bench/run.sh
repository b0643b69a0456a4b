#!/usr/bin/env bash
# run.sh [benchmark flags...]: builds every bench_* program of the bench configuration and runs
# them in turn, after a line about the machine. Flags go to each program (e.g.
# --benchmark_repetitions=5 --benchmark_report_aggregates_only=true).
set -euo pipefail
cd "$(dirname "$0")/.."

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
scripts/build.sh bench "${targets[@]}"

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "machine: $(nproc) CPUs, ${cpu:-unknown CPU}, $(uname -sr)"

status=0
for program in build/bench/bench/bench_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  echo
  echo "== $(basename "$program")"
  "$program" "$@" || status=1
done
exit $status
