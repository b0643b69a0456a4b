#!/usr/bin/env bash
# Installs what is needed, then builds and runs the whole test suite twice: a release build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build; then each libFuzzer target for a few
# seconds on its seed corpus (bash tests/fuzz/run.sh SECONDS runs them longer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh tests
jobs=$(nproc)
# The framework alone first, in the release folder: turning the game on afterwards reuses its
# objects, so this check costs no second build.
echo "== release build, framework alone"
SC_GAME=OFF bash scripts/build.sh release
echo "== release tests, framework alone"
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 300
for kind in release asan; do
  echo "== $kind build"
  bash scripts/build.sh "$kind"
  echo "== $kind tests"
  # The release folder's engine, framework and tools tests have just run.
  skip=()
  [ "$kind" = release ] && skip=(-LE '^(engine|framework|tools)$')
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "build/$kind" --output-on-failure -j "$jobs" --timeout 300 "${skip[@]}"
done
echo "== fuzz targets"
bash tests/fuzz/run.sh "${SC_FUZZ_SECONDS:-10}"
