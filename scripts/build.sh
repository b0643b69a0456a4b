#!/usr/bin/env bash
# build.sh <release|asan> [ninja targets...]: configures (once) and builds one configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
shift || true
case "$kind" in
  release) flags=(-DCMAKE_BUILD_TYPE=Release) ;;
  asan) flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DSC_SANITIZE=ON -DSC_BENCH=OFF) ;;
  *) echo "build.sh: unknown configuration '$kind' (release or asan)" >&2; exit 2 ;;
esac
dir="build/$kind"
[ -f "$dir/build.ninja" ] || cmake -S . -B "$dir" -G Ninja "${flags[@]}"
cmake --build "$dir" -- "$@"
