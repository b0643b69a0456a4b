#!/usr/bin/env bash
# build.sh <release|asan|bench> [ninja targets...]: configures and builds one configuration.
# Without targets it builds everything, the tests too; with targets it keeps the folder's choice
# (on its first configure: the tests only where GoogleTest is installed, so the game alone builds
# from the run command's packages).
#   release  optimized game and tests (what the run and test commands use)
#   asan     AddressSanitizer + UndefinedBehaviorSanitizer, lightly optimized (-O1), line tables only
#   bench    optimized, with the benchmark programs
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release -DSC_BENCH=OFF) ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DSC_SANITIZE=ON -DSC_BENCH=OFF) ;;
  bench) flags=(-DCMAKE_BUILD_TYPE=Release -DSC_BENCH=ON) ;;
  *) echo "build.sh: unknown configuration '$kind' (release, asan or bench)" >&2; exit 2 ;;
esac
# Unity batches: each batch parses the heavy headers (gtest, json, fmt) once instead of per source.
flags+=(-DCMAKE_UNITY_BUILD=ON -DCMAKE_UNITY_BUILD_BATCH_SIZE=16)
(($#)) || flags+=(-DSC_TESTS=ON)
# SC_GAME=OFF builds engine, framework and tools alone (the reused framework), in the same folder.
flags+=("-DSHAPECLASH_GAME=${SC_GAME:-ON}")
dir="build/$kind"
cmake -S . -B "$dir" -G Ninja "${flags[@]}" >/dev/null
cmake --build "$dir" -- "$@"
