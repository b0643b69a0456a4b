#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/engineanalytics/EngineAnalyticsChannel.h"
#include "sdk/engineanalytics/EngineAnalyticsClient.h"
#include "tests/sdk/support/MemoryEventQueue.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using sdk::CallOutcome;
using sdk::EngineAnalyticsChannel;
using sdk::EngineAnalyticsClient;
using Kind = CallOutcome::Kind;

constexpr int64_t kEaNowMs = 1798718400250;  // 2026-12-31 12:00:00.250 UTC

sdk::SdkSettings::EngineAnalytics EaKeys() {
  return {"http://127.0.0.1:9", "proj-1", "production"};
}

class EngineAnalyticsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(opened); }
  void TearDown() override { engine::PlayerPrefs::Close(); }

  sc::test::TempDir dir;
  sc::test::MemoryEventQueue queue;
  const bool opened = engine::PlayerPrefs::Open(dir.file("prefs.db"));  // before the client
  EngineAnalyticsClient client{queue, [] { return kEaNowMs; }};
};

TEST_F(EngineAnalyticsTest, CustomEventsTravelWithTheirUuidParametersInOrder) {
  ASSERT_TRUE(client.CustomData("ATTCustomOverlay", {{"AbTestId", int64_t(3)},
                                                     {"Result", std::string("Yes")},
                                                     {"AtStart", true},
                                                     {"Ratio", 0.5},
                                                     {"Missing", std::monostate{}}}));
  ASSERT_TRUE(client.CustomData("FirstOpen", {}));
  ASSERT_EQ(queue.queued().size(), 2u);
  EXPECT_EQ(queue.queued()[0].channel, "engineanalytics");

  EngineAnalyticsChannel channel(EaKeys());
  const auto events = queue.Events();
  const auto call = channel.Next(events, kEaNowMs);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->events, 2u);
  EXPECT_EQ(call->http.url,
            "http://127.0.0.1:9/api/analytics/collect/v1/projects/proj-1/environments/production");
  EXPECT_EQ(call->http.headers.at(0).second, "application/json");
  const auto body = nlohmann::ordered_json::parse(call->http.body);
  const auto& first = body["eventList"][0];
  std::vector<std::string> keys;
  for (const auto& [key, value] : first.items())
    keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"eventName", "userID", "sessionID", "eventUUID",
                                            "eventTimestamp", "eventParams"}));
  EXPECT_EQ(first["eventName"], "ATTCustomOverlay");
  EXPECT_EQ(first["userID"], client.UserId());
  EXPECT_EQ(first["sessionID"], client.SessionId());
  EXPECT_EQ(first["eventUUID"], events[0].uuid);
  EXPECT_EQ(first["eventTimestamp"], "2026-12-31 12:00:00.250");
  EXPECT_EQ(first["eventParams"].dump(),
            R"({"AbTestId":3,"Result":"Yes","AtStart":true,"Ratio":0.5})");
  EXPECT_EQ(body["eventList"][1]["eventParams"], json::object());
  EXPECT_EQ(body["eventList"][1]["eventUUID"], events[1].uuid);
}

TEST_F(EngineAnalyticsTest, UserIdIsKeptAcrossLaunchesAndSessionsAreNew) {
  EngineAnalyticsClient later(queue, [] { return kEaNowMs; });
  EXPECT_EQ(later.UserId(), client.UserId());
  EXPECT_NE(later.SessionId(), client.SessionId());
}

TEST_F(EngineAnalyticsTest, BadNamesAndNumbersAreRefusedWithAWarningNamingTheEvent) {
  const std::pair<std::string, sdk::EventParams> rows[] = {
      {"", {}},
      {std::string(101, 'e'), {}},
      {"Score", {{"value", std::numeric_limits<double>::infinity()}}},
  };
  for (const auto& [name, params] : rows) {
    engine::LogCapture log;
    EXPECT_FALSE(client.CustomData(name, params)) << name;
    EXPECT_TRUE(log.Contains("\"" + name + "\"")) << name;
  }
  EXPECT_TRUE(queue.queued().empty());
  EXPECT_TRUE(client.CustomData(std::string(100, 'e'), {}));
}

TEST_F(EngineAnalyticsTest, WithoutKeysNothingIsOfferedButEventsQueue) {
  ASSERT_TRUE(client.CustomData("FirstOpen", {}));
  const auto events = queue.Events();
  for (const auto& keys : {sdk::SdkSettings::EngineAnalytics{},
                           sdk::SdkSettings::EngineAnalytics{"http://127.0.0.1:9", "", "prod"},
                           sdk::SdkSettings::EngineAnalytics{"http://127.0.0.1:9", "p", ""}}) {
    EngineAnalyticsChannel channel(keys);
    EXPECT_FALSE(channel.Next(events, kEaNowMs));
    channel.SetSettings(EaKeys());
    EXPECT_TRUE(channel.Next(events, kEaNowMs));
  }
}

TEST_F(EngineAnalyticsTest, SettingsCannotChangeTheUrlPath) {
  EngineAnalyticsChannel channel({"http://127.0.0.1:9", "../../x", "a/b?c"});
  ASSERT_TRUE(client.CustomData("FirstOpen", {}));
  const auto call = channel.Next(queue.Events(), kEaNowMs);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->http.url,
            "http://127.0.0.1:9/api/analytics/collect/v1/projects/..%2F..%2Fx/environments/"
            "a%2Fb%3Fc");
}

TEST_F(EngineAnalyticsTest, BatchesAreCapped) {
  for (int i = 0; i < 450; ++i)
    ASSERT_TRUE(client.CustomData("Tick", {{"n", int64_t(i)}}));
  EngineAnalyticsChannel channel(EaKeys());
  const auto call = channel.Next(queue.Events(), kEaNowMs);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->events, EngineAnalyticsChannel::MaxBatchEvents);
  EXPECT_EQ(json::parse(call->http.body)["eventList"].size(), call->events);
}

TEST_F(EngineAnalyticsTest, AnswersAreClassified) {
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(client.CustomData("Tick", {}));
  const auto carried = queue.Events();
  struct Row {
    long status;
    std::string body;
    Kind kind;
    std::vector<std::string> invalid;
  };
  const json named = {{"errors",
                       {{{"eventUUID", carried[2].uuid}, {"reason", "bad timestamp"}},
                        {{"eventUUID", carried[0].uuid}, {"reason", "missing field"}},
                        {{"eventUUID", "not-carried"}, {"reason", "missing field"}}}}};
  const Row rows[] = {
      {204, "", Kind::Delivered, {}},
      {200, "", Kind::Delivered, {}},
      {200, "{}", Kind::Delivered, {}},
      {200, "<html><body>Sign in to the network</body></html>", Kind::Retry, {}},
      {400, named.dump(), Kind::Rejected, {carried[2].uuid, carried[0].uuid}},
      {400, R"({"errors":[]})", Kind::Retry, {}},
      {400, "<html>", Kind::Retry, {}},
      {404, "", Kind::Pause, {}},
      {401, "", Kind::Pause, {}},
      {403, "", Kind::Pause, {}},
      {413, "", Kind::Split, {}},
      {429, "", Kind::Retry, {}},
      {502, "", Kind::Retry, {}},
      {0, "", Kind::Retry, {}},
  };
  EngineAnalyticsChannel channel(EaKeys());
  const auto call = channel.Next(carried, kEaNowMs);
  ASSERT_TRUE(call);
  for (const Row& row : rows) {
    const CallOutcome outcome = channel.Answer(*call, {row.status, row.body, "", {}}, carried);
    EXPECT_EQ(outcome.kind, row.kind) << row.status << " " << row.body;
    EXPECT_EQ(outcome.invalid, row.invalid) << row.status << " " << row.body;
  }
}

}  // namespace
