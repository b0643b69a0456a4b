#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need. Idempotent and
# non-interactive: it asks apt only for what is missing. Tools only the whole-program
# benchmarks use (hyperfine, godot3-server) are installed by bench/*.sh when they run.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config git
  libsqlite3-dev sqlite3 nlohmann-json3-dev libfmt-dev libglm-dev libcli11-dev
  libfreetype-dev fonts-dejavu-core libbullet-dev libcurl4-openssl-dev libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost-dev libsigc++-2.0-dev libtweeny-dev
  clang-format valgrind clang libclang-rt-14-dev
)

. "$(dirname "$0")/packages.sh"
need_packages "${packages[@]}"
