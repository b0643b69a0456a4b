#!/usr/bin/env bash
# Another game on the installed framework, as its makers would take it: installs this build tree
# into a scratch prefix, configures and builds examples/tap-sprint against that prefix alone,
# starts gm-service and the vendor stand-in on free loopback ports and lets the example's bot race
# a few times against them; then gm-service must hold the example's install and its level
# progress, and the stand-in each race's design event (GameAnalytics) and custom event (engine
# analytics) once. With `window` it opens the example's window instead (a display is needed: the
# GPU tests' Xvfb) and checks the picture of its start panel.
#   bash tests/install/example_test.sh <build tree> <gm-service> <vendor-service> <scratch folder>
#                                      [window]
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
gm_service=$2
vendor_service=$3
work=$4
mode=${5:-service}
service_pid=
vendor_pid=
cleanup() {
  for pid in $vendor_pid $service_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "example_test.sh: $*" >&2
  for f in "$work"/*.log; do [ -f "$f" ] && tail -n 20 "$f" | sed "s|^|  $(basename "$f"): |" >&2; done
  exit 1
}
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install failed"
[ -f "$prefix/lib/cmake/ShapeClashFramework/ShapeClashFrameworkConfig.cmake" ] ||
  fail "the install has no package config"

# Nothing of the source tree may reach the example's build but its own folder.
cmake -S "$source_tree/examples/tap-sprint" -B "$work/build" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$work/configure.log" 2>&1 ||
  fail "configuring the example against $prefix failed"
if grep -Eq -- "-I *$source_tree( |/engine|/framework|/sdk|\")" "$work/build/compile_commands.json"; then
  fail "the example's build includes headers from the source tree"
fi
cmake --build "$work/build" -- -j 2 >"$work/build.log" 2>&1 || fail "building the example failed"

if [ "$mode" = window ]; then
  "$work/build/tap-sprint" --screenshot "$work/start.png" --data-dir "$work/data" \
    >"$work/window.log" 2>&1 || fail "the example's window did not open or draw"
  # The PNG's header: the window's drawable, a portrait half of the reference screen.
  size=$(od -An -tu1 -j16 -N8 "$work/start.png" | tr -s ' ' | sed 's/^ //')
  [ "$size" = "0 0 2 28 0 0 3 192" ] || fail "the screenshot is not 540 x 960 (header: $size)"
  # A flat picture compresses to almost nothing: the panel's text and button make it larger.
  [ "$(stat -c %s "$work/start.png")" -gt 8000 ] || fail "the screenshot shows nothing drawn"
  exit 0
fi

"$gm_service" --config "$source_tree/examples/tap-sprint/gm-service.json" --db "$work/gm.db" \
  --port 0 --port-file "$work/port" --client-settings "$work/client.json" >"$work/gm.log" 2>&1 &
service_pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && [ -s "$work/client.json" ] && break
  sleep 0.05
done
[ -s "$work/port" ] || fail "gm-service did not start"
# It adds its "sdk" object to the settings file gm-service wrote, then writes its port file.
"$vendor_service" --config "$source_tree/tools/vendor-service/vendor-service.json" \
  --db "$work/vendor.db" --port 0 --port-file "$work/vendor-port" \
  --client-settings "$work/client.json" >"$work/vendor.log" 2>&1 &
vendor_pid=$!
for _ in $(seq 100); do
  [ -s "$work/vendor-port" ] && break
  sleep 0.05
done
[ -s "$work/vendor-port" ] || fail "vendor-service did not start"

SHAPECLASH_GM_SETTINGS=$work/client.json "$work/build/tap-sprint" --headless --rounds 3 \
  --data-dir "$work/data" >"$work/race.log" 2>&1 || fail "the example's bot did not finish"
grep -q "^race 3: you [0-9]* rival [0-9]* \(won\|lost\)$" "$work/race.log" ||
  fail "the example did not race three times"
grep -q "^service .*: player [1-9][0-9]*$" "$work/race.log" || fail "the example never reached the service"

cmake -DURL="http://127.0.0.1:$(cat "$work/port")/admin/state" -DFILE="$work/state.json" \
  -DGAME_ID=2002 -P "$source_tree/tests/install/ServiceHoldsExample.cmake" >"$work/state.log" 2>&1 ||
  fail "gm-service does not hold the example's install and progress"

# Each race's end, as the bot's lines tell it: "result_win:taps_42" and so on.
races=$(sed -n 's/^race [0-9]*: you \([0-9]*\) rival [0-9]* \(won\|lost\)$/\2 \1/p' "$work/race.log" |
  sed 's/^won /result_win:taps_/; s/^lost /result_lose:taps_/' | paste -sd';')
cmake -DURL="http://127.0.0.1:$(cat "$work/vendor-port")/_held" -DFILE="$work/held.json" \
  -DRACES="$races" -P "$source_tree/tests/install/VendorHoldsExample.cmake" >"$work/held.log" 2>&1 ||
  fail "the vendor stand-in does not hold each race's events once"
