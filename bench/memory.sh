#!/usr/bin/env bash
# memory.sh [levels]: peak resident memory (VmHWM, from /usr/bin/time -v) of a headless run of
# six levels (or [levels]) by a new player, seed 1. Aim: under 40 MB.
# SC_BENCH_BUILD=<dir> uses an already configured release build directory instead of
# build/bench. Installs the time package with apt when /usr/bin/time is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/support/common.sh
levels=${1:-6}

need_packages time
bench_build shapeclash
dir=$bench_dir

data=$(mktemp -d)
report=$(mktemp)
trap 'rm -rf "$data" "$report"' EXIT
/usr/bin/time -v -o "$report" "$dir/app/shapeclash" --headless --levels "$levels" --seed 1 \
  --data-dir "$data" | tail -n 1
kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$report")
wall=$(sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report")
mb=$(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }')
verdict=$(awk -v kb="$kb" 'BEGIN { print (kb < 40 * 1024 ? "met" : "missed") }')
echo "peak resident: ${mb} MB (${kb} kB) for ${levels} levels, wall ${wall} (aim < 40 MB: ${verdict})"
