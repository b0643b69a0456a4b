# Shared by the bench scripts (sourced, from the repository root).
#   bench_dir                   the build directory: $SC_BENCH_BUILD (an already configured
#                               release build) or build/bench
#   bench_build <targets...>    builds the targets there (configuring build/bench when needed)
#   need_packages <packages...> installs with apt what is missing
#   machine_line                "machine: N CPUs, <cpu>, <kernel>, load a b c"

bench_dir=${SC_BENCH_BUILD:-build/bench}

bench_build() {
  if [ -n "${SC_BENCH_BUILD:-}" ]; then
    cmake --build "$bench_dir" --target "$@"
  else
    scripts/build.sh bench "$@"
  fi
}

. scripts/packages.sh

machine_line() {
  local cpu
  cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
  echo "machine: $(nproc) CPUs, ${cpu:-unknown CPU}, $(uname -sr), load $(cut -d' ' -f1-3 /proc/loadavg)"
}
