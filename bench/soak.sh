#!/usr/bin/env bash
# soak.sh [KILLS] [--faults LEVELS]: nothing of a player's progress is lost or doubled when the
# game is killed at random moments, or when the GM service misbehaves. Not a test (random, slow).
#
# Kill soak (KILLS SIGKILLs, default 500): headless runs of a random length and seed, on the
# manual clock or (one in four) --real-time, against a local gm-service on loopback, share one
# scratch data folder; each is SIGKILLed after a random moment (log-uniform, 3 ms to 3 s: from the
# start-up and handshake to mid-level, mid-save and mid-request). Among them, one run in ten
# finishes normally and one in ten gets SIGTERM or SIGINT after its first level, which must end
# it as a quit: exit 143 or 130, summary printed, every printed level stored. After every run, on
# a copy of the store (the game's own file is never opened by anyone else):
#   corrupt     `pragma integrity_check` is not "ok", or a store was moved aside or vanished;
#   unreadable  one of the six stats holds another type, or is missing once all six were stored;
#   backwards   PlayerLevel, CurrencyAmount or gmProgressLevel is below its value at the last check;
#   torn        the stored wallet and level are those of no prefix of the run's level attempts (a
#               level end stored in part), or a run that ended normally lost a level.
# A level attempt is finalized when the store took it: its line was printed and the stored
# (level, wallet) is that after it or a later line (wallets only grow), or, at most once per run,
# a kill fell between the level's save point and its line (the store is one level end past the
# last line: that attempt counts, won when the level rose). At the end clean runs (at most 5)
# play one more level each until the store holds no undelivered progress or session entry.
# Then from the service (GET /admin/state, and its scratch database for the ids):
#   progress    per step name and status (L001/1 ...: one per finalized attempt, GameStart/1 once
#               the store says it was stopped), lost = finalized attempts the service lacks,
#               doubled = steps it holds beyond them, plus any batch id held twice; a batch id the
#               client's store once held that the service lacks counts as lost;
#   sessions    lost = an entry id the client's store once queued that the service lacks, doubled =
#               an entry id held twice (entries are told apart by id, never by content).
# Fault soak (--faults LEVELS): a fresh service and data folder; short runs (1 to 3 levels, all
# finishing normally) until LEVELS levels are played, each under the next fault mode for half of
# the requests: refuse, delay, error500, timeout; garbage on the endpoints that read the answer's
# body; "code" twice: 1 on /initialize and -1 on /updatePlayerProgress, the answers the client
# retries. A 200 on the endpoints read by status alone (garbage or any code), or another code on
# /updatePlayerProgress, is an acceptance or a refusal the client is told to drop it on. Then the
# faults are cleared, clean runs deliver, and the same progress and session figures are taken,
# every printed level being finalized; the session seconds held are shown beside those played.
# Exits 1 when a figure is not 0. Traffic goes to 127.0.0.1 only; everything lives in a scratch
# folder removed on exit (HOME too points there).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/support/common.sh

kills=500 faults=0
while (($#)); do
  case $1 in
    --faults) faults=${2:?--faults needs a number of levels}; shift 2 ;;
    *) kills=$1; shift ;;
  esac
done
[[ $kills =~ ^[0-9]+$ && $faults =~ ^[0-9]+$ ]] || { echo "usage: soak.sh [KILLS] [--faults LEVELS]" >&2; exit 2; }

need_packages sqlite3 python3
bash scripts/build.sh release shapeclash gm-service >/dev/null
game=$PWD/build/release/app/shapeclash
check=(python3 bench/support/soak.py)

work=$(mktemp -d "${TMPDIR:-/tmp}/shapeclash-soak.XXXXXX")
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
mkdir -p "$work/home"
machine_line

# start_service <name>: a gm-service on a free loopback port with its own database; sets url
# (admin base) and settings (the client's settings file).
start_service() {
  local dir=$work/$1
  mkdir -p "$dir"
  build/release/tools/gm-service --config tools/gm-service/gm-service.json --db "$dir/gm.sqlite" \
    --port 0 --port-file "$dir/port" --client-settings "$dir/client.json" >"$dir/service.log" 2>&1 &
  pids+=($!)
  local _
  for _ in $(seq 100); do
    [ -s "$dir/client.json" ] && [ -s "$dir/port" ] && break
    sleep 0.05
  done
  [ -s "$dir/client.json" ] || { cat "$dir/service.log" >&2; echo "soak.sh: gm-service did not start" >&2; exit 1; }
  url="http://127.0.0.1:$(cat "$dir/port")"
  settings=$dir/client.json
  service_db=$dir/gm.sqlite
}

# launch <output> <args...>: the game in the background (pid in game_pid). With sigint=1 SIGINT
# is set back to its default first: a non-interactive shell starts background commands with it
# ignored (not for the kills: the wrapper's start-up would hide their shortest moments).
sigint=0
launch() {
  local out=$1 wrapper=()
  shift
  ((sigint)) && wrapper=(python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])')
  env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" SHAPECLASH_GM_SETTINGS="$settings" \
    "${wrapper[@]}" "$game" --data-dir "$data" "$@" >"$out" 2>&1 &
  game_pid=$!
}

# finish <seconds>: waits (bounded) for the game to exit; kills it when it does not. Sets rc. The
# shell's notices of killed jobs go nowhere.
finish() { finish_quietly "$@" 2>/dev/null; }
finish_quietly() {
  local ticks=$(($1 * 20))
  while kill -0 "$game_pid" 2>/dev/null && ((ticks-- > 0)); do sleep 0.05; done
  kill -KILL "$game_pid" 2>/dev/null || true
  rc=0
  wait "$game_pid" 2>/dev/null || rc=$?
  game_pid=""
}

# checked <how>: the checks after a run, on a copy of the store.
checked() {
  rm -rf "$work/copy" && mkdir -p "$work/copy"
  cp "$data"/prefs.sqlite* "$work/copy/" 2>/dev/null || true
  local integrity=""
  [ -f "$work/copy/prefs.sqlite" ] && integrity=$(sqlite3 "$work/copy/prefs.sqlite" 'pragma integrity_check' 2>&1 || true)
  "${check[@]}" check "$ledger" "$work/copy/prefs.sqlite" "$data" "$work/run.out" "$1" "$rc" "$integrity"
}

# A moment from 3 ms to 3 s, log-uniform.
moment() { awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.003 * exp(log(1000) * r / 32767) }'; }

# signal_run <TERM|INT>: after the first level line and a moment more.
signal_run() {
  sigint=1
  launch "$work/run.out" --levels 8 --seed "$RANDOM$RANDOM"
  sigint=0
  local ticks=600
  while ! grep -q '^level ' "$work/run.out" && kill -0 "$game_pid" 2>/dev/null && ((ticks-- > 0)); do
    sleep 0.01
  done
  sleep "0.0$((RANDOM % 10))"
  local how=clean
  if kill -0 "$game_pid" 2>/dev/null; then
    kill "-$1" "$game_pid"
    how=$([ "$1" = TERM ] && echo term || echo int)
  fi
  finish 30
  checked "$how"
}

clean_run() {
  launch "$work/run.out" --levels "$1" --seed "$RANDOM$RANDOM"
  finish 120
  checked clean
}

# kill_run: false when the run ended by itself before the kill (then it is checked as clean).
kill_run() {
  local args=(--levels $((1 + RANDOM % 8)) --seed "$RANDOM$RANDOM")
  ((RANDOM % 4)) || args+=(--real-time)
  launch "$work/run.out" "${args[@]}"
  sleep "$(moment)"
  kill -KILL "$game_pid" 2>/dev/null || true
  finish 10
  if ((rc == 0)); then
    checked clean
    return 1
  fi
  checked kill
}

# deliver: clean runs of one level until nothing waits in the store (at most 5).
deliver() {
  local _
  for _ in 1 2 3 4 5; do
    clean_run 1
    "${check[@]}" queued "$work/copy/prefs.sqlite" || return 0
  done
  echo "soak.sh: the store still holds undelivered work after 5 clean runs"
}

# report <label>: delivers what waits, then the store's and the service's figures.
status=0
report() {
  deliver
  local store service
  store=$("${check[@]}" figures "$ledger") || status=1
  service=$("${check[@]}" service "$ledger" "$url" "$service_db") || status=1
  grep '^soak:' <<<"$service" || true
  echo "$1: $store"
  echo "$1: $(tail -1 <<<"$service")"
}

if ((kills > 0)); then
  start_service kill-service
  data=$work/kill-data ledger=$work/kill-ledger.json
  done_kills=0
  for ((turn = 0; done_kills < kills && turn < kills * 2; turn++)); do
    case $((RANDOM % 20)) in
      0 | 1) clean_run $((1 + RANDOM % 3)) ;;
      2) signal_run TERM ;;
      3) signal_run INT ;;
      *)
        kill_run || continue
        done_kills=$((done_kills + 1))
        ((done_kills % 50)) || echo "kills $done_kills: $("${check[@]}" figures "$ledger" || true)"
        ;;
    esac
  done
  report "kills $done_kills"
fi

if ((faults > 0)); then
  start_service fault-service
  data=$work/fault-data ledger=$work/fault-ledger.json
  modes=('{"mode":"refuse","share":0.5'
    '{"mode":"delay","share":0.5,"delayMs":1500'
    '{"mode":"error500","share":0.5'
    '{"mode":"timeout","share":0.5'
    '{"mode":"garbage","share":0.5,"endpoints":["/initialize","/updatePlayerProgress"]'
    '{"mode":"code","share":0.5,"serverReturnCode":1,"endpoints":["/initialize"]'
    '{"mode":"code","share":0.5,"serverReturnCode":-1,"endpoints":["/updatePlayerProgress"]')
  for ((run = 0; run < faults * 3; run++)); do
    played=$("${check[@]}" figure "$ledger" printed)
    ((played < faults)) || break
    "${check[@]}" fault "$url" "${modes[run % ${#modes[@]}]},\"seed\":$((run + 1))}"
    left=$((faults - played))
    clean_run $((left < 3 ? left : 1 + RANDOM % (left < 3 ? left : 3)))
  done
  "${check[@]}" fault "$url" '{"mode":"none"}'
  played=$("${check[@]}" figure "$ledger" printed)
  report "faults $played levels"
fi
exit $status
