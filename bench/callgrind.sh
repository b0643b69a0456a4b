#!/usr/bin/env bash
# callgrind.sh [seed]: instructions per frame counted by callgrind, each measured twice (the two
# counts must be equal):
#   lifting, eating, slamdunk: a whole level of the contest (player levels 1, 2 and 3 of the
#          interleaved list, seed 1 by default), over the contest frames' StepFrame calls only
#          (bench_LevelBench --once --level L), in the same emptied data folder each run (a
#          random folder name moves heap addresses too);
#   frame: the synthetic frame of bench_FrameBench, 600 frames (bench_FrameBench --frames).
# Then the lifting level's most expensive functions (inclusive) from the first run. Outputs:
# build/bench/callgrind.{lifting,eating,slamdunk,frame}.{1,2}.{out,log}.
# SC_BENCH_BUILD=<dir> uses an already configured release build directory instead of
# build/bench. Installs valgrind with apt when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/support/common.sh
seed=${1:-1}

need_packages valgrind
bench_build bench_LevelBench bench_FrameBench
dir=$bench_dir
mkdir -p build/bench

status=0
# measure <name> <frames pattern> <command...>: the program prints its frame count; the total Ir
# of the collected part divided by it, for two runs. The environment is fixed and threads are
# scheduled in a fixed order (the preferences' checkpoint thread allocates too): either would
# move the program's heap addresses, and pointer-keyed hash tables then probe differently.
valgrind=$(command -v valgrind)
measure() {
  local name=$1 pattern=$2 counts=() run out line frames ir per
  shift 2
  for run in 1 2; do
    out=build/bench/callgrind.$name.$run.out
    line=$(env -i PATH=/usr/bin:/bin HOME="$HOME" LC_ALL=C "$valgrind" --tool=callgrind \
      --fair-sched=yes --collect-atstart=no --callgrind-out-file="$out" "$@" \
      2> "build/bench/callgrind.$name.$run.log")
    frames=$(sed -n "s/.*$pattern \([0-9]*\).*/\1/p" <<< "$line")
    ir=$(sed -n 's/^summary: *//p' "$out" | cut -d' ' -f1)
    if [ -z "$frames" ] || [ "$frames" = 0 ] || [ -z "$ir" ]; then
      echo "callgrind.sh: $name run $run gave no count (see build/bench/callgrind.$name.$run.log)" >&2
      return 1
    fi
    per=$((ir / frames))
    counts+=("$per")
    echo "$name run $run: $line; Ir $ir, $per per frame"
  done
  if [ "${counts[0]}" = "${counts[1]}" ]; then
    echo "$name: ${counts[0]} instructions per frame (stable across runs)"
  else
    echo "$name: ${counts[0]} vs ${counts[1]} instructions per frame (NOT stable)"
    return 1
  fi
}

level=1
for contest in lifting eating slamdunk; do
  measure "$contest" contest-frames "$dir/bench/bench_LevelBench" --once --seed "$seed" \
    --level "$level" --data-dir "$PWD/build/bench/callgrind-data" || status=1
  level=$((level + 1))
  echo
done
measure frame frames "$dir/bench/bench_FrameBench" --frames 600 || status=1
if [ -f build/bench/callgrind.lifting.1.out ]; then
  echo
  echo "lifting, most expensive functions (inclusive Ir over the contest frames):"
  # Function lines only, without recursion cycles (over 100%) and the start-up frames.
  callgrind_annotate --inclusive=yes build/bench/callgrind.lifting.1.out 2> /dev/null |
    sed -n '/file:function/,$p' | grep -E '^ *[0-9]' |
    grep -v -E '\((1[0-9]{2}|[2-9][0-9]{2}|[1-9][0-9]{3})\.[0-9]+%\)|libc-start|libc_start_call_main|\(below main\)|ld-linux' |
    sed -n '1,24p'
fi
exit $status
