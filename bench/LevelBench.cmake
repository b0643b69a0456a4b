# The level is played by the headless runner and its bot (the whole game comes with them);
# valgrind/callgrind.h (valgrind package) is header-only and optional.
target_link_libraries(bench_LevelBench PRIVATE app_headless)
