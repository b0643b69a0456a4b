#!/usr/bin/env bash
# Installs what the game needs, builds the game and the local stand-ins (the GM service and the
# analytics and attribution services), starts them on loopback and runs the game against them;
# arguments go to shapeclash. SHAPECLASH_GM_OFF=1 plays without services (offline). Exits with
# the game's code.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh game
echo "building Shape Clash (the first time takes a few minutes)…"
mkdir -p build
build_log=build/run-build.log
# ninja's progress goes to the log; a failed build shows its end, where the errors are.
if ! bash scripts/build.sh release shapeclash gm-service vendor-service >"$build_log" 2>&1; then
  tail -n 60 "$build_log" >&2
  echo "run.sh: the build failed; the whole log is in $build_log" >&2
  exit 1
fi

# XDG: a relative XDG_DATA_HOME is ignored, as the game ignores it.
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}/.local/share

# shapeclash:// links open the game through this script (--deeplink URL): the handler is
# registered for the user where the desktop's tools exist. A convenience: never fails the run.
register_link_handler() {
  local template=app/desktop/shapeclash.desktop.in apps=$data_home/applications script
  command -v xdg-mime && command -v update-desktop-database && [ -f "$template" ] || return 0
  script=$(pwd)/scripts/run.sh
  # The path goes inside Exec's double quotes, where these characters would need escapes.
  [[ $script != *[\"\`\$\\]* ]] || return 0
  local entry
  entry=$(<"$template")
  mkdir -p "$apps" &&
    printf '%s\n' "${entry//@SHAPECLASH_EXEC@/"$script"}" >"$apps/shapeclash.desktop" &&
    update-desktop-database "$apps" &&
    xdg-mime default shapeclash.desktop x-scheme-handler/shapeclash
}
register_link_handler >/dev/null 2>&1 || true

if [ "${SHAPECLASH_GM_OFF:-0}" = 1 ]; then
  exec build/release/app/shapeclash "$@"
fi

# Each service keeps its own database beside the game's data; the game learns the addresses, ids
# and keys from a settings file in a private folder (keys never go on a command line): gm-service
# writes it, then vendor-service adds its "sdk" object.
service_dir="$data_home/shapeclash-gm-service"
vendor_dir="$data_home/shapeclash-vendor-service"
mkdir -p "$service_dir" "$vendor_dir" && chmod 700 "$service_dir" "$vendor_dir"
run_dir="$(mktemp -d)"
service_pid=""
vendor_pid=""
game_pid=""
cleanup() {
  for pid in $vendor_pid $service_pid; do
    kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  done
  rm -rf "$run_dir"
}
# The game runs in a session of its own, so a signal reaches it once, from here: a second
# SIGINT would end it before its summary. Before it starts, a signal just ends this script.
on_signal() {
  [ -n "$game_pid" ] || exit $((128 + $2))
  kill -"$1" "$game_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'on_signal INT 2' INT
trap 'on_signal TERM 15' TERM HUP
build/release/tools/gm-service --config tools/gm-service/gm-service.json \
  --db "$service_dir/gm-service.sqlite" --port 0 --port-file "$run_dir/port" \
  --client-settings "$run_dir/client.json" >"$run_dir/service.log" 2>&1 &
service_pid=$!
for _ in $(seq 100); do
  [ -s "$run_dir/client.json" ] && break
  kill -0 "$service_pid" 2>/dev/null || { cat "$run_dir/service.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$run_dir/client.json" ] || { echo "run.sh: gm-service did not start" >&2; exit 1; }
# Its port file comes last, once the settings file holds the "sdk" object too.
build/release/tools/vendor-service --config tools/vendor-service/vendor-service.json \
  --db "$vendor_dir/vendor-service.sqlite" --port 0 --port-file "$run_dir/vendor-port" \
  --client-settings "$run_dir/client.json" >"$run_dir/vendor.log" 2>&1 &
vendor_pid=$!
for _ in $(seq 100); do
  [ -s "$run_dir/vendor-port" ] && break
  kill -0 "$vendor_pid" 2>/dev/null || { cat "$run_dir/vendor.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$run_dir/vendor-port" ] || { echo "run.sh: vendor-service did not start" >&2; exit 1; }
SHAPECLASH_GM_SETTINGS="$run_dir/client.json" setsid build/release/app/shapeclash "$@" <&0 &
game_pid=$!
# A trapped signal interrupts wait while the game is still finishing: wait again, once per signal.
status=0
for _ in $(seq 100); do
  status=0
  wait "$game_pid" || status=$?
  kill -0 "$game_pid" 2>/dev/null || break
done
exit "$status"
