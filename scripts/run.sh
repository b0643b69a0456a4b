#!/usr/bin/env bash
# Installs what is needed, builds the game and the local GM service, starts the service on
# loopback and runs the game against it; arguments go to shapeclash. SHAPECLASH_GM_OFF=1 plays
# without a service (offline).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release shapeclash gm-service >/dev/null

if [ "${SHAPECLASH_GM_OFF:-0}" = 1 ]; then
  exec build/release/app/shapeclash "$@"
fi

# The service keeps its own database beside the game's data; the game learns the address, game
# id and key from a settings file in a private folder (the key never goes on a command line).
service_dir="${XDG_DATA_HOME:-$HOME/.local/share}/shapeclash-gm-service"
mkdir -p "$service_dir" && chmod 700 "$service_dir"
run_dir="$(mktemp -d)"
service_pid=""
cleanup() {
  [ -n "$service_pid" ] && kill "$service_pid" 2>/dev/null && wait "$service_pid" 2>/dev/null
  rm -rf "$run_dir"
}
trap cleanup EXIT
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
SHAPECLASH_GM_SETTINGS="$run_dir/client.json" build/release/app/shapeclash "$@"
