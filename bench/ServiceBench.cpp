// ServiceBench: what the backend client costs the main thread, against the local GM service
// running in process on loopback.
//
// BM_FramesWhileServiceDelays: an engine on the real clock runs paced 60 Hz frames for about 6 s
// of wall time while the service answers every request only after 2 s; the client starts (the
// handshake) and reports level progress (StartProgress / StopProgress(1) every half second), so
// requests are in flight almost all the time. Each engine.loop().Step() is timed. Counters:
// max_us, p99_us, p50_us of the frame times, frames, allocs_per_frame, initialized (1 once the
// handshake answer arrived) and progress_requests (deliveries the service received).
//
// BM_ReportSendFrame / BM_ReportAnswerFrame / BM_QuietFrame: on an initialized client, the
// frame in which a report is made and sent (KesGm::Post of a small form, then the Step whose
// network pump starts the transfer), the frame in which its answer is taken in, and a frame with
// nothing in flight. BM_ReportPostCall times the KesGm::Post call alone (form, easy handle), and
// BM_ProgressStopFrame the frame in which StopProgress(1) starts a progress delivery. Manual time
// is the frame (p50_us, p99_us and max_us counters too); allocations per frame as
// allocs_per_frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/log/LogCapture.h"
#include "engine/net/WebRequest.h"
#include "engine/net/WebRequestPump.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "framework/runtime/InternetConnectionController.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmConfig.h"
#include "framework/service/KesGmPlayerProgress.h"
#include "tools/gm-service/GmService.h"

namespace {

using WallClock = std::chrono::steady_clock;

constexpr int32_t kGameId = 1001;
constexpr const char* kSecretKey = "bench-secret-key";

double Microseconds(WallClock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

double Percentile(std::vector<double> values, double share) {
  if (values.empty())
    return 0;
  std::sort(values.begin(), values.end());
  const size_t at = std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5));
  return values[at];
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "servicebench-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("ServiceBench: mkdtemp failed");
    _path = pattern;
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string file(const std::string& name) const { return (_path / name).string(); }
  std::string path() const { return _path.string(); }

 private:
  std::filesystem::path _path;
};

// Preferences, connectivity, the service on loopback and the client pointed at it; the engine
// on the real clock. Logs are kept off stderr (the client logs every request at Debug).
class ServiceWorld {
 public:
  ServiceWorld() {
    _engine = std::make_unique<engine::Engine>(std::make_unique<engine::RealClock>());
    engine::Application::SetPersistentDataPath(_dir.path());
    engine::PlayerPrefs::Open(_dir.file("prefs.sqlite"));
    framework::KesGm::ResetStaticState();
    framework::InternetConnectionController::SetReachabilitySource(
        [] { return engine::NetworkReachability::ReachableViaLocalAreaNetwork; });
    _service = std::make_unique<tools::GmService>(
        tools::GmServiceConfig::ForGame(kGameId, kSecretKey), _dir.file("gm.sqlite"));
    if (!_service->Start())
      throw std::runtime_error("ServiceBench: the service did not start");
    framework::KesGm::SetKesGmTrackerUrl(_service->BaseUrl());
  }
  ~ServiceWorld() {
    framework::KesGm::ResetStaticState();
    framework::InternetConnectionController::SetReachabilitySource({});
    _service.reset();
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath("");
    _engine.reset();
  }
  ServiceWorld(const ServiceWorld&) = delete;
  ServiceWorld& operator=(const ServiceWorld&) = delete;

  tools::GmService& service() { return *_service; }
  engine::Engine& engine() { return *_engine; }

  void StartClient() {
    framework::KesGm::Create(framework::KesGmGameSettings());
    framework::KesGm::Initialize(std::make_unique<framework::KesGmConfig>(kGameId, kSecretKey));
  }

  // Untimed frames, waiting for the network between them, until `done` or the wall limit.
  bool FramesUntil(const std::function<bool()>& done, double wallSeconds = 10) {
    const auto end = WallClock::now() + std::chrono::duration<double>(wallSeconds);
    while (!done() && WallClock::now() < end) {
      engine::WebRequestPump::ForCurrentEngine().WaitForActivity(5);
      _engine->loop().Step();
    }
    return done();
  }

  int64_t RequestCount(const std::string& endpoint) const {
    const auto state = _service->State();
    const auto& requests = state.value("requests", nlohmann::json::object());
    return requests.value(endpoint, int64_t(0));
  }

 private:
  engine::LogCapture _log{true};
  ScratchDir _dir;
  std::unique_ptr<engine::Engine> _engine;
  std::unique_ptr<tools::GmService> _service;
};

void BM_FramesWhileServiceDelays(benchmark::State& state) {
  for (auto _ : state) {
    ServiceWorld world;
    tools::Fault fault;
    fault.mode = "delay";
    fault.delayMs = 2000;
    world.service().SetFault(fault);
    world.StartClient();

    constexpr auto kFrame = std::chrono::microseconds(16667);
    constexpr int kFramesPerReport = 30;
    std::vector<double> frames;
    frames.reserve(512);
    sc::bench::AllocationScope allocations;
    double total = 0;
    const auto start = WallClock::now();
    auto next = start;
    for (int frame = 0; WallClock::now() - start < std::chrono::seconds(6); ++frame) {
      // The game calls these from its own Update; the frame's cost includes them.
      const auto before = WallClock::now();
      auto* progress = framework::KesGm::PlayerProgress();
      if (progress && frame % kFramesPerReport == 0)
        progress->StartProgress();
      if (progress && frame % kFramesPerReport == kFramesPerReport / 2)
        progress->StopProgress(1);
      world.engine().loop().Step();
      const auto took = WallClock::now() - before;
      frames.push_back(Microseconds(took));
      total += std::chrono::duration<double>(took).count();
      next += kFrame;
      std::this_thread::sleep_until(next);
    }
    const uint64_t allocs = allocations.count();
    state.SetIterationTime(total);
    state.counters["max_us"] = *std::max_element(frames.begin(), frames.end());
    state.counters["p99_us"] = Percentile(frames, 0.99);
    state.counters["p50_us"] = Percentile(frames, 0.50);
    state.counters["frames"] = double(frames.size());
    state.counters["allocs_per_frame"] = double(allocs) / double(frames.size());
    state.counters["initialized"] = framework::KesGm::IsInitialized() ? 1 : 0;
    state.counters["progress_requests"] = double(world.RequestCount("/updatePlayerProgress"));
  }
}
BENCHMARK(BM_FramesWhileServiceDelays)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

enum class Measured { PostCall, Send, Answer, Quiet };

// One report per iteration on an initialized client; times the frame chosen by `what`.
void ReportFrames(benchmark::State& state, Measured what) {
  ServiceWorld world;
  world.StartClient();
  if (!world.FramesUntil([] { return framework::KesGm::IsInitialized(); })) {
    state.SkipWithError("the client did not initialize");
    return;
  }
  std::vector<double> frames;
  uint64_t allocs = 0;
  for (auto _ : state) {
    WallClock::duration took{};
    uint64_t frameAllocs = 0;
    std::unique_ptr<engine::WebRequest> request;
    const auto timed = [&](const std::function<void()>& work) {
      sc::bench::AllocationScope scope;
      const auto before = WallClock::now();
      work();
      took = WallClock::now() - before;
      frameAllocs = scope.count();
    };
    const auto post = [&] {
      engine::WWWForm form = framework::KesGm::CreateRequest();
      form.AddField("playerId", std::to_string(framework::KesGm::PlayerId()));
      form.AddField("sessionDuration", "123");
      form.AddField("sessionCount", "4");
      request = framework::KesGm::Post("/updateSession", form, 10, false);
    };
    const auto send = [&] {
      post();
      world.engine().loop().Step();
    };
    if (what == Measured::PostCall) {
      timed(post);
      world.engine().loop().Step();
    } else if (what == Measured::Send) {
      timed(send);
    } else {
      send();
    }
    // Wait (untimed) until the answer has reached the socket, then take it in one frame.
    auto& pump = engine::WebRequestPump::ForCurrentEngine();
    while (!request->isDone()) {
      pump.WaitForActivity(5);
      if (what == Measured::Answer) {
        timed([&] { world.engine().loop().Step(); });
      } else {
        world.engine().loop().Step();
      }
    }
    if (what == Measured::Quiet)
      timed([&] { world.engine().loop().Step(); });
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    frames.push_back(Microseconds(took));
    allocs += frameAllocs;
  }
  state.counters["p50_us"] = Percentile(frames, 0.50);
  state.counters["p99_us"] = Percentile(frames, 0.99);
  state.counters["max_us"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
  state.counters["allocs_per_frame"] = frames.empty() ? 0 : double(allocs) / double(frames.size());
}

// One level per iteration: StartProgress and a frame (untimed), then the timed frame in which
// StopProgress(1) finishes the step, stores it and starts its delivery; then (untimed) frames
// until the service has taken it.
void BM_ProgressStopFrame(benchmark::State& state) {
  ServiceWorld world;
  world.StartClient();
  if (!world.FramesUntil([] { return framework::KesGm::IsInitialized(); })) {
    state.SkipWithError("the client did not initialize");
    return;
  }
  auto& progress = *framework::KesGm::PlayerProgress();
  const std::function<bool()> delivered = [&] { return progress.FinalizedProgress().Count() == 0; };
  if (!world.FramesUntil(delivered)) {  // "GameStart" goes first
    state.SkipWithError("the first delivery did not end");
    return;
  }
  std::vector<double> frames;
  uint64_t allocs = 0;
  for (auto _ : state) {
    progress.StartProgress();
    world.engine().loop().Step();
    sc::bench::AllocationScope scope;
    const auto before = WallClock::now();
    progress.StopProgress(1);
    world.engine().loop().Step();
    const auto took = WallClock::now() - before;
    allocs += scope.count();
    state.SetIterationTime(std::chrono::duration<double>(took).count());
    frames.push_back(Microseconds(took));
    if (!world.FramesUntil(delivered)) {
      state.SkipWithError("a delivery did not end");
      return;
    }
  }
  state.counters["p50_us"] = Percentile(frames, 0.50);
  state.counters["p99_us"] = Percentile(frames, 0.99);
  state.counters["max_us"] = frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end());
  state.counters["allocs_per_frame"] = frames.empty() ? 0 : double(allocs) / double(frames.size());
  state.counters["progress_requests"] = double(world.RequestCount("/updatePlayerProgress"));
}
BENCHMARK(BM_ProgressStopFrame)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_ReportPostCall(benchmark::State& state) {
  ReportFrames(state, Measured::PostCall);
}
void BM_ReportSendFrame(benchmark::State& state) {
  ReportFrames(state, Measured::Send);
}
void BM_ReportAnswerFrame(benchmark::State& state) {
  ReportFrames(state, Measured::Answer);
}
void BM_QuietFrame(benchmark::State& state) {
  ReportFrames(state, Measured::Quiet);
}
BENCHMARK(BM_ReportPostCall)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportSendFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReportAnswerFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuietFrame)->Iterations(300)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
