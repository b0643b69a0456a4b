#pragma once
// VendorLoopTest: the four real clients queueing into a real Outbox whose real channels send to
// the real vendor stand-in, in process on a loopback port the OS chose. The outbox runs without a
// thread on a manual clock, so back-off and Retry-After take no real time; the stand-in is read
// back through GET /_held as any outside observer would.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteStatement.h"
#include "sdk/appsflyer/AppsFlyerChannel.h"
#include "sdk/appsflyer/AppsFlyerClient.h"
#include "sdk/engineanalytics/EngineAnalyticsChannel.h"
#include "sdk/engineanalytics/EngineAnalyticsClient.h"
#include "sdk/facebook/FacebookChannel.h"
#include "sdk/facebook/FacebookClient.h"
#include "sdk/gameanalytics/GameAnalyticsChannel.h"
#include "sdk/gameanalytics/GameAnalyticsClient.h"
#include "sdk/outbox/Outbox.h"
#include "sdk/outbox/OutboxStore.h"
#include "tests/support/TempDir.h"
#include "tools/vendor-service/VendorEndpoints.h"
#include "tools/vendor-service/VendorService.h"

namespace sc::test {

// The four channels in one order, with the field each carries its outbox UUID in.
struct LoopChannel {
  const char* name;
  const char* uuidField;
};
inline constexpr LoopChannel LoopChannels[] = {{"gameanalytics", "event_uuid"},
                                               {"engineanalytics", "eventUUID"},
                                               {"facebook", "_event_uuid"},
                                               {"appsflyer", "af_customer_event_id"}};

// One event as it was queued.
struct LoopQueued {
  std::string channel;
  std::string uuid;
  sdk::EventPriority priority = sdk::EventPriority::Normal;
  size_t bytes = 0;
};

// The clients' queue: hands every event to the outbox of the moment (one outbox may replace
// another) and notes its UUID; `priority` overrides what the client asked for.
class LoopQueue final : public sdk::EventQueue {
 public:
  std::string Queue(std::string_view channel, std::string payload,
                    sdk::EventPriority priority) override {
    if (!target)
      return {};
    const sdk::EventPriority used = this->priority.value_or(priority);
    const size_t bytes = payload.size();
    std::string uuid = target->Queue(channel, std::move(payload), used);
    if (!uuid.empty())
      queued.push_back({std::string(channel), uuid, used, bytes});
    return uuid;
  }
  std::vector<std::string> Uuids(const std::string& channel) const {
    std::vector<std::string> uuids;
    for (const LoopQueued& event : queued)
      if (event.channel == channel)
        uuids.push_back(event.uuid);
    return uuids;
  }

  sdk::EventQueue* target = nullptr;
  std::optional<sdk::EventPriority> priority;
  std::vector<LoopQueued> queued;
};

// A real channel whose calls give up after `seconds` (the vendors' own time-outs are 20 s; a
// test of a delay past the time-out should not wait that long).
class LoopTimedChannel final : public sdk::Channel {
 public:
  LoopTimedChannel(std::unique_ptr<sdk::Channel> inner, int seconds)
      : _inner(std::move(inner)), _seconds(seconds) {}
  std::string_view Name() const override { return _inner->Name(); }
  double FlushInterval() const override { return _inner->FlushInterval(); }
  size_t FlushCount() const override { return _inner->FlushCount(); }
  size_t MaxEvents() const override { return _inner->MaxEvents(); }
  std::optional<sdk::ChannelCall> Next(std::span<const sdk::OutboxEvent> waiting,
                                       int64_t nowUnixMs) override {
    auto call = _inner->Next(waiting, nowUnixMs);
    if (call && _seconds > 0)
      call->http.timeoutSeconds = _seconds;
    return call;
  }
  sdk::CallOutcome Answer(const sdk::ChannelCall& call, const sdk::HttpAnswer& answer,
                          std::span<const sdk::OutboxEvent> carried) override {
    return _inner->Answer(call, answer, carried);
  }

 private:
  std::unique_ptr<sdk::Channel> _inner;
  int _seconds;
};

// What the stand-in says it holds for one channel.
struct LoopHeld {
  std::vector<std::string> uuids;  // in arrival order
  int64_t received = 0;
  int64_t duplicates = 0;
  int64_t requests = 0;  // to the channel's event endpoint
};

class VendorLoopTest : public ::testing::Test {
 protected:
  static constexpr int64_t ClientStartMs = 1798718400000;  // 2026-12-31T12:00:00Z

  void SetUp() override {
    ASSERT_TRUE(engine::PlayerPrefs::Open(dir.file("prefs.sqlite")));
    ASSERT_TRUE(StartService());
  }
  void TearDown() override {
    DropClients();
    outbox.reset();
    service.reset();
    engine::PlayerPrefs::Close();
  }

  // The stand-in on its first port (0: any), over the same database every time.
  bool StartService() {
    service = std::make_unique<tools::VendorService>(tools::VendorServiceConfig::Defaults(),
                                                     dir.file("vendor.sqlite"));
    if (!service->Start(port))
      return false;
    port = service->port();
    return true;
  }
  void StopService() { service.reset(); }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port); }

  sdk::SdkSettings Settings(bool wrongKeys = false) const {
    const auto config = tools::VendorServiceConfig::Defaults();
    sdk::SdkSettings settings;
    settings.gameAnalytics = {url(), config.gameKey,
                              wrongKeys ? "not-the-secret" : config.secretKey};
    settings.engineAnalytics = {url(), config.projectId,
                                wrongKeys ? "no-such-environment" : config.environment};
    settings.facebook = {url(), config.facebookAppId,
                         wrongKeys ? "not-the-token" : config.accessToken};
    settings.appsFlyer = {url(), url(), config.appsFlyerAppId,
                          wrongKeys ? "not-the-key" : config.devKey};
    return settings;
  }

  sdk::Outbox::Options Manual() {
    sdk::Outbox::Options options;
    options.dataDir = dir.file("data");
    options.ownThread = false;
    options.clock = &clock;
    options.commitDelay = std::chrono::milliseconds(0);
    return options;
  }
  // A new outbox on the data folder with the four channels; `callSeconds` > 0 shortens calls.
  void OpenOutbox(const sdk::SdkSettings& settings, int callSeconds = 0,
                  sdk::Outbox::Options options = {}) {
    if (options.dataDir.empty())
      options = Manual();
    queue.target = nullptr;
    outbox.reset();
    outbox = std::make_unique<sdk::Outbox>(std::move(options));
    auto add = [&](std::unique_ptr<sdk::Channel> channel) {
      outbox->AddChannel(std::make_unique<LoopTimedChannel>(std::move(channel), callSeconds));
    };
    add(std::make_unique<sdk::GameAnalyticsChannel>(settings.gameAnalytics, "linux 6.1.0"));
    add(std::make_unique<sdk::EngineAnalyticsChannel>(settings.engineAnalytics));
    add(std::make_unique<sdk::FacebookChannel>(settings.facebook));
    add(std::make_unique<sdk::AppsFlyerChannel>(settings.appsFlyer));
    queue.target = outbox.get();
  }
  void CloseOutbox() {
    queue.target = nullptr;
    outbox.reset();
  }

  // The clients of one launch, queueing through `queue` on the client clock.
  void MakeClients() {
    const auto now = [this] { return clientNowMs; };
    const sdk::SdkSettings settings = Settings();
    ga = std::make_unique<sdk::GameAnalyticsClient>(
        queue, sdk::GameAnalyticsDevice{"linux 6.1.0", "LENOVO", "20XW", "1.3.0"}, now);
    ea = std::make_unique<sdk::EngineAnalyticsClient>(queue, now);
    fb = std::make_unique<sdk::FacebookClient>(queue, settings.facebook, now);
    af = std::make_unique<sdk::AppsFlyerClient>(queue, settings.appsFlyer, "linux 6.1.0", now);
  }
  void DropClients() {
    ga.reset();
    ea.reset();
    fb.reset();
    af.reset();
  }

  // `count` events on each channel through its client: a GameAnalytics session (user, design
  // events, session_end), custom events, Facebook's activation and app events, AppsFlyer events.
  void QueueEach(int count) {
    if (!ga)
      MakeClients();
    ga->Initialize();
    for (int i = 0; i < count - 2; ++i)
      ga->NewDesignEvent("Shop:item_" + std::to_string(i));
    ga->EndSession();
    for (int i = 0; i < count; ++i)
      ea->CustomData("levelComplete", {{"level", int64_t(i)}, {"shop", std::string("Shop")}});
    fb->ActivateApp();
    for (int i = 0; i < count - 1; ++i)
      fb->LogAppEvent("level_done", std::nullopt, {{"level", int64_t(i)}});
    for (int i = 0; i < count; ++i)
      af->SendEvent("level_achieved", sdk::StringParams{{"level", std::to_string(i)}});
  }

  // Runs the worker, moving the manual clock on a second at a time, until `done` or `maxSeconds`.
  bool DriveUntil(const std::function<bool()>& done, int maxSeconds = 700) {
    for (int s = 0; s <= maxSeconds; ++s) {
      if (!outbox->RunUntilIdle(std::chrono::seconds(30)))
        return false;
      if (done())
        return true;
      clock.Advance(1000);
    }
    return false;
  }
  bool DeliverAll(int maxSeconds = 700) {
    return DriveUntil([this] { return outbox->Stats().rows == 0; }, maxSeconds);
  }

  // GET /_held, as an outside observer reads it.
  nlohmann::json HeldJson() {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(std::chrono::seconds(30));
    const auto answer = client.Get("/_held");
    if (!answer || answer->status != 200)
      return nlohmann::json::object();
    return nlohmann::json::parse(answer->body, nullptr, false);
  }
  std::map<std::string, LoopHeld> Held() {
    static const std::map<std::string, std::string_view> eventEndpoints = {
        {"gameanalytics", tools::VendorEndpoints::GameAnalyticsEvents},
        {"engineanalytics", tools::VendorEndpoints::EngineAnalyticsCollect},
        {"facebook", tools::VendorEndpoints::FacebookActivities},
        {"appsflyer", tools::VendorEndpoints::AppsFlyerInAppEvent}};
    const nlohmann::json json = HeldJson();
    std::map<std::string, LoopHeld> held;
    for (const LoopChannel& channel : LoopChannels) {
      LoopHeld& h = held[channel.name];
      if (!json.is_object())
        continue;
      for (const auto& event : json.value(channel.name, nlohmann::json::array()))
        h.uuids.push_back(event.value(channel.uuidField, ""));
      h.received = json["received"].value(channel.name, int64_t(0));
      h.duplicates = json["duplicates"].value(channel.name, int64_t(0));
      h.requests = json["requests"].value(std::string(eventEndpoints.at(channel.name)), int64_t(0));
    }
    return held;
  }

  std::string OutboxFile() const {
    return (std::filesystem::path(dir.file("data")) / sdk::OutboxStore::FileName).string();
  }
  // The UUIDs of a table of the outbox file, read with a connection of the test's own.
  std::set<std::string> FileUuids(const std::string& table, const std::string& channel) const {
    std::set<std::string> uuids;
    engine::SqliteDatabase::OpenError error;
    auto db = engine::SqliteDatabase::Open(OutboxFile(), SQLITE_OPEN_READONLY, error);
    if (!db)
      return uuids;
    engine::SqliteStatement select(db->handle(),
                                   "SELECT uuid FROM " + table + " WHERE channel = ?1");
    select.Bind(1, channel);
    while (select.Step() == SQLITE_ROW)
      uuids.insert(select.ColumnText(0));
    return uuids;
  }
  static std::set<std::string> AsSet(const std::vector<std::string>& uuids) {
    return {uuids.begin(), uuids.end()};
  }

  TempDir dir;
  int port = 0;
  std::unique_ptr<tools::VendorService> service;
  sdk::ManualOutboxClock clock;
  LoopQueue queue;
  std::unique_ptr<sdk::Outbox> outbox;
  int64_t clientNowMs = ClientStartMs;
  std::unique_ptr<sdk::GameAnalyticsClient> ga;
  std::unique_ptr<sdk::EngineAnalyticsClient> ea;
  std::unique_ptr<sdk::FacebookClient> fb;
  std::unique_ptr<sdk::AppsFlyerClient> af;
  engine::LogCapture log;
};

}  // namespace sc::test
