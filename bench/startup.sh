#!/usr/bin/env bash
# startup.sh [hyperfine flags...]: time from process start to the first GameStarted of
# `shapeclash --headless`, against an empty Godot 3 project started headless the same way
# (godot3-server, bench/godot-empty: one scene whose script quits on the first frame), both in
# one hyperfine run with warm-up runs. Results: build/bench/startup.json. Aims: under 100 ms and
# at most half of Godot's empty start.
# shapeclash stops at its first GameStarted with --exit-at-start and shuts down as usual.
# SC_BENCH_BUILD=<dir> uses an already configured release build directory instead of
# build/bench. Installs godot3-server and hyperfine with apt when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/support/common.sh

need_packages godot3-server hyperfine
bench_build shapeclash
dir=$bench_dir

mkdir -p build/bench
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
game=("$dir/app/shapeclash" --headless --exit-at-start --data-dir "$data")
"${game[@]}" > /dev/null  # the data folder is made once, as on a returning player's start

machine_line
json=build/bench/startup.json
hyperfine -N --warmup 5 --runs 30 --export-json "$json" "$@" \
  -n shapeclash "${game[*]}" \
  -n godot3-empty "godot3-server --path bench/godot-empty"

python3 - "$json" <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
game, godot = results["shapeclash"]["mean"] * 1e3, results["godot3-empty"]["mean"] * 1e3
print(f"shapeclash to first GameStarted: {game:.1f} ms (aim < 100 ms: "
      f"{'met' if game < 100 else 'missed'})")
print(f"godot3 empty project start:      {godot:.1f} ms")
print(f"ratio {game / godot:.2f} (aim <= 0.50: {'met' if game <= godot / 2 else 'missed'})")
PY
