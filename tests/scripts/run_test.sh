#!/usr/bin/env bash
# scripts/run.sh as a user meets it, with the programs of this build tree (no build of its own):
# a Ctrl-C (SIGINT to its process group) and a SIGTERM to the script alone each end the game with
# its summary and its code (130, 143), stop both services and remove the private folder that holds
# the keys; the game's settings file holds the vendor stand-in's "sdk" object; a relative
# XDG_DATA_HOME is ignored (the service databases go under $HOME).
#   bash tests/scripts/run_test.sh <shapeclash> <gm-service> <vendor-service>
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "run_test.sh: $*" >&2
  for f in "$work"/out "$work"/err; do [ -f "$f" ] && sed "s|^|  $(basename "$f"): |" "$f" >&2; done
  exit 1
}

# A checkout whose setup and build are done: run.sh runs the given programs.
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/build/release/app" "$tree/build/release/tools" \
  "$tree/tools/gm-service" "$tree/tools/vendor-service" "$work/home" "$work/tmp"
cp "$source_tree/scripts/run.sh" "$tree/scripts/"
printf '#!/usr/bin/env bash\n' >"$tree/scripts/setup.sh"
printf '#!/usr/bin/env bash\n' >"$tree/scripts/build.sh"
ln -s "$(realpath "$1")" "$tree/build/release/app/shapeclash"
ln -s "$(realpath "$2")" "$tree/build/release/tools/gm-service"
ln -s "$(realpath "$3")" "$tree/build/release/tools/vendor-service"
cp "$source_tree/tools/gm-service/gm-service.json" "$tree/tools/gm-service/"
cp "$source_tree/tools/vendor-service/vendor-service.json" "$tree/tools/vendor-service/"
data=$work/home/.local/share

# play <signal> <whom: group|script> <expected code>
play() {
  rm -f "$data/shapeclash/shapeclash.log"
  # Job control: run.sh leads a process group of its own, as in a terminal.
  set -m
  env -u SHAPECLASH_DATA_DIR -u SHAPECLASH_GM_OFF -u SHAPECLASH_GM_SETTINGS -u SHAPECLASH_GM_URL \
    HOME="$work/home" XDG_DATA_HOME=relative-data TMPDIR="$work/tmp" \
    bash "$tree/scripts/run.sh" --headless --real-time --levels 50 >"$work/out" 2>"$work/err" &
  local pid=$!
  set +m
  # The game is up (its signal handlers too) once it has opened its log.
  for _ in $(seq 200); do
    [ -s "$data/shapeclash/shapeclash.log" ] && break
    kill -0 "$pid" 2>/dev/null || fail "run.sh ended before the game started"
    sleep 0.05
  done
  [ -s "$data/shapeclash/shapeclash.log" ] || fail "the game did not start"
  local port vendor_port
  port=$(cat "$work"/tmp/*/port)
  vendor_port=$(cat "$work"/tmp/*/vendor-port)
  grep -q '"sdk":{"appsFlyer"' "$work"/tmp/*/client.json || fail "no \"sdk\" object in the settings"
  grep -q '"secretKey":"shapeclash-local-secret"' "$work"/tmp/*/client.json ||
    fail "the backend's settings were lost"
  if [ "$2" = group ]; then kill -"$1" -- "-$pid"; else kill -"$1" "$pid"; fi
  for _ in $(seq 600); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && { kill -KILL -- "-$pid"; fail "run.sh did not end after SIG$1"; }
  local code=0
  wait "$pid" || code=$?
  [ "$code" = "$3" ] || fail "SIG$1 to the $2: exit $code, not $3"
  grep -q "^summary levels" "$work/out" || fail "SIG$1 to the $2: the game printed no summary"
  [ -z "$(ls -A "$work/tmp")" ] || fail "SIG$1 to the $2: the private folder stayed: $(ls "$work/tmp")"
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && fail "SIG$1 to the $2: gm-service still runs"
  (exec 3<>"/dev/tcp/127.0.0.1/$vendor_port") 2>/dev/null &&
    fail "SIG$1 to the $2: vendor-service still runs"
  true
}

play INT group 130
play TERM script 143
[ -f "$data/shapeclash-gm-service/gm-service.sqlite" ] || fail "no service database under \$HOME"
[ -f "$data/shapeclash-vendor-service/vendor-service.sqlite" ] ||
  fail "no vendor-service database under \$HOME"
[ ! -e "$tree/relative-data" ] || fail "a relative XDG_DATA_HOME put data in the checkout"
echo "run_test.sh: ok"
