#!/usr/bin/env bash
# tween.sh [benchmark flags...]: the side-by-side tween benchmark in one run: this engine and
# tweeny (bench_TweenBench, release build), then tween.js and gsap under node (bench/js).
# SC_BENCH_BUILD=<dir> uses an already configured release build directory instead of
# build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/support/common.sh

bench_build bench_TweenBench
dir=$bench_dir
machine_line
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
