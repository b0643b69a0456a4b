#!/usr/bin/env bash
# memory.sh [short] [long]: peak resident memory (VmHWM, from /usr/bin/time -v) of headless runs
# by a new player, seed 1: `short` levels (default 10) against `long` levels (default 1000),
# offline (SHAPECLASH_GM_OFF=1) and online against a local gm-service on loopback (started as
# bench/soak.sh does, its own database). Prints each run, then per mode the difference.
# Aims: the short run under 40 MB; the long run within 1 MB of the short one, offline and online
# (what a level leaves behind must not pile up: undelivered progress is stored row by row, the
# runner keeps a running summary).
# SC_BENCH_BUILD=<dir> uses an already configured release build directory instead of
# build/bench. Installs the time package with apt when /usr/bin/time is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/support/common.sh
short=${1:-10}
long=${2:-1000}

need_packages time
bench_build shapeclash gm-service
dir=$bench_dir

work=$(mktemp -d "${TMPDIR:-/tmp}/shapeclash-memory.XXXXXX")
service_pid=""
cleanup() {
  if [ -n "$service_pid" ]; then
    kill "$service_pid" 2>/dev/null || true
    wait "$service_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
machine_line

# start_service: a gm-service on a free loopback port; sets settings (the client's settings file).
start_service() {
  local at=$work/service _
  mkdir -p "$at"
  "$dir/tools/gm-service" --config tools/gm-service/gm-service.json --db "$at/gm.sqlite" \
    --port 0 --port-file "$at/port" --client-settings "$at/client.json" >"$at/service.log" 2>&1 &
  service_pid=$!
  for _ in $(seq 100); do
    [ -s "$at/client.json" ] && [ -s "$at/port" ] && break
    sleep 0.05
  done
  [ -s "$at/client.json" ] || { cat "$at/service.log" >&2; echo "memory.sh: gm-service did not start" >&2; exit 1; }
  settings=$at/client.json
}

# peak <mode> <levels>: one run from a fresh data folder; sets kb and prints its line.
peak() {
  local mode=$1 levels=$2 data report env_args=() last
  data=$(mktemp -d "$work/data.XXXXXX")
  report=$work/time.$mode.$levels
  if [ "$mode" = offline ]; then
    env_args=(SHAPECLASH_GM_OFF=1)
  else
    env_args=(SHAPECLASH_GM_SETTINGS="$settings")
  fi
  last=$(env HOME="$work" XDG_DATA_HOME="$work/share" "${env_args[@]}" /usr/bin/time -v -o "$report" \
    "$dir/app/shapeclash" --headless --levels "$levels" --seed 1 --data-dir "$data" |
    grep '^summary ' || true)
  kb=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$report")
  local wall mb
  wall=$(sed -n 's/^[[:space:]]*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$report")
  mb=$(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }')
  echo "$mode $levels levels: peak resident ${mb} MB (${kb} kB), wall ${wall}; ${last:-no summary line}"
  rm -rf "$data"
}

status=0
start_service
for mode in offline online; do
  peak "$mode" "$short"
  short_kb=$kb
  if [ "$mode" = offline ]; then
    verdict=$(awk -v kb="$kb" 'BEGIN { print (kb < 40 * 1024 ? "met" : "missed") }')
    echo "peak resident: $(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }') MB (${kb} kB) for ${short} levels (aim < 40 MB: ${verdict})"
  fi
  peak "$mode" "$long"
  diff_kb=$((kb - short_kb))
  verdict=$(awk -v d="$diff_kb" 'BEGIN { print (d <= 1024 ? "met" : "missed") }')
  [ "$verdict" = met ] || status=1
  echo "$mode: ${long} levels peak ${kb} kB - ${short} levels ${short_kb} kB = ${diff_kb} kB" \
    "($(awk -v d="$diff_kb" 'BEGIN { printf "%+.2f", d / 1024 }') MB; aim within 1 MB: ${verdict})"
done
exit $status
