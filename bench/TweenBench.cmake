# tweeny is header-only (Debian libtweeny-dev); its headers include each other by bare name.
find_path(TWEENY_INCLUDE_DIR tweeny.h PATH_SUFFIXES tweeny REQUIRED)
target_include_directories(bench_TweenBench SYSTEM PRIVATE ${TWEENY_INCLUDE_DIR})
