#include "sdk/gameanalytics/GameAnalyticsClient.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "sdk/core/Gzip.h"
#include "sdk/gameanalytics/GameAnalyticsChannel.h"
#include "sdk/gameanalytics/GameAnalyticsEventId.h"
#include "tests/sdk/support/MemoryEventQueue.h"
#include "tests/support/TempDir.h"

namespace {

using engine::PlayerPrefs;
using nlohmann::json;
using sdk::GameAnalyticsClient;

sdk::GameAnalyticsDevice GaClientDevice() {
  return {"linux 6.1.0", "LENOVO", "20XW", "1.0.0"};
}

class GameAnalyticsClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.file("prefs.db"))); }
  void TearDown() override { PlayerPrefs::Close(); }

  std::unique_ptr<GameAnalyticsClient> Client() {
    return std::make_unique<GameAnalyticsClient>(queue, GaClientDevice(), [this] { return nowMs; });
  }
  json Payload(size_t i) const { return json::parse(queue.queued().at(i).event.payload); }

  sc::test::TempDir dir;
  sc::test::MemoryEventQueue queue;
  int64_t nowMs = 1798718400250;
};

TEST_F(GameAnalyticsClientTest, SessionStartQueuesAUserEventWithEveryDefaultAnnotation) {
  auto client = Client();
  client->SetCustomId("123456789");
  client->Initialize();
  ASSERT_TRUE(client->IsInitialized());
  ASSERT_EQ(queue.queued().size(), 1u);
  EXPECT_EQ(queue.queued()[0].channel, "gameanalytics");
  EXPECT_EQ(queue.queued()[0].event.priority, sdk::EventPriority::Critical);
  const json user = Payload(0);
  EXPECT_EQ(user["category"], "user");
  EXPECT_EQ(user["v"], 2);
  EXPECT_EQ(user["user_id"], "123456789");
  EXPECT_EQ(user["client_ts"], 1798718400);
  EXPECT_EQ(user["sdk_version"], "rest api v2");
  EXPECT_EQ(user["os_version"], "linux 6.1.0");
  EXPECT_EQ(user["manufacturer"], "LENOVO");
  EXPECT_EQ(user["device"], "20XW");
  EXPECT_EQ(user["platform"], "linux");
  EXPECT_EQ(user["session_num"], 1);
  EXPECT_EQ(user["build"], "1.0.0");
  const std::regex uuid("^[a-f0-9]{8}-[a-f0-9]{4}-4[a-f0-9]{3}-[89ab][a-f0-9]{3}-[a-f0-9]{12}$");
  EXPECT_TRUE(std::regex_match(user["session_id"].get<std::string>(), uuid));
}

TEST_F(GameAnalyticsClientTest, SessionNumberAndGeneratedUserIdSurviveLaunches) {
  std::string firstUser, firstSession;
  for (int launch = 1; launch <= 3; ++launch) {
    queue.Clear();
    auto client = Client();
    client->Initialize();
    EXPECT_EQ(Payload(0)["session_num"], launch);
    if (launch == 1) {
      firstUser = client->UserId();
      firstSession = client->SessionId();
      EXPECT_FALSE(firstUser.empty());
    } else {
      EXPECT_EQ(client->UserId(), firstUser);
      EXPECT_NE(client->SessionId(), firstSession);
    }
    PlayerPrefs::Close();  // a new process
    ASSERT_TRUE(PlayerPrefs::Open(dir.file("prefs.db")));
  }
  EXPECT_EQ(PlayerPrefs::GetInt(GameAnalyticsClient::SessionNumKey), 3);
}

TEST_F(GameAnalyticsClientTest, SessionEndCarriesItsLengthAndDesignEventsTheirId) {
  auto client = Client();
  client->Initialize();
  nowMs += 5000;
  EXPECT_TRUE(client->NewDesignEvent("Shop:item_hat:price_5"));
  EXPECT_TRUE(client->NewDesignEvent("Score", 12.5));
  nowMs += 90000;
  client->EndSession();
  EXPECT_FALSE(client->IsInitialized());
  ASSERT_EQ(queue.queued().size(), 4u);
  EXPECT_EQ(Payload(1)["category"], "design");
  EXPECT_EQ(Payload(1)["event_id"], "Shop:item_hat:price_5");
  EXPECT_FALSE(Payload(1).contains("value"));
  EXPECT_EQ(Payload(1)["client_ts"], 1798718405);
  EXPECT_EQ(queue.queued()[1].event.priority, sdk::EventPriority::Normal);
  EXPECT_EQ(Payload(2)["value"], 12.5);
  EXPECT_EQ(Payload(3)["category"], "session_end");
  EXPECT_EQ(Payload(3)["length"], 95);
  EXPECT_EQ(Payload(3)["session_id"], Payload(0)["session_id"]);
  EXPECT_EQ(queue.queued()[3].event.priority, sdk::EventPriority::Critical);
}

TEST_F(GameAnalyticsClientTest, EventIdsTheCollectorWouldRefuseAreRefusedBeforeQueueing) {
  struct Row {
    std::string id;
    const char* problem;  // nullptr: accepted
  };
  const Row rows[] = {
      {"FirstOpen", nullptr},
      {"Shop:item_hat:price_5", nullptr},
      {"a:b:c:d:e", nullptr},
      {"Level (1)!? -_.x", nullptr},
      {std::string(64, 'x'), nullptr},
      {std::string(64, 'x') + ":" + std::string(64, 'y'), nullptr},
      {"", "the id is empty"},
      {"a:b:c:d:e:f", "more than 5 parts"},
      {std::string(65, 'x'), "part 1 is longer than 64 characters"},
      {"ok:" + std::string(65, 'y'), "part 2 is longer than 64 characters"},
      {"a::b", "part 2 is empty"},
      {"trailing:", "part 2 is empty"},
      {":leading", "part 1 is empty"},
      {"ATTCustomOverlay:Result_Yes/No", "part 2 holds a character"},
      {"price_$5", "part 1 holds a character"},
      {"caf\xc3\xa9", "part 1 holds a character"},
      {"a,b", "part 1 holds a character"},
  };
  auto client = Client();
  client->Initialize();
  for (const Row& row : rows) {
    queue.Clear();
    engine::LogCapture log;
    const bool accepted = client->NewDesignEvent(row.id);
    const auto problem = sdk::GameAnalyticsEventId::Problem(row.id);
    EXPECT_EQ(accepted, row.problem == nullptr) << row.id;
    EXPECT_EQ(queue.queued().size(), accepted ? 1u : 0u) << row.id;
    if (row.problem) {
      ASSERT_TRUE(problem) << row.id;
      EXPECT_EQ(problem->rfind(row.problem, 0), 0u) << *problem;
      ASSERT_EQ(log.Texts(engine::LogType::Warning).size(), 1u) << row.id;
      EXPECT_TRUE(log.Contains("\"" + row.id + "\"")) << row.id;
    } else {
      EXPECT_FALSE(problem) << *problem;
      EXPECT_TRUE(log.lines().empty()) << row.id;
    }
  }
}

TEST_F(GameAnalyticsClientTest, WhatThisMachineSendsMeetsTheCollectorsAnnotationRules) {
  GameAnalyticsClient client(queue, sdk::GameAnalyticsDevice::Current());
  client.Initialize();
  ASSERT_TRUE(client.NewDesignEvent("FirstOpen"));
  client.EndSession();
  sdk::GameAnalyticsChannel channel({"http://127.0.0.1:9", "key", "secret"},
                                    sdk::GameAnalyticsDevice::Current().osVersion);
  const auto events = queue.Events();
  const auto init = channel.Next(events, engine::Time::UtcNowMilliseconds());
  ASSERT_TRUE(init);
  channel.Answer(*init, {200, R"({"enabled":true,"server_ts":1798718400})", "", {}}, {});
  const auto call = channel.Next(events, engine::Time::UtcNowMilliseconds());
  ASSERT_TRUE(call);
  const json body = json::parse(*sdk::Gzip::Decompress(call->http.body, 1 << 20));
  ASSERT_EQ(body.size(), 3u);
  const std::regex ts("^[0-9]{10,11}$");
  const std::regex os("^linux [0-9]{0,5}(\\.[0-9]{0,5}){0,2}$");
  const std::regex session("^[a-f0-9]{8}-[a-f0-9]{4}-[a-f0-9]{4}-[a-f0-9]{4}-[a-f0-9]{12}$");
  for (const json& event : body) {
    EXPECT_EQ(event["v"], 2);
    EXPECT_TRUE(std::regex_match(std::to_string(event["client_ts"].get<int64_t>()), ts));
    EXPECT_EQ(event["sdk_version"], "rest api v2");
    EXPECT_TRUE(std::regex_match(event["os_version"].get<std::string>(), os)) << event;
    EXPECT_LE(event["manufacturer"].get<std::string>().size(), 64u);
    EXPECT_FALSE(event["manufacturer"].get<std::string>().empty());
    EXPECT_LE(event["device"].get<std::string>().size(), 64u);
    EXPECT_FALSE(event["device"].get<std::string>().empty());
    EXPECT_EQ(event["platform"], "linux");
    EXPECT_TRUE(std::regex_match(event["session_id"].get<std::string>(), session));
    EXPECT_GE(event["session_num"].get<int>(), 1);
    EXPECT_LE(event["build"].get<std::string>().size(), 32u);
    EXPECT_TRUE(event["event_uuid"].is_string());
  }
}

TEST_F(GameAnalyticsClientTest, DesignEventsOutsideASessionAreRefusedWithAWarning) {
  auto client = Client();
  engine::LogCapture log;
  EXPECT_FALSE(client->NewDesignEvent("FirstOpen"));
  EXPECT_TRUE(log.Contains("\"FirstOpen\""));
  EXPECT_TRUE(queue.queued().empty());
}

}  // namespace
