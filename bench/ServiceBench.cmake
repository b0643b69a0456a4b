# The backend client and the local service it talks to on loopback.
target_link_libraries(bench_ServiceBench PRIVATE framework tools_gm_service)
