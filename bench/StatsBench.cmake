target_link_libraries(bench_StatsBench PRIVATE game SQLite::SQLite3)
