#!/usr/bin/env bash
# Builds the libFuzzer targets (build/fuzz, clang) and runs each for SECONDS on a scratch copy of
# its seed corpus (tests/fuzz/corpus/<target>/, which stays as committed).
#
#   bash tests/fuzz/run.sh SECONDS [target...]   # all targets when none is named
#
# One line per target: its name, the runs made and "ok" or what was found; then
# "N passed, M failed". Inputs that crashed are kept in build/fuzz/scratch/<target>/artifacts/ and
# named; the script exits 1 when any target failed.
set -euo pipefail

usage() {
  echo "usage: $0 SECONDS [target...]" >&2
  exit 2
}
[[ $# -ge 1 && $1 =~ ^[1-9][0-9]*$ ]] || usage
seconds=$1
shift

root=$(cd "$(dirname "$0")/../.." && pwd)
corpora=$root/tests/fuzz/corpus
build=$root/build/fuzz

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for dir in "$corpora"/*/; do
    targets+=("$(basename "$dir")")
  done
fi
for target in "${targets[@]}"; do
  [[ -d $corpora/$target ]] || { echo "$0: no target '$target' (no $corpora/$target)" >&2; exit 2; }
done

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DSC_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" -DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16 >"$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
ninja -C "$build" "${targets[@]}" >"$build/build.log" 2>&1 ||
  { tail -n 50 "$build/build.log" >&2; exit 1; }

# The runs libFuzzer reports last ("#1234  DONE ..."), 0 when it reported none.
runs_of() {
  local line
  line=$(grep -Eo '^#[0-9]+' "$1" | tail -n 1 || true)
  echo "${line#\#}"
}

passed=0
failed=0
for target in "${targets[@]}"; do
  scratch=$build/scratch/$target
  rm -rf "$scratch"
  mkdir -p "$scratch/artifacts"
  cp -R "$corpora/$target" "$scratch/corpus"
  status=0
  (cd "$scratch" && "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -artifact_prefix="$scratch/artifacts/" "$scratch/corpus" \
    >"$scratch/log.txt" 2>&1) || status=$?
  runs=$(runs_of "$scratch/log.txt")
  crashes=("$scratch"/artifacts/*)
  [[ -e ${crashes[0]} ]] || crashes=()
  if [[ $status -eq 0 && ${#crashes[@]} -eq 0 ]]; then
    printf '%s %s runs ok\n' "$target" "${runs:-0}"
    passed=$((passed + 1))
  else
    printf '%s %s runs FAILED (exit %s, log %s)\n' "$target" "${runs:-0}" "$status" \
      "$scratch/log.txt"
    for crash in "${crashes[@]}"; do
      printf '  input: %s\n' "$crash"
    done
    failed=$((failed + 1))
  fi
done

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
