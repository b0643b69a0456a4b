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
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 300 -LE '^gl$'
for kind in release asan; do
  echo "== $kind build"
  bash scripts/build.sh "$kind"
  echo "== $kind tests"
  # The release folder's engine, framework and tools tests have just run.
  # The GPU tests (label gl) run once, below, in the release folder.
  skip=(-LE '^gl$')
  [ "$kind" = release ] && skip=(-LE '^(engine|framework|tools|gl)$')
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "build/$kind" --output-on-failure -j "$jobs" --timeout 300 "${skip[@]}"
  if [ "$kind" = release ]; then
    # Under a virtual X display with Mesa's software rasteriser, so any machine runs them; where
    # EGL's surfaceless platform works they need no display, Xvfb covers the rest. Release only:
    # the GL drivers keep allocations to process end, which LeakSanitizer would report.
    echo "== release GPU tests (xvfb-run, Mesa llvmpipe)"
    LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a ctest --test-dir build/release --output-on-failure \
      -j "$jobs" --timeout 300 -L '^gl$'
  fi
done
echo "== fuzz targets"
bash tests/fuzz/run.sh "${SC_FUZZ_SECONDS:-10}"
