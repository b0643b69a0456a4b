# The game is played in the desktop window (app_desktop: SDL2, GL 3.3 core); the bare loop clears
# the window itself through libepoxy.
target_link_libraries(bench_WindowBench PRIVATE app_desktop PkgConfig::EPOXY)
