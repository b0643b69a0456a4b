#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/appsflyer/AppsFlyerChannel.h"
#include "sdk/appsflyer/AppsFlyerClient.h"
#include "sdk/appsflyer/AppsFlyerEventRule.h"
#include "tests/sdk/support/MemoryEventQueue.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using sdk::AppsFlyerChannel;
using sdk::AppsFlyerClient;
using sdk::CallOutcome;
using Kind = CallOutcome::Kind;

constexpr int64_t kAfNowMs = 1798718400250;
constexpr const char* kAfDevKey = "afDevKeySecret123";

sdk::SdkSettings::AppsFlyer AfKeys() {
  return {"http://127.0.0.1:9", "http://127.0.0.1:9", "com.kesgames.shapeclash", kAfDevKey};
}

class AppsFlyerEventTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(opened); }
  void TearDown() override { engine::PlayerPrefs::Close(); }

  sc::test::TempDir dir;
  sc::test::MemoryEventQueue queue;
  const bool opened = engine::PlayerPrefs::Open(dir.file("prefs.db"));  // before the client
  AppsFlyerClient client{queue, AfKeys(), "linux 6.1.0", [] { return kAfNowMs; }};
};

TEST_F(AppsFlyerEventTest, NamesFollowTheInAppEventRuleAndTheGamesOwnPass) {
  struct Row {
    std::string name;
    const char* problem;  // nullptr: accepted
  };
  const Row rows[] = {
      {"level_reached_12", nullptr},
      {"ATTCustomOverlay", nullptr},
      {"ATTNativeOverlay", nullptr},
      {"FirstSession", nullptr},
      {std::string(45, 'n'), nullptr},
      {"AF_upper_is_custom", nullptr},
      {"", "the name is empty"},
      {std::string(46, 'n'), "the name is longer than 45 characters"},
      {"af_purchase", "the af_ prefix is reserved"},
      {"level reached", "the name holds white space"},
      {"tab\there", "the name holds white space"},
      {"=SUM(A1)", "the name starts with ="},
      {"+1", "the name starts with +"},
      {"-1", "the name starts with -"},
      {"\"quoted", "the name starts with \""},
  };
  for (const Row& row : rows) {
    queue.Clear();
    engine::LogCapture log;
    const bool accepted = client.SendEvent(row.name, std::nullopt);
    EXPECT_EQ(accepted, row.problem == nullptr) << row.name;
    EXPECT_EQ(queue.queued().size(), accepted ? 1u : 0u) << row.name;
    const auto problem = sdk::AppsFlyerEventRule::NameProblem(row.name);
    if (row.problem) {
      ASSERT_TRUE(problem) << row.name;
      EXPECT_EQ(problem->rfind(row.problem, 0), 0u) << *problem;
      EXPECT_TRUE(log.Contains("\"" + row.name + "\"")) << row.name;
    } else {
      EXPECT_FALSE(problem) << *problem;
    }
  }
}

TEST_F(AppsFlyerEventTest, TheBodyAsSentMayNotPassOneKilobyte) {
  client.SetCustomerUserId("device-1");
  // The body with an empty value, then padded to exactly the limit and one byte past it.
  ASSERT_TRUE(client.SendEvent("FirstSession", sdk::StringParams{{"Source", ""}}));
  const auto base = queue.Events()[0];
  const size_t baseSize = AppsFlyerChannel::Body(base.payload, base.uuid).size();
  ASSERT_LT(baseSize, 1024u);
  const size_t fits = 1024 - baseSize;
  struct Row {
    size_t length;
    bool accepted;
  };
  for (const Row row : {Row{fits, true}, Row{fits + 1, false}, Row{fits - 1, true}}) {
    queue.Clear();
    engine::LogCapture log;
    EXPECT_EQ(client.SendEvent("FirstSession",
                               sdk::StringParams{{"Source", std::string(row.length, 's')}}),
              row.accepted)
        << row.length;
    if (row.accepted) {
      const auto event = queue.Events().at(0);
      EXPECT_LE(AppsFlyerChannel::Body(event.payload, event.uuid).size(), 1024u);
    } else {
      EXPECT_TRUE(queue.queued().empty());
      EXPECT_TRUE(log.Contains("\"FirstSession\""));
      EXPECT_TRUE(log.Contains("1025 bytes"));
    }
  }
  engine::LogCapture log;
  EXPECT_FALSE(client.SendEvent("Long", sdk::StringParams{{"v", std::string(1001, 'x')}}));
  EXPECT_TRUE(log.Contains("longer than 1000"));
}

TEST_F(AppsFlyerEventTest, OneEventPerCallWithItsUuidAndTheKeyInTheHeader) {
  client.SetCustomerUserId("device-1");
  ASSERT_TRUE(client.SendEvent("ATTNativeOverlay",
                               sdk::StringParams{{"AbTestId", "3"}, {"Result", "Authorized"}}));
  ASSERT_TRUE(client.SendEvent("level_reached_2", std::nullopt));
  const auto events = queue.Events();
  AppsFlyerChannel channel(AfKeys());
  EXPECT_EQ(channel.MaxEvents(), 1u);
  const auto call = channel.Next(events, kAfNowMs);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->events, 1u);
  EXPECT_EQ(call->http.url, "http://127.0.0.1:9/inappevent/com.kesgames.shapeclash");
  EXPECT_EQ(call->http.headers,
            (std::vector<std::pair<std::string, std::string>>{
                {"authentication", kAfDevKey}, {"Content-Type", "application/json"}}));
  const auto body = nlohmann::ordered_json::parse(call->http.body);
  EXPECT_EQ(body.dump(),
            nlohmann::ordered_json({
                                       {"appsflyer_id", client.GetAppsFlyerId()},
                                       {"customer_user_id", "device-1"},
                                       {"eventName", "ATTNativeOverlay"},
                                       {"eventValue", R"({"AbTestId":"3","Result":"Authorized"})"},
                                       {"eventTime", "2026-12-31 12:00:00.250"},
                                       {"os", "linux 6.1.0"},
                                       {"af_customer_event_id", events[0].uuid},
                                   })
                .dump());
  const auto second = channel.Next(std::span(events).subspan(1), kAfNowMs);
  ASSERT_TRUE(second);
  EXPECT_EQ(json::parse(second->http.body)["eventValue"], "");
  EXPECT_EQ(json::parse(second->http.body)["af_customer_event_id"], events[1].uuid);
}

TEST_F(AppsFlyerEventTest, TheAppsFlyerIdIsMadeOncePerInstall) {
  const std::regex form("^[0-9]{13}-[0-9]{7}$");
  EXPECT_TRUE(std::regex_match(client.GetAppsFlyerId(), form)) << client.GetAppsFlyerId();
  EXPECT_EQ(client.GetAppsFlyerId().substr(0, 13), "1798718400250");
  AppsFlyerClient later(queue, AfKeys(), "linux 6.1.0", [] { return kAfNowMs + 86400000; });
  EXPECT_EQ(later.GetAppsFlyerId(), client.GetAppsFlyerId());
  EXPECT_TRUE(std::regex_match(AppsFlyerClient::NewAppsFlyerId(5), form));
}

TEST_F(AppsFlyerEventTest, WithoutKeysNothingIsOfferedButEventsQueue) {
  AppsFlyerClient unkeyed(queue, {}, "linux 6.1.0");
  ASSERT_TRUE(unkeyed.SendEvent("FirstSession", std::nullopt));
  for (const auto& keys : {sdk::SdkSettings::AppsFlyer{},
                           sdk::SdkSettings::AppsFlyer{"http://127.0.0.1:9", "", "app", ""},
                           sdk::SdkSettings::AppsFlyer{"http://127.0.0.1:9", "", "", kAfDevKey}}) {
    AppsFlyerChannel channel(keys);
    EXPECT_FALSE(channel.Next(queue.Events(), kAfNowMs));
    channel.SetSettings(AfKeys());
    EXPECT_TRUE(channel.Next(queue.Events(), kAfNowMs));
  }
}

TEST_F(AppsFlyerEventTest, AnswersAreClassified) {
  ASSERT_TRUE(client.SendEvent("FirstSession", std::nullopt));
  const auto carried = queue.Events();
  struct Row {
    long status;
    std::string body;
    Kind kind;
    bool rejectsTheEvent;
  };
  const Row rows[] = {
      {200, "OK", Kind::Delivered, false},
      {200, "OK\n", Kind::Delivered, false},
      {200, "<html><body>Sign in to the network</body></html>", Kind::Retry, false},
      {200, "", Kind::Retry, false},
      {400, "Failed to Authenticate", Kind::Pause, false},
      {400, "appsflyer_id is a mandatory field", Kind::Rejected, true},
      {400, "Payload is missing or failed to parse", Kind::Rejected, true},
      {400, "Bad request", Kind::Rejected, true},
      {401, "Unauthorized", Kind::Pause, false},
      {403, "Forbidden", Kind::Pause, false},
      {500, "", Kind::Retry, false},
      {503, "", Kind::Retry, false},
      {0, "", Kind::Retry, false},
      {404, "", Kind::Retry, false},
  };
  AppsFlyerChannel channel(AfKeys());
  const auto call = channel.Next(carried, kAfNowMs);
  ASSERT_TRUE(call);
  for (const Row& row : rows) {
    const CallOutcome outcome = channel.Answer(*call, {row.status, row.body, "", {}}, carried);
    EXPECT_EQ(outcome.kind, row.kind) << row.status << " " << row.body;
    EXPECT_EQ(outcome.invalid, row.rejectsTheEvent ? std::vector<std::string>{carried[0].uuid}
                                                   : std::vector<std::string>{})
        << row.status << " " << row.body;
    EXPECT_EQ(outcome.reason.find(kAfDevKey), std::string::npos);
  }
}

}  // namespace
