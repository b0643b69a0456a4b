#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "sdk/core/UrlText.h"
#include "sdk/facebook/FacebookChannel.h"
#include "sdk/facebook/FacebookClient.h"
#include "sdk/facebook/FacebookEventName.h"
#include "tests/sdk/support/MemoryEventQueue.h"
#include "tests/support/TempDir.h"

namespace {

using nlohmann::json;
using sdk::CallOutcome;
using sdk::FacebookChannel;
using sdk::FacebookClient;
using Kind = CallOutcome::Kind;

constexpr int64_t kFbNowMs = 1798718400250;
constexpr const char* kFbToken = "EAAB-secret-token";

sdk::SdkSettings::Facebook FbKeys() {
  return {"http://127.0.0.1:9", "1234567890", kFbToken};
}

std::map<std::string, std::string> FbForm(const std::string& body) {
  std::map<std::string, std::string> fields;
  size_t start = 0;
  while (start < body.size()) {
    const size_t end = std::min(body.find('&', start), body.size());
    const std::string pair = body.substr(start, end - start);
    const size_t eq = pair.find('=');
    fields[*sdk::UrlText::DecodeQueryPart(pair.substr(0, eq))] =
        *sdk::UrlText::DecodeQueryPart(pair.substr(eq + 1));
    start = end + 1;
  }
  return fields;
}

class FacebookTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(opened); }
  void TearDown() override { engine::PlayerPrefs::Close(); }

  sc::test::TempDir dir;
  sc::test::MemoryEventQueue queue;
  const bool opened = engine::PlayerPrefs::Open(dir.file("prefs.db"));  // before the client
  FacebookClient client{queue, FbKeys(), [] { return kFbNowMs; }};
};

TEST_F(FacebookTest, NamesAndKeysFollowTheFortyCharacterRule) {
  struct Row {
    std::string name;
    bool accepted;
  };
  const Row rows[] = {
      {"FirstOpen", true},
      {"level_reached_12", true},
      {"_private", true},
      {"9lives", true},
      {"with space-and_dash", true},
      {std::string(40, 'a'), true},
      {std::string(41, 'a'), false},
      {"", false},
      {"-leading", false},
      {" leading", false},
      {"dot.name", false},
      {"slash/name", false},
      {"caf\xc3\xa9", false},
      {"fb:colon", false},
  };
  for (const Row& row : rows) {
    queue.Clear();
    engine::LogCapture log;
    EXPECT_EQ(!sdk::FacebookEventName::Problem(row.name), row.accepted) << row.name;
    EXPECT_EQ(client.LogAppEvent(row.name, std::nullopt, {}), row.accepted) << row.name;
    EXPECT_EQ(queue.queued().size(), row.accepted ? 1u : 0u) << row.name;
    EXPECT_EQ(log.Contains("\"" + row.name + "\""), !row.accepted) << row.name;
    // The same rule for parameter keys, named in the warning with the event.
    queue.Clear();
    engine::LogCapture keyLog;
    EXPECT_EQ(client.LogAppEvent("Shop", std::nullopt, {{row.name, std::string("v")}}),
              row.accepted)
        << row.name;
    EXPECT_EQ(keyLog.Contains("\"Shop\""), !row.accepted) << row.name;
  }
  for (const char* reserved : {"_eventName", "_logTime", "_valueToSum", "_event_uuid"})
    EXPECT_FALSE(client.LogAppEvent("Shop", std::nullopt, {{reserved, int64_t(1)}})) << reserved;
}

TEST_F(FacebookTest, InitReportsOnTheNextUpdateAndTheFocusSeamReachesTheGame) {
  std::vector<std::string> calls;
  client.Init([&] { calls.push_back(client.IsInitialized() ? "init ok" : "init failed"); },
              [&](bool shown) { calls.push_back(shown ? "shown" : "hidden"); });
  EXPECT_TRUE(calls.empty());
  client.Update();
  client.Update();
  client.OnFocusChanged(false);
  client.OnFocusChanged(true);
  EXPECT_EQ(calls, (std::vector<std::string>{"init ok", "hidden", "shown"}));

  FacebookClient unconfigured(queue, {"http://127.0.0.1:9", "", kFbToken});
  bool reported = false;
  engine::LogCapture log;
  unconfigured.Init([&] { reported = !unconfigured.IsInitialized(); }, nullptr);
  unconfigured.Update();
  unconfigured.OnFocusChanged(false);  // no hide callback: nothing happens
  EXPECT_TRUE(reported);
  EXPECT_FALSE(log.Contains(kFbToken));
}

TEST_F(FacebookTest, EventsTravelAsCustomAppEventsWithTheirUuidAndFlags) {
  client.SetAdvertiserTrackingEnabled(true);
  client.ActivateApp();
  ASSERT_TRUE(client.LogAppEvent("Purchase", 4.99,
                                 {{"item", std::string("hat")},
                                  {"count", int64_t(2)},
                                  {"gift", false},
                                  {"none", std::monostate{}}}));
  const auto events = queue.Events();
  FacebookChannel channel(FbKeys());
  const auto call = channel.Next(events, kFbNowMs);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->events, 2u);
  EXPECT_EQ(call->http.url, "http://127.0.0.1:9/1234567890/activities");
  EXPECT_EQ(call->http.headers.at(0).second, "application/x-www-form-urlencoded");
  auto form = FbForm(call->http.body);
  EXPECT_EQ(form["access_token"], kFbToken);
  EXPECT_EQ(form["event"], "CUSTOM_APP_EVENTS");
  EXPECT_EQ(form["advertiser_tracking_enabled"], "1");
  EXPECT_EQ(form["application_tracking_enabled"], "1");
  EXPECT_EQ(form["anon_id"], client.AnonId());
  EXPECT_EQ(client.AnonId().rfind("XZ", 0), 0u);
  EXPECT_EQ(client.AnonId().size(), 38u);
  const json entries = json::parse(form["custom_events"]);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (json{{"_eventName", "fb_mobile_activate_app"},
                              {"_logTime", kFbNowMs / 1000},
                              {"_event_uuid", events[0].uuid}}));
  EXPECT_EQ(entries[1], (json{{"_eventName", "Purchase"},
                              {"_logTime", kFbNowMs / 1000},
                              {"_valueToSum", 4.99},
                              {"item", "hat"},
                              {"count", 2},
                              {"gift", "false"},
                              {"_event_uuid", events[1].uuid}}));
}

TEST_F(FacebookTest, AChangeOfTrackingConsentStartsAnotherRequest) {
  client.ActivateApp();
  client.ActivateApp();
  client.SetAdvertiserTrackingEnabled(true);
  client.ActivateApp();
  const auto events = queue.Events();
  FacebookChannel channel(FbKeys());
  const auto first = channel.Next(events, kFbNowMs);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->events, 2u);
  EXPECT_EQ(FbForm(first->http.body)["advertiser_tracking_enabled"], "0");
  const auto second = channel.Next(std::span(events).subspan(2), kFbNowMs);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->events, 1u);
  EXPECT_EQ(FbForm(second->http.body)["advertiser_tracking_enabled"], "1");
}

TEST_F(FacebookTest, CadenceAndBatchCaps) {
  for (int i = 0; i < 150; ++i)
    client.ActivateApp();
  FacebookChannel channel(FbKeys());
  EXPECT_EQ(channel.FlushInterval(), 15);
  EXPECT_EQ(channel.FlushCount(), 101u);
  const auto call = channel.Next(queue.Events(), kFbNowMs);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->events, 100u);
}

TEST_F(FacebookTest, WithoutKeysNothingIsOfferedButEventsQueue) {
  client.ActivateApp();
  ASSERT_EQ(queue.queued().size(), 1u);
  for (const auto& keys : {sdk::SdkSettings::Facebook{},
                           sdk::SdkSettings::Facebook{"http://127.0.0.1:9", "", kFbToken},
                           sdk::SdkSettings::Facebook{"http://127.0.0.1:9", "1", ""}}) {
    FacebookChannel channel(keys);
    EXPECT_FALSE(channel.Next(queue.Events(), kFbNowMs));
    channel.SetSettings(FbKeys());
    EXPECT_TRUE(channel.Next(queue.Events(), kFbNowMs));
  }
}

TEST_F(FacebookTest, AnswersAreClassified) {
  for (int i = 0; i < 3; ++i)
    client.ActivateApp();
  const auto carried = queue.Events();
  auto error = [](int code, json data = nullptr) {
    json e = {
        {"error",
         {{"message", "m"}, {"type", "OAuthException"}, {"code", code}, {"fbtrace_id", "x"}}}};
    if (!data.is_null())
      e["error"]["error_data"] = data;
    return e.dump();
  };
  struct Row {
    long status;
    std::string body;
    Kind kind;
    std::vector<std::string> invalid;
  };
  const Row rows[] = {
      {200, R"({"success":true})", Kind::Delivered, {}},
      {200, "<html><body>Sign in to the network</body></html>", Kind::Retry, {}},
      {200, R"({"success":false})", Kind::Retry, {}},
      {200, R"({"success":"yes"})", Kind::Retry, {}},
      {400, error(190), Kind::Pause, {}},
      {401, error(190), Kind::Pause, {}},
      {400,
       error(100, {{"invalid_event_uuids", {carried[1].uuid, "other"}}}),
       Kind::Rejected,
       {carried[1].uuid}},
      {400, error(100, {{"invalid_event_uuids", json::array()}}), Kind::Retry, {}},
      {400, error(100), Kind::Retry, {}},
      {400, error(4), Kind::Retry, {}},
      {400, "garbage", Kind::Retry, {}},
      {500, error(1), Kind::Retry, {}},
      {413, "", Kind::Split, {}},
      {0, "", Kind::Retry, {}},
  };
  FacebookChannel channel(FbKeys());
  const auto call = channel.Next(carried, kFbNowMs);
  ASSERT_TRUE(call);
  for (const Row& row : rows) {
    const CallOutcome outcome = channel.Answer(*call, {row.status, row.body, "", {}}, carried);
    EXPECT_EQ(outcome.kind, row.kind) << row.status << " " << row.body;
    EXPECT_EQ(outcome.invalid, row.invalid) << row.status << " " << row.body;
    EXPECT_EQ(outcome.reason.find(kFbToken), std::string::npos);
  }
}

}  // namespace
