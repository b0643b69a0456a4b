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
  clang-format valgrind
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" = 0 ] || sudo="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
