// ReportBench: what one analytics report costs the frame through the real clients into the
// outbox, and how fast the outbox empties into the vendor stand-in on loopback.
//
// BM_ReportOnFrame: KesAnalyticsController::Report("Shop", params) on an initialized backend
// client (the local GM service in process), with the real GameAnalytics and engine-analytics
// clients installed, queueing into an Outbox whose worker runs on its own thread and sends to
// the vendor stand-in in process. Each call is timed alone (manual time); every 20 calls the
// frame's other work is a 200 µs pause. The bounds are lifted (100,000 events in a few seconds).
// Counters: p50_ns, p99_ns, max_ns, after_pause_p50_ns (the first report after each pause, one in
// 20: its event is the first the worker finds, so Queue wakes the worker), events (what the two
// clients queued), frame_thread_store_calls (SQLite calls made on this thread, Options::
// frameThread: the run fails unless 0), refused, load_1min (/proc/loadavg at the end).
//
// BM_DeliverToStandIn/<channel>: events queued through the channel's real client are committed
// first; then the real channel is added and the time until the outbox counted all of them
// delivered is the iteration. Channels: 0 GameAnalytics (gzipped batches of up to 500),
// 1 engine analytics (up to 200 per call), 2 Facebook (up to 100), 3 AppsFlyer (one per call).
// Counters: events_per_s, calls (event requests the stand-in counted), held (events it holds).
//
// BM_ClientCallOnFrame/<client>: the report's two client calls timed apart (0 GameAnalytics'
// design event, 1 the engine's custom event), into an outbox with no channel.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "bench/support/BenchDataDir.h"
#include "bench/support/Series.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/device/Application.h"
#include "engine/log/LogCapture.h"
#include "engine/net/WebRequestPump.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "framework/analytics/KesAnalyticsController.h"
#include "framework/analytics/SdkClients.h"
#include "framework/runtime/InternetConnectionController.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmConfig.h"
#include "sdk/appsflyer/AppsFlyerChannel.h"
#include "sdk/appsflyer/AppsFlyerClient.h"
#include "sdk/engineanalytics/EngineAnalyticsChannel.h"
#include "sdk/engineanalytics/EngineAnalyticsClient.h"
#include "sdk/facebook/FacebookChannel.h"
#include "sdk/facebook/FacebookClient.h"
#include "sdk/gameanalytics/GameAnalyticsChannel.h"
#include "sdk/gameanalytics/GameAnalyticsClient.h"
#include "sdk/outbox/Outbox.h"
#include "tools/gm-service/GmService.h"
#include "tools/vendor-service/VendorEndpoints.h"
#include "tools/vendor-service/VendorService.h"

namespace {

using ReportClock = std::chrono::steady_clock;

constexpr int32_t ReportGameId = 1001;
constexpr const char* ReportSecretKey = "bench-secret-key";

double ReportLoad1() {
  std::ifstream in("/proc/loadavg");
  double load = 0;
  in >> load;
  return load;
}

sdk::SdkSettings ReportSettings(const std::string& url) {
  const auto config = tools::VendorServiceConfig::Defaults();
  sdk::SdkSettings settings;
  settings.gameAnalytics = {url, config.gameKey, config.secretKey};
  settings.engineAnalytics = {url, config.projectId, config.environment};
  settings.facebook = {url, config.facebookAppId, config.accessToken};
  settings.appsFlyer = {url, url, config.appsFlyerAppId, config.devKey};
  return settings;
}

std::unique_ptr<sdk::Channel> ReportChannel(int index, const sdk::SdkSettings& settings) {
  switch (index) {
    case 0:
      return std::make_unique<sdk::GameAnalyticsChannel>(settings.gameAnalytics, "linux 6.1.0");
    case 1:
      return std::make_unique<sdk::EngineAnalyticsChannel>(settings.engineAnalytics);
    case 2:
      return std::make_unique<sdk::FacebookChannel>(settings.facebook);
    default:
      return std::make_unique<sdk::AppsFlyerChannel>(settings.appsFlyer);
  }
}

// Preferences, the engine on the real clock and the vendor stand-in; logs kept off stderr.
class ReportWorld {
 public:
  ReportWorld() {
    if (_dir.path().empty())
      throw std::runtime_error("ReportBench: no scratch folder");
    _engine = std::make_unique<engine::Engine>(std::make_unique<engine::RealClock>());
    engine::Application::SetPersistentDataPath(_dir.path());
    engine::PlayerPrefs::Open(_dir.path() + "/prefs.sqlite");
    _vendor = std::make_unique<tools::VendorService>(tools::VendorServiceConfig::Defaults(),
                                                     _dir.path() + "/vendor.sqlite");
    if (!_vendor->Start())
      throw std::runtime_error("ReportBench: the vendor stand-in did not start");
  }
  ~ReportWorld() {
    framework::SdkClients::ResetStaticState();
    framework::KesGm::ResetStaticState();
    framework::InternetConnectionController::SetReachabilitySource({});
    _gm.reset();
    _vendor.reset();
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath("");
    _engine.reset();
  }
  ReportWorld(const ReportWorld&) = delete;
  ReportWorld& operator=(const ReportWorld&) = delete;

  // The backend client initialized against the local GM service.
  bool StartBackend() {
    framework::KesGm::ResetStaticState();
    framework::InternetConnectionController::SetReachabilitySource(
        [] { return engine::NetworkReachability::ReachableViaLocalAreaNetwork; });
    _gm = std::make_unique<tools::GmService>(
        tools::GmServiceConfig::ForGame(ReportGameId, ReportSecretKey), _dir.path() + "/gm.sqlite");
    if (!_gm->Start())
      return false;
    framework::KesGm::SetKesGmTrackerUrl(_gm->BaseUrl());
    framework::KesGm::Create(framework::KesGmGameSettings());
    framework::KesGm::Initialize(
        std::make_unique<framework::KesGmConfig>(ReportGameId, ReportSecretKey));
    const auto end = ReportClock::now() + std::chrono::seconds(10);
    while (!framework::KesGm::IsInitialized() && ReportClock::now() < end) {
      engine::WebRequestPump::ForCurrentEngine().WaitForActivity(5);
      _engine->loop().Step();
    }
    return framework::KesGm::IsInitialized();
  }
  void Frame() { _engine->loop().Step(); }

  std::string dataDir() const { return _dir.path() + "/data"; }
  std::string url() const { return _vendor->BaseUrl(); }
  nlohmann::json Held() const { return _vendor->Held(); }

 private:
  engine::LogCapture _log{true};
  sc::bench::BenchDataDir _dir{"reportbench"};
  std::unique_ptr<engine::Engine> _engine;
  std::unique_ptr<tools::VendorService> _vendor;
  std::unique_ptr<tools::GmService> _gm;
};

void BM_ReportOnFrame(benchmark::State& state) {
  ReportWorld world;
  if (!world.StartBackend()) {
    state.SkipWithError("the backend client did not initialize");
    return;
  }
  sdk::Outbox::Options options;
  options.dataDir = world.dataDir();
  options.frameThread = std::this_thread::get_id();
  // Reports come far faster than a game's: with the bounds on, the worker would spend itself
  // evicting and the queue would refuse; this run measures the frame's side only.
  options.maxRows = 1 << 30;
  options.maxBytes = int64_t(1) << 40;
  sdk::Outbox outbox(std::move(options));
  const sdk::SdkSettings settings = ReportSettings(world.url());
  for (int i = 0; i < 4; ++i)
    outbox.AddChannel(ReportChannel(i, settings));
  sdk::GameAnalyticsClient ga(outbox, sdk::GameAnalyticsDevice::Current());
  sdk::EngineAnalyticsClient ea(outbox);
  sdk::FacebookClient fb(outbox, settings.facebook);
  sdk::AppsFlyerClient af(outbox, settings.appsFlyer, "linux 6.1.0");
  framework::SdkClients::Install({&ga, &ea, &fb, &af});
  engine::GameObject::Create("Analytics").AddComponent<framework::KesAnalyticsController>();
  world.Frame();
  if (!ga.IsInitialized()) {
    state.SkipWithError("the GameAnalytics client did not start its session");
    return;
  }

  const std::optional<sdk::EventParams> params = sdk::EventParams{
      {"item", std::string("sword")}, {"price", int64_t(120)}, {"currency", std::string("coins")}};
  const int64_t queuedBefore = outbox.Stats().queued;
  sc::bench::Series ns;
  sc::bench::Series afterPause;  // the first report after each pause wakes the outbox's worker
  int i = 0;
  for (auto _ : state) {
    const auto start = ReportClock::now();
    framework::KesAnalyticsController::Report("Shop", std::nullopt, params);
    const auto took = ReportClock::now() - start;
    const double spent = std::chrono::duration<double, std::nano>(took).count();
    ns.Add(spent);
    if (i % 20 == 0)
      afterPause.Add(spent);
    state.SetIterationTime(spent * 1e-9);
    if (++i % 20 == 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      state.ResumeTiming();
    }
  }
  outbox.Shutdown(std::chrono::seconds(5));
  const auto stats = outbox.Stats();
  framework::SdkClients::ResetStaticState();
  state.counters["p50_ns"] = ns.Percentile(0.50);
  state.counters["p99_ns"] = ns.Percentile(0.99);
  state.counters["max_ns"] = ns.Max();
  state.counters["after_pause_p50_ns"] = afterPause.Percentile(0.50);
  state.counters["events"] = double(stats.queued - queuedBefore);
  state.counters["refused"] = double(stats.refused);
  state.counters["frame_thread_store_calls"] = double(stats.frameThreadStoreCalls);
  state.counters["load_1min"] = ReportLoad1();
  if (stats.frameThreadStoreCalls != 0)
    state.SkipWithError("the frame thread reached the store");
  state.counters["reports"] = double(i);
  if (stats.queued - queuedBefore != 2 * int64_t(i))
    state.SkipWithError("a report did not reach both clients' queues");
}
BENCHMARK(BM_ReportOnFrame)->UseManualTime()->Iterations(50000);

// One client call alone, as a report makes it: 0 the GameAnalytics design event, 1 the custom
// event; the outbox has no channel. Same counters as BM_ReportOnFrame.
void BM_ClientCallOnFrame(benchmark::State& state) {
  ReportWorld world;
  sdk::Outbox::Options options;
  options.dataDir = world.dataDir();
  options.frameThread = std::this_thread::get_id();
  options.maxRows = 1 << 30;
  options.maxBytes = int64_t(1) << 40;
  sdk::Outbox outbox(std::move(options));
  sdk::GameAnalyticsClient ga(outbox, sdk::GameAnalyticsDevice::Current());
  sdk::EngineAnalyticsClient ea(outbox);
  ga.Initialize();
  const sdk::EventParams params = {
      {"item", std::string("sword")}, {"price", int64_t(120)}, {"currency", std::string("coins")}};
  const bool design = state.range(0) == 0;
  sc::bench::Series ns;
  int i = 0;
  for (auto _ : state) {
    const auto start = ReportClock::now();
    if (design)
      ga.NewDesignEvent("Shop:item_sword:price_120:currency_coins");
    else
      ea.CustomData("Shop", params);
    const double spent =
        std::chrono::duration<double, std::nano>(ReportClock::now() - start).count();
    ns.Add(spent);
    state.SetIterationTime(spent * 1e-9);
    if (++i % 20 == 0) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(200));
      state.ResumeTiming();
    }
  }
  outbox.Shutdown(std::chrono::seconds(5));
  const auto stats = outbox.Stats();
  state.counters["p50_ns"] = ns.Percentile(0.50);
  state.counters["p99_ns"] = ns.Percentile(0.99);
  state.counters["frame_thread_store_calls"] = double(stats.frameThreadStoreCalls);
  if (stats.frameThreadStoreCalls != 0)
    state.SkipWithError("the frame thread reached the store");
}
BENCHMARK(BM_ClientCallOnFrame)
    ->ArgName("client")
    ->DenseRange(0, 1)
    ->UseManualTime()
    ->Iterations(50000);

// Queues `count` events on channel `index` through its real client.
void ReportQueueThrough(int index, int count, sdk::EventQueue& queue,
                        const sdk::SdkSettings& settings) {
  if (index == 0) {
    sdk::GameAnalyticsClient ga(queue,
                                sdk::GameAnalyticsDevice{"linux 6.1.0", "LENOVO", "20XW", "1.0.0"});
    ga.Initialize();
    for (int i = 0; i < count - 2; ++i)
      ga.NewDesignEvent("Shop:item_" + std::to_string(i % 500));
    ga.EndSession();
  } else if (index == 1) {
    sdk::EngineAnalyticsClient ea(queue);
    for (int i = 0; i < count; ++i)
      ea.CustomData("Shop", {{"item", std::string("sword")}, {"price", int64_t(i)}});
  } else if (index == 2) {
    sdk::FacebookClient fb(queue, settings.facebook);
    for (int i = 0; i < count; ++i)
      fb.LogAppEvent("Shop", std::nullopt, {{"item", std::string("sword")}, {"price", int64_t(i)}});
  } else {
    sdk::AppsFlyerClient af(queue, settings.appsFlyer, "linux 6.1.0");
    for (int i = 0; i < count; ++i)
      af.SendEvent("Shop", sdk::StringParams{{"item", "sword"}, {"price", std::to_string(i)}});
  }
}

void BM_DeliverToStandIn(benchmark::State& state) {
  static const char* const channels[] = {"gameanalytics", "engineanalytics", "facebook",
                                         "appsflyer"};
  static const std::string_view endpoints[] = {
      tools::VendorEndpoints::GameAnalyticsEvents, tools::VendorEndpoints::EngineAnalyticsCollect,
      tools::VendorEndpoints::FacebookActivities, tools::VendorEndpoints::AppsFlyerInAppEvent};
  const int index = int(state.range(0));
  const int count = index == 3 ? 2000 : 10000;
  for (auto _ : state) {
    ReportWorld world;
    sdk::Outbox::Options options;
    options.dataDir = world.dataDir();
    options.maxRows = 1 << 30;
    options.maxBytes = int64_t(1) << 40;
    sdk::Outbox outbox(std::move(options));
    const sdk::SdkSettings settings = ReportSettings(world.url());
    ReportQueueThrough(index, count, outbox, settings);
    const auto commitEnd = ReportClock::now() + std::chrono::seconds(30);
    while (outbox.Stats().durable < count && ReportClock::now() < commitEnd)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = ReportClock::now();
    outbox.AddChannel(ReportChannel(index, settings));
    while (outbox.Stats().delivered < count &&
           ReportClock::now() - start < std::chrono::seconds(120))
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const double seconds = std::chrono::duration<double>(ReportClock::now() - start).count();
    state.SetIterationTime(seconds);
    const auto delivered = outbox.Stats().delivered;
    const nlohmann::json held = world.Held();
    state.counters["events_per_s"] = double(delivered) / seconds;
    state.counters["calls"] = double(held["requests"].value(std::string(endpoints[index]), 0));
    state.counters["held"] = double(held[channels[index]].size());
    state.counters["load_1min"] = ReportLoad1();
    if (delivered < count)
      state.SkipWithError("not every event was delivered within 120 s");
  }
}
BENCHMARK(BM_DeliverToStandIn)
    ->ArgName("channel")
    ->DenseRange(0, 3)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
