#!/usr/bin/env bash
# tween.sh [benchmark flags...]: the side-by-side tween benchmark in one run: this engine and
# tweeny (bench_TweenBench, release build), then tween.js and gsap under node (bench/js).
# SC_BENCH_BUILD=<dir> uses an already configured release build directory instead of
# build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -n "${SC_BENCH_BUILD:-}" ]; then
  dir=$SC_BENCH_BUILD
  cmake --build "$dir" --target bench_TweenBench
else
  dir=build/bench
  scripts/build.sh bench bench_TweenBench
fi

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
echo "machine: $(nproc) CPUs, ${cpu:-unknown CPU}, $(uname -sr), load $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "== C++: engine and tweeny"
"$dir/bench/bench_TweenBench" "$@"

echo
echo "== node: tween.js and gsap"
if ! command -v node > /dev/null || ! command -v npm > /dev/null; then
  echo "tween.sh: node and npm are needed for the JavaScript half (apt-get install nodejs npm)" >&2
  exit 1
fi
cd bench/js
if [ -f package-lock.json ]; then
  npm ci --no-audit --no-fund --silent
else
  npm install --no-audit --no-fund --silent
fi
node --expose-gc tween-bench.mjs
