#!/usr/bin/env bash
# soak-outbox.sh [--kills N] [--programs DIR] [--seed S]: no report the game's outbox called
# durable is lost or held twice when the game is SIGKILLed at random moments. Not a unit test
# (random); ctest runs a small N.
#
# gm-service and vendor-service run on loopback with scratch databases; the headless game plays
# on one scratch data folder against them with --trace-outbox, which appends the UUID of every
# event the moment the outbox has committed it (fsync per batch). Each run is SIGKILLed after a
# random moment (3 ms to 1.5 s, log-uniform: start-up, the first sends, mid-level, mid-commit).
# Then clean runs of one level (at most 8) let the outbox deliver what it still holds, until the
# stand-in holds every recorded UUID. From GET /_held:
#   lost      recorded UUIDs the stand-in does not hold (must be 0);
#   twice     UUIDs the stand-in holds more than once in one channel (must be 0);
#   received  events the stand-in was sent, duplicates the resends among them (a kill between a
#             send and its answer resends the same UUID: fine, as long as it is held once).
# DIR holds app/shapeclash, tools/gm-service and tools/vendor-service (default: build/release,
# built first). Exits 1 when lost or twice is not 0, 77 when python3 is missing. Loopback only;
# everything lives in a scratch folder removed on exit.
set -euo pipefail
cd "$(dirname "$0")/.."

kills=200 programs="" seed=$$
while (($#)); do
  case $1 in
    --kills) kills=${2:?--kills needs a number}; shift 2 ;;
    --programs) programs=${2:?--programs needs a folder}; shift 2 ;;
    --seed) seed=${2:?--seed needs a number}; shift 2 ;;
    *) echo "usage: soak-outbox.sh [--kills N] [--programs DIR] [--seed S]" >&2; exit 2 ;;
  esac
done
[[ $kills =~ ^[0-9]+$ && $seed =~ ^[0-9]+$ ]] || { echo "soak-outbox.sh: numbers only" >&2; exit 2; }
command -v python3 >/dev/null || { echo "soak-outbox.sh: needs python3" >&2; exit 77; }
if [ -z "$programs" ]; then
  bash scripts/build.sh release shapeclash gm-service vendor-service >/dev/null
  programs=build/release
fi
game=$programs/app/shapeclash
for program in "$game" "$programs/tools/gm-service" "$programs/tools/vendor-service"; do
  [ -x "$program" ] || { echo "soak-outbox.sh: $program is not built" >&2; exit 2; }
done
RANDOM=$seed

work=$(mktemp -d "${TMPDIR:-/tmp}/shapeclash-outbox-soak.XXXXXX")
pids=() game_pid=""
cleanup() {
  local pid
  for pid in $game_pid "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
mkdir -p "$work/home" "$work/data"
export HOME=$work/home XDG_DATA_HOME=$work/home
unset SHAPECLASH_DATA_DIR SHAPECLASH_GM_URL SHAPECLASH_GM_GAME_ID SHAPECLASH_GM_SECRET_KEY

# wait_for_file <file> <pid> <log>: the service wrote its file, or it died.
wait_for_file() {
  for _ in $(seq 200); do
    [ -s "$1" ] && return 0
    kill -0 "$2" 2>/dev/null || { cat "$3" >&2; exit 1; }
    sleep 0.05
  done
  echo "soak-outbox.sh: $1 never came" >&2
  exit 1
}

# The settings file: gm-service writes the backend's part, vendor-service adds its "sdk" object,
# then its port file.
"$programs/tools/gm-service" --config tools/gm-service/gm-service.json --db "$work/gm.sqlite" \
  --port 0 --port-file "$work/gm-port" --client-settings "$work/client.json" \
  >"$work/gm.log" 2>&1 &
pids+=($!)
wait_for_file "$work/client.json" "${pids[-1]}" "$work/gm.log"
"$programs/tools/vendor-service" --config tools/vendor-service/vendor-service.json \
  --db "$work/vendor.sqlite" --port 0 --port-file "$work/vendor-port" \
  --client-settings "$work/client.json" >"$work/vendor.log" 2>&1 &
pids+=($!)
wait_for_file "$work/vendor-port" "${pids[-1]}" "$work/vendor.log"
vendor=http://127.0.0.1:$(cat "$work/vendor-port")
export SHAPECLASH_GM_SETTINGS=$work/client.json
record=$work/durable.txt

# play <levels>: one headless run on the shared folder, in the background (game_pid).
play() {
  "$game" --headless --levels "$1" --seed $((RANDOM % 1000)) --data-dir "$work/data" \
    --trace-outbox "$record" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
}

started=$SECONDS
for ((kill = 1; kill <= kills; ++kill)); do
  play 100000
  # Log-uniform between 3 ms and 1.5 s.
  sleep "$(awk -v r=$RANDOM 'BEGIN { printf "%.4f", 0.003 * 500 ^ (r / 32767) }')"
  kill -KILL "$game_pid" 2>/dev/null || true
  wait "$game_pid" 2>/dev/null || true
  game_pid=""
done
killed_seconds=$((SECONDS - started))

held=$work/held.json
check() {
  curl -sf "$vendor/_held" >"$held"
  python3 - "$record" "$held" "$@" <<'EOF'
import json, sys
record, held = sys.argv[1], json.load(open(sys.argv[2]))
final = len(sys.argv) > 3
# Each channel keeps the outbox UUID in its own field.
fields = {"gameanalytics": "event_uuid", "engineanalytics": "eventUUID",
          "facebook": "_event_uuid", "appsflyer": "af_customer_event_id"}
counts = {}
for channel, field in fields.items():
    for event in held.get(channel, []):
        key = event.get(field)
        counts[key] = counts.get(key, 0) + 1
durable = [line.strip() for line in open(record) if line.strip()]
unique = set(durable)
lost = [u for u in unique if u not in counts]
twice = sum(1 for n in counts.values() if n > 1)
if not final:
    sys.exit(0 if not lost else 1)
received = sum(held.get("received", {}).values())
duplicates = sum(held.get("duplicates", {}).values())
print(f"durable {len(durable)} (unique {len(unique)}), held {sum(counts.values())}, "
      f"lost {len(lost)}, held twice {twice}, received {received}, duplicates {duplicates}")
print("per channel: " + ", ".join(
    f"{c} held {len(held.get(c, []))} received {held.get('received', {}).get(c, 0)} "
    f"duplicates {held.get('duplicates', {}).get(c, 0)}" for c in fields))
for u in lost[:5]:
    print(f"  lost {u}")
sys.exit(1 if lost or twice or len(unique) != len(durable) else 0)
EOF
}

# Clean runs deliver what the killed ones left: each sends at start and drains at its quit.
deliveries=0
for deliveries in 1 2 3 4 5 6 7 8; do
  play 1
  code=0
  wait "$game_pid" || code=$?
  game_pid=""
  [ "$code" = 0 ] || { echo "soak-outbox.sh: a clean run exited $code" >&2; cat "$work/game.err" >&2; exit 1; }
  check && break
done

echo "outbox kill soak: $kills SIGKILLs in ${killed_seconds}s (seed $seed), then $deliveries clean runs"
check final
