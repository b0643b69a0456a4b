#!/usr/bin/env bash
# run.sh [benchmark flags...]: builds every bench_* program of the bench configuration and runs
# them in turn, after a line about the machine, then prints one table of every figure with its
# peer, the ratio, the aim and whether it is met (bench/support/results.py says which figures and
# how a new bench adds its own), and writes it as JSON to bench/results/latest.json (not
# committed: copy it aside to compare runs). Flags go to each program; without any, each runs
# with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and the table holds the
# medians.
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

flags=("$@")
((${#flags[@]})) || flags=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
machine_line > "$out/machine.txt"
echo "${flags[*]}" > "$out/flags.txt"
cut -d' ' -f1-3 /proc/loadavg > "$out/load.txt"

status=0
for program in "$dir"/bench/bench_*; do
  [ -x "$program" ] && [ -f "$program" ] || continue
  name=$(basename "$program")
  echo
  echo "== $name"
  rc=0
  # The window bench needs a display: without one it gets a virtual one, as the GL tests do.
  runner=()
  if [ "$name" = bench_WindowBench ] && [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
    runner=(env LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a)
  fi
  "${runner[@]}" "$program" "${flags[@]}" --benchmark_out="$out/$name.json" --benchmark_out_format=json \
    2>&1 | tee "$out/$name.out" || rc=$?
  echo "$rc" > "$out/$name.rc"
  ((rc == 0)) || status=1
done
cut -d' ' -f1-3 /proc/loadavg >> "$out/load.txt"
echo
machine_line
echo "load before and after: $(paste -sd' ' "$out/load.txt" | sed 's/ \([^ ]* [^ ]* [^ ]*\)$/, \1/')"
python3 bench/support/results.py "$out" bench/results/latest.json || status=1
if [ "${SC_BENCH_SCRIPTS:-0}" = 1 ]; then
  for script in startup memory callgrind; do
    echo
    echo "== $script.sh"
    "bench/$script.sh" || status=1
  done
fi
exit $status
