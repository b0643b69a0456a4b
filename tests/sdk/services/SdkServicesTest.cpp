// SdkServices against the vendor stand-in on loopback: the four clients' events reach their
// services through the one outbox, the quit queues the session's end first and sends within its
// bound, a launch without keys keeps its events for a launch with them, and the window's focus
// reaches Facebook's hide-game callback.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/services/SdkServices.h"
#include "tests/support/TempDir.h"
#include "tools/vendor-service/VendorService.h"

namespace sdk {
namespace {

using namespace std::chrono_literals;

int64_t ServicesTestNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

class SdkServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine::PlayerPrefs::Open(_dir.file("prefs.sqlite")));
    _vendor = std::make_unique<tools::VendorService>(tools::VendorServiceConfig::Defaults(),
                                                     _dir.file("vendor.sqlite"));
    ASSERT_TRUE(_vendor->Start());
  }
  void TearDown() override {
    _services.reset();
    _vendor.reset();
    engine::PlayerPrefs::Close();
  }

  // The settings file the game reads, naming the stand-in (or nothing: no keys at all).
  void WriteSettings(bool withKeys) {
    nlohmann::json file = nlohmann::json::object();
    if (withKeys)
      file["sdk"] = tools::VendorServiceConfig::Defaults().SdkSettings(_vendor->BaseUrl());
    std::ofstream(data() / "gm-service.json") << file.dump();
  }
  // A launch: new services over the data folder, recording what became durable.
  SdkServices& Launch(bool withKeys) {
    _services.reset();
    std::filesystem::create_directories(data());
    WriteSettings(withKeys);
    SdkServices::Options options;
    options.dataDir = data().string();
    options.settings = SdkSettings::Load(options.dataDir);
    options.onDurable = [this](const DurableBatch& batch) {
      _durable.insert(_durable.end(), batch.uuids.begin(), batch.uuids.end());
    };
    _services = std::make_unique<SdkServices>(std::move(options));
    return *_services;
  }
  // One event from each client, as a game's first launch makes them.
  static void ReportFromEveryClient(SdkServices& services) {
    services.GameAnalytics().Initialize();
    EXPECT_TRUE(services.GameAnalytics().NewDesignEvent("FirstOpen"));
    EXPECT_TRUE(services.EngineAnalytics().CustomData("FirstOpen", {{"level", int64_t(1)}}));
    EXPECT_TRUE(services.Facebook().LogAppEvent("fb_mobile_level_achieved", std::nullopt, {}));
    EXPECT_TRUE(services.AppsFlyer().SendEvent("FirstSession", StringParams{{"Source", ""}}));
  }

  // How often the stand-in holds each UUID, over every channel.
  std::map<std::string, int> HeldUuids() const {
    static const std::map<std::string, std::string> fields = {
        {"gameanalytics", "event_uuid"},
        {"engineanalytics", "eventUUID"},
        {"facebook", "_event_uuid"},
        {"appsflyer", "af_customer_event_id"}};
    const nlohmann::json held = _vendor->Held();
    std::map<std::string, int> count;
    for (const auto& [channel, field] : fields)
      for (const auto& event : held[channel])
        ++count[event.value(field, std::string())];
    return count;
  }
  std::vector<std::string> Categories() const {
    std::vector<std::string> categories;
    const nlohmann::json held = _vendor->Held();
    for (const auto& event : held["gameanalytics"])
      categories.push_back(event.value("category", std::string()));
    return categories;
  }

  std::string HeldText() const { return _vendor->Held().dump(); }
  tools::VendorService& vendor() { return *_vendor; }
  std::filesystem::path data() const { return _dir.path() / "data"; }
  const std::vector<std::string>& durable() const { return _durable; }

 private:
  sc::test::TempDir _dir;
  engine::Engine _engine{std::make_unique<engine::ManualClock>(1.0 / 60, ServicesTestNowMs())};
  std::unique_ptr<tools::VendorService> _vendor;
  std::unique_ptr<SdkServices> _services;
  std::vector<std::string> _durable;
};

TEST_F(SdkServicesTest, ShutdownQueuesTheSessionEndAndDeliversEveryClientsEventsWithinItsBound) {
  SdkServices& services = Launch(true);
  ReportFromEveryClient(services);

  services.Shutdown(1s);

  EXPECT_TRUE(services.isShutDown());
  EXPECT_EQ(Categories(), (std::vector<std::string>{"user", "design", "session_end"}))
      << HeldText();
  ASSERT_EQ(durable().size(), 6u);
  const std::map<std::string, int> held = HeldUuids();
  for (const std::string& uuid : durable())
    EXPECT_EQ(held.contains(uuid) ? held.at(uuid) : 0, 1) << uuid;
  const OutboxStats stats = services.outbox().Stats();
  EXPECT_EQ(stats.delivered, 6);
  EXPECT_EQ(stats.rows, 0);
  EXPECT_EQ(stats.frameThreadStoreCalls, 0);
  // After the quit nothing more is taken.
  EXPECT_FALSE(services.EngineAnalytics().CustomData("Late", {}));
}

TEST_F(SdkServicesTest, ALaunchWithoutKeysKeepsItsEventsForALaunchWithThem) {
  {
    SdkServices& offline = Launch(false);
    ReportFromEveryClient(offline);
    offline.Shutdown(1s);
    EXPECT_EQ(offline.outbox().Stats().rows, 6);
  }
  const std::vector<std::string> queuedOffline = durable();
  ASSERT_EQ(queuedOffline.size(), 6u);
  EXPECT_TRUE(HeldUuids().empty());

  Launch(true).Shutdown(1s);

  const std::map<std::string, int> held = HeldUuids();
  for (const std::string& uuid : queuedOffline)
    EXPECT_EQ(held.contains(uuid) ? held.at(uuid) : 0, 1) << uuid;
}

// Answers slower than the quit's bound: the calls still open are dropped, their events stay in
// the file and go out with the next launch, each held once however often the stand-in got it.
TEST_F(SdkServicesTest, AQuitOutlastedByItsServicesKeepsWhatWasNotTakenForTheNextLaunch) {
  tools::Fault slow;
  slow.mode = "delay";
  slow.delayMs = 3000;
  vendor().SetFault(slow);
  {
    SdkServices& services = Launch(true);
    ReportFromEveryClient(services);
    services.Shutdown(1s);
    EXPECT_GT(services.outbox().Stats().rows, 0);
  }
  vendor().ClearFault();
  const std::vector<std::string> first = durable();
  ASSERT_EQ(first.size(), 6u);

  SdkServices& next = Launch(true);
  next.Shutdown(1s);

  EXPECT_EQ(next.outbox().Stats().rows, 0);
  const std::map<std::string, int> held = HeldUuids();
  for (const std::string& uuid : first)
    EXPECT_EQ(held.contains(uuid) ? held.at(uuid) : 0, 1) << uuid;
}

TEST_F(SdkServicesTest, WindowFocusReachesFacebooksHideGameCallbackUntilShutdown) {
  SdkServices& services = Launch(true);
  std::vector<bool> shown;
  bool initialized = false;
  services.Facebook().Init([&] { initialized = true; },
                           [&](bool isShown) { shown.push_back(isShown); });
  services.Pump();  // the init's callback comes on the next pump, as the platform's does
  EXPECT_TRUE(initialized);

  services.OnFocusChanged(false);
  services.OnFocusChanged(true);
  services.Shutdown(1s);
  services.OnFocusChanged(false);

  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace sdk
