# sigc++ comes through pkg-config; boost::signals2 is header-only.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SIGCPP REQUIRED IMPORTED_TARGET sigc++-2.0)
find_package(Boost REQUIRED)
target_link_libraries(bench_EventBench PRIVATE PkgConfig::SIGCPP Boost::headers)
