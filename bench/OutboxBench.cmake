# The outbox with its worker, and a loopback service to send to.
target_link_libraries(bench_OutboxBench PRIVATE sdk_outbox PkgConfig::HTTPLIB)
