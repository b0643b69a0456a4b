# The analytics fan-out with the real clients and outbox, the local GM service for an initialized
# backend client and the vendor stand-in to send to, both in process on loopback.
target_link_libraries(bench_ReportBench PRIVATE framework sdk tools_gm_service tools_vendor_service
                                                PkgConfig::HTTPLIB)
