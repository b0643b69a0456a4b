// OutboxBench: what the outbox costs the frame thread, and how fast its worker empties it.
//
// BM_QueueOnFrameThread: Queue() of a 200-byte event timed one call at a time while the worker
// runs on its own thread (committing in the background); manual time is the call. Counters:
// p50_ns, p99_ns, max_ns, frame_thread_store_calls (SQLite calls made on this thread: the run
// fails unless 0) and durable (events committed by the end).
//
// BM_DeliverToLoopback: events queued in bursts of 100 reach a loopback cpp-httplib service that
// answers 200 to every call, through a channel that sends up to 100 events as a JSON array.
// Counters: events_per_s (from the first Queue() until the outbox counted all delivered) and
// calls (HTTP calls made).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/LogCapture.h"
#include "sdk/core/Channel.h"
#include "sdk/outbox/Outbox.h"

namespace {

using BenchClock = std::chrono::steady_clock;

class OutboxBenchDir {
 public:
  OutboxBenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "outboxbench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("OutboxBench: mkdtemp failed");
    _path = pattern;
  }
  ~OutboxBenchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  OutboxBenchDir(const OutboxBenchDir&) = delete;
  OutboxBenchDir& operator=(const OutboxBenchDir&) = delete;
  std::string path() const { return _path.string(); }

 private:
  std::filesystem::path _path;
};

double OutboxPercentile(std::vector<double> values, double share) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5))];
}

// Sends the waiting events as a JSON array of their payloads.
class BenchChannel final : public sdk::Channel {
 public:
  explicit BenchChannel(std::string url) : _url(std::move(url)) {}
  std::string_view Name() const override { return "bench"; }
  double FlushInterval() const override { return 0.01; }
  size_t FlushCount() const override { return 100; }
  size_t MaxEvents() const override { return 100; }
  std::optional<sdk::ChannelCall> Next(std::span<const sdk::OutboxEvent> waiting,
                                       int64_t) override {
    if (waiting.empty())
      return std::nullopt;
    sdk::ChannelCall call;
    call.http.url = _url;
    call.http.headers = {{"Content-Type", "application/json"}};
    std::string body = "[";
    for (const auto& event : waiting)
      body += (body.size() > 1 ? "," : "") + event.payload;
    call.http.body = body + "]";
    call.events = waiting.size();
    return call;
  }
  sdk::CallOutcome Answer(const sdk::ChannelCall&, const sdk::HttpAnswer& answer,
                          std::span<const sdk::OutboxEvent>) override {
    if (auto common = CommonOutcome(answer))
      return *common;
    return {};
  }

 private:
  std::string _url;
};

std::string OutboxBenchPayload(int i) {
  std::string payload = R"({"category":"design","event_id":"level:)" + std::to_string(i) + "\"";
  payload.resize(199, ' ');
  return payload + "}";
}

void BM_QueueOnFrameThread(benchmark::State& state) {
  engine::LogCapture quiet;
  OutboxBenchDir dir;
  sdk::Outbox::Options options;
  options.dataDir = dir.path();
  options.frameThread = std::this_thread::get_id();
  options.maxRows = 1 << 30;
  options.maxBytes = int64_t(1) << 40;
  sdk::Outbox outbox(std::move(options));
  std::vector<double> ns;
  ns.reserve(1 << 20);
  int i = 0;
  for (auto _ : state) {
    std::string payload = OutboxBenchPayload(i++);
    const auto start = BenchClock::now();
    std::string uuid = outbox.Queue("gameanalytics", std::move(payload), sdk::EventPriority::Low);
    const auto took = BenchClock::now() - start;
    benchmark::DoNotOptimize(uuid);
    const double spent = std::chrono::duration<double, std::nano>(took).count();
    ns.push_back(spent);
    state.SetIterationTime(spent * 1e-9);
    // A frame's worth of events, then the frame's other work.
    if (i % 20 == 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      state.ResumeTiming();
    }
  }
  outbox.Shutdown(std::chrono::seconds(10));
  const auto stats = outbox.Stats();
  state.counters["p50_ns"] = OutboxPercentile(ns, 0.50);
  state.counters["p99_ns"] = OutboxPercentile(ns, 0.99);
  state.counters["max_ns"] = ns.empty() ? 0 : *std::max_element(ns.begin(), ns.end());
  state.counters["frame_thread_store_calls"] = double(stats.frameThreadStoreCalls);
  state.counters["durable"] = double(stats.durable);
  if (stats.frameThreadStoreCalls != 0)
    state.SkipWithError("the frame thread reached the store");
  if (stats.durable != i)
    state.SkipWithError("not every queued event was committed");
}
BENCHMARK(BM_QueueOnFrameThread)->UseManualTime()->Iterations(200000);

void BM_DeliverToLoopback(benchmark::State& state) {
  engine::LogCapture quiet;
  httplib::Server server;
  std::atomic<int64_t> calls{0};
  server.Post("/events", [&](const httplib::Request&, httplib::Response& response) {
    ++calls;
    response.set_content("{}", "application/json");
  });
  // Without it the answer's body waits for the ACK of its header (Nagle against delayed ACK).
  server.set_tcp_nodelay(true);
  const int port = server.bind_to_any_port("127.0.0.1");
  std::thread listener([&] { server.listen_after_bind(); });
  while (!server.is_running())
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const int events = int(state.range(0));
  for (auto _ : state) {
    OutboxBenchDir dir;
    sdk::Outbox::Options options;
    options.dataDir = dir.path();
    options.maxRows = 1 << 30;
    options.maxBytes = int64_t(1) << 40;
    sdk::Outbox outbox(std::move(options));
    outbox.AddChannel(
        std::make_unique<BenchChannel>("http://127.0.0.1:" + std::to_string(port) + "/events"));
    calls = 0;
    const auto start = BenchClock::now();
    for (int i = 0; i < events; ++i) {
      outbox.Queue("bench", OutboxBenchPayload(i), sdk::EventPriority::Normal);
      if (i % 100 == 99)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    while (outbox.Stats().delivered < events &&
           BenchClock::now() - start < std::chrono::seconds(60))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double seconds = std::chrono::duration<double>(BenchClock::now() - start).count();
    state.SetIterationTime(seconds);
    const auto delivered = outbox.Stats().delivered;
    state.counters["events_per_s"] = double(delivered) / seconds;
    state.counters["calls"] = double(calls.load());
    if (delivered < events)
      state.SkipWithError("not every event was delivered within 60 s");
  }
  server.stop();
  listener.join();
}
BENCHMARK(BM_DeliverToLoopback)
    ->Arg(20000)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
