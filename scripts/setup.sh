#!/usr/bin/env bash
# setup.sh [game|tests]: installs the Debian packages (apt, non-interactive, only what is missing)
# that the game needs (game: the compiler, the build tools, the libraries shapeclash and
# gm-service link, the fonts, GL and EGL with Mesa's drivers for offscreen frames, SDL2 and Dear
# ImGui for the window and its options panel) or, by default, those and the test and bench tools
# (tests; Xvfb for the GPU tests). Tools only the whole-program benchmarks use (hyperfine,
# godot3-server) are installed by bench/*.sh when they run.
set -euo pipefail

game=(
  cmake ninja-build g++ pkg-config
  libsqlite3-dev nlohmann-json3-dev libfmt-dev libglm-dev libcli11-dev
  libfreetype-dev fonts-dejavu-core fonts-comfortaa libsdl2-dev libsdl2-image-dev libbullet-dev
  libcurl4-openssl-dev libcpp-httplib-dev zlib1g-dev
  libepoxy-dev libegl-dev libpng-dev libgl1 libgles2 libegl-mesa0 libgl1-mesa-dri
  libimgui-dev
)
tests=(
  git sqlite3 libgtest-dev libgmock-dev libbenchmark-dev libboost-dev libsigc++-2.0-dev
  libtweeny-dev clang-format valgrind clang libclang-rt-14-dev xvfb xauth
)

. "$(dirname "$0")/packages.sh"
case "${1:-tests}" in
  game) need_packages "${game[@]}" ;;
  tests) need_packages "${game[@]}" "${tests[@]}" ;;
  *) echo "setup.sh: unknown package set '$1' (game or tests)" >&2; exit 2 ;;
esac
