// The events' text is written without a JSON tree; these pin it to the bytes the tree of the same
// fields dumps to, which is what the collector has always been sent.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "sdk/gameanalytics/GameAnalyticsClient.h"
#include "tests/sdk/support/MemoryEventQueue.h"
#include "tests/support/TempDir.h"

namespace {

using engine::PlayerPrefs;
using sdk::GameAnalyticsClient;
using GaPinTree = nlohmann::ordered_json;

GaPinTree GaPinAnnotations(const GameAnalyticsClient& client,
                           const sdk::GameAnalyticsDevice& device, int64_t nowMs) {
  GaPinTree event;
  event["v"] = 2;
  event["user_id"] = client.UserId();
  event["client_ts"] = nowMs / 1000;
  event["sdk_version"] = "rest api v2";
  event["os_version"] = device.osVersion;
  event["manufacturer"] = device.manufacturer;
  event["device"] = device.device;
  event["platform"] = "linux";
  event["session_id"] = client.SessionId();
  event["session_num"] = client.SessionNum();
  if (!device.build.empty())
    event["build"] = device.build;
  return event;
}

struct GaPinCase {
  const char* what;
  std::string customId;
  sdk::GameAnalyticsDevice device;
  std::string eventId;
  std::optional<double> value;
};

void PrintTo(const GaPinCase& c, std::ostream* os) {
  *os << c.what;
}

class GameAnalyticsPayloadTest : public ::testing::TestWithParam<GaPinCase> {
 protected:
  void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.file("prefs.db"))); }
  void TearDown() override { PlayerPrefs::Close(); }

  sc::test::TempDir dir;
  sc::test::MemoryEventQueue queue;
  int64_t nowMs = 1798718400250;
};

TEST_P(GameAnalyticsPayloadTest, EveryEventIsTheBytesOfItsJsonTree) {
  const GaPinCase& c = GetParam();
  GameAnalyticsClient client(queue, c.device, [this] { return nowMs; });
  if (!c.customId.empty())
    client.SetCustomId(c.customId);
  client.Initialize();
  const int64_t startMs = nowMs;
  nowMs += 61999;
  ASSERT_TRUE(client.NewDesignEvent(c.eventId, c.value));
  nowMs += 5000;
  client.EndSession();
  ASSERT_EQ(queue.queued().size(), 3u);

  GaPinTree user = GaPinAnnotations(client, c.device, startMs);
  user["category"] = "user";
  GaPinTree design = GaPinAnnotations(client, c.device, startMs + 61999);
  design["category"] = "design";
  design["event_id"] = c.eventId;
  if (c.value)
    design["value"] = *c.value;
  GaPinTree end = GaPinAnnotations(client, c.device, nowMs);
  end["category"] = "session_end";
  end["length"] = (nowMs - startMs) / 1000;
  EXPECT_EQ(queue.queued()[0].event.payload, user.dump()) << c.what;
  EXPECT_EQ(queue.queued()[1].event.payload, design.dump()) << c.what;
  EXPECT_EQ(queue.queued()[2].event.payload, end.dump()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameAnalyticsPayloadTest,
    ::testing::Values(
        GaPinCase{"plain",
                  "123456789",
                  {"linux 6.1.0", "LENOVO", "20XW", "1.0.0"},
                  "Shop:item_sword:price_120:currency_coins",
                  std::nullopt},
        GaPinCase{"generated user, no build",
                  "",
                  {"linux 6.1.0", "LENOVO", "20XW", ""},
                  "FirstOpen",
                  std::nullopt},
        GaPinCase{"whole value", "7", {"linux 6.1.0", "LENOVO", "20XW", "1.0.0"}, "Level:1", 3.0},
        GaPinCase{"short real", "7", {"linux 6.1.0", "LENOVO", "20XW", "1.0.0"}, "Level:2", 0.1},
        GaPinCase{
            "large negative", "7", {"linux 6.1.0", "LENOVO", "20XW", "1.0.0"}, "Level:3", -3.5e20},
        GaPinCase{"escapes",
                  "id \"q\" \\ é",
                  {"linux\t6.1", "Acme\x01", "Böx", "2.0\n"},
                  "tab\there:new\nline",
                  1e-7}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

}  // namespace
