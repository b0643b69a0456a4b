#include "sdk/gameanalytics/GameAnalyticsChannel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/device/Sha256.h"
#include "sdk/core/Base64.h"
#include "sdk/core/Gzip.h"

namespace {

using sdk::CallOutcome;
using sdk::GameAnalyticsChannel;
using sdk::OutboxEvent;
using Kind = CallOutcome::Kind;
using nlohmann::json;

constexpr const char* kGaGameKey = "5c6bcb5402204249437fb5a7a80a4959";
constexpr const char* kGaSecret = "16813a12f718bc5c620f56944e1abc3ea13ccbac";
constexpr int64_t kGaNowMs = 1798718400000;  // 2026-12-31T12:00:00Z

std::string GaSign(std::string_view bytes) {
  const auto digest = engine::Sha256::Hmac(kGaSecret, bytes);
  return sdk::Base64::Encode(
      std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

std::string GaFromHex(std::string_view hex) {
  std::string bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes += char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return bytes;
}

std::string GaHeader(const sdk::HttpCall& call, std::string_view name) {
  for (const auto& [key, value] : call.headers)
    if (key == name)
      return value;
  return "<none>";
}

json GaBody(const sdk::HttpCall& call) {
  const auto text = sdk::Gzip::Decompress(call.body, 10 << 20);
  EXPECT_TRUE(text.has_value());
  return json::parse(text.value_or("null"));
}

sdk::SdkSettings::GameAnalytics GaKeys() {
  return {"http://127.0.0.1:9", kGaGameKey, kGaSecret};
}

OutboxEvent GaEvent(int n, std::string payload = {}) {
  OutboxEvent event;
  event.id = n;
  event.uuid = "00000000-0000-4000-8000-" + std::string(12 - std::to_string(n).size(), '0') +
               std::to_string(n);
  event.payload = payload.empty() ? json{{"v", 2},
                                         {"client_ts", 1798718000},
                                         {"category", "design"},
                                         {"event_id", "Level:" + std::to_string(n)}}
                                        .dump()
                                  : std::move(payload);
  return event;
}

std::vector<OutboxEvent> GaEvents(int count) {
  std::vector<OutboxEvent> events;
  for (int i = 1; i <= count; ++i)
    events.push_back(GaEvent(i));
  return events;
}

// A channel whose init was answered with a server clock `offset` seconds ahead of ours.
void GaAnswerInit(GameAnalyticsChannel& channel, int64_t offset) {
  const auto events = GaEvents(1);
  const auto init = channel.Next(events, kGaNowMs);
  ASSERT_TRUE(init && init->events == 0);
  const auto outcome = channel.Answer(
      *init, {200, json{{"enabled", true}, {"server_ts", kGaNowMs / 1000 + offset}}.dump(), "", {}},
      {});
  ASSERT_EQ(outcome.kind, Kind::Delivered);
}

TEST(GameAnalyticsChannelTest, SignaturesMatchTheCollectorVectors) {
  struct Vector {
    std::string bytes, authorization;
  };
  const std::string initJson =
      R"({"platform":"linux","os_version":"linux 6.1.0","sdk_version":"rest api v2"})";
  const std::string gzipped = GaFromHex(
      "1f8b0800000000000003ab562ac8492c49cb2fca55b252cac9cc2bad50d251ca2f8e2f4b2d2acecccf83092a98"
      "e919ea1900a58a53b291e48a528b4b14120b3215ca8c946a0197103b114b000000");
  ASSERT_EQ(gzipped.size(), 78u);
  EXPECT_EQ(sdk::Gzip::Decompress(gzipped, 1000), initJson);
  const Vector vectors[] = {
      {R"(["test":"test"])", "CRHcP781r9r7DXx18ZhRQTWPdSMoP3KSZFFsguXb1Xc="},
      {"[]", "BvRPkIqao98oRNnPIsPRbAL/pkdCDlrBkbmv8OHAFoE="},
      {initJson, "m1A9v4pzIM/woRHKaEVJY4rGipnHjS8c1tIWMnQ1EC0="},
      {gzipped, "IS89DEJ8CfzzOxigIDTQDwlJHmyYSeREgqtIJ/B6u1I="},
  };
  for (const auto& v : vectors)
    EXPECT_EQ(GaSign(v.bytes), v.authorization) << v.authorization;
}

TEST(GameAnalyticsChannelTest, InitGoesFirstGzippedAndSignedOverTheBytesSent) {
  GameAnalyticsChannel channel(GaKeys(), "linux 6.1.0");
  const auto events = GaEvents(3);
  const auto init = channel.Next(events, kGaNowMs);
  ASSERT_TRUE(init);
  EXPECT_EQ(init->events, 0u);
  EXPECT_EQ(init->http.method, "POST");
  EXPECT_EQ(init->http.url, std::string("http://127.0.0.1:9/v2/") + kGaGameKey + "/init");
  EXPECT_EQ(sdk::Gzip::Decompress(init->http.body, 1000),
            R"({"platform":"linux","os_version":"linux 6.1.0","sdk_version":"rest api v2"})");
  EXPECT_EQ(GaHeader(init->http, "Authorization"), GaSign(init->http.body));
  EXPECT_EQ(GaHeader(init->http, "Content-Encoding"), "gzip");
  EXPECT_EQ(GaHeader(init->http, "Content-Type"), "application/json");
  EXPECT_FALSE(channel.ServerOffsetSeconds());

  // Until the init is answered, the channel keeps asking for it.
  EXPECT_EQ(channel.Answer(*init, {500, "", "", {}}, {}).kind, Kind::Retry);
  EXPECT_EQ(channel.Next(events, kGaNowMs)->events, 0u);

  GaAnswerInit(channel, 0);
  const auto call = channel.Next(events, kGaNowMs);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->events, 3u);
  EXPECT_EQ(call->http.url, std::string("http://127.0.0.1:9/v2/") + kGaGameKey + "/events");
  EXPECT_EQ(GaHeader(call->http, "Authorization"), GaSign(call->http.body));
  const json body = GaBody(call->http);
  ASSERT_TRUE(body.is_array());
  ASSERT_EQ(body.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(body[i]["event_uuid"], events[i].uuid);
    EXPECT_EQ(body[i]["event_id"], "Level:" + std::to_string(i + 1));
  }
}

TEST(GameAnalyticsChannelTest, ClientTimeIsCorrectedByTheServerClockAtSendTimeOnly) {
  for (const int64_t offset : {0, 3600, -86400, 7}) {
    GameAnalyticsChannel channel(GaKeys(), "linux 6.1.0");
    GaAnswerInit(channel, offset);
    EXPECT_EQ(channel.ServerOffsetSeconds(), offset);
    const auto events = GaEvents(2);
    const auto call = channel.Next(events, kGaNowMs + 60000);
    ASSERT_TRUE(call);
    const json body = GaBody(call->http);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(body[i]["client_ts"], 1798718000 + offset) << offset;
      EXPECT_EQ(json::parse(events[i].payload)["client_ts"], 1798718000);  // kept local
    }
  }
}

TEST(GameAnalyticsChannelTest, WithoutKeysNothingIsOffered) {
  const auto events = GaEvents(2);
  for (const auto& keys : {sdk::SdkSettings::GameAnalytics{},
                           sdk::SdkSettings::GameAnalytics{"http://127.0.0.1:9", kGaGameKey, ""},
                           sdk::SdkSettings::GameAnalytics{"http://127.0.0.1:9", "", kGaSecret},
                           sdk::SdkSettings::GameAnalytics{"", kGaGameKey, kGaSecret}}) {
    GameAnalyticsChannel channel(keys, "linux 6.1.0");
    EXPECT_FALSE(channel.Next(events, kGaNowMs));
    channel.SetSettings(GaKeys());
    EXPECT_TRUE(channel.Next(events, kGaNowMs));
  }
}

TEST(GameAnalyticsChannelTest, KeysSetFromTheMainThreadReachTheWorkerWhole) {
  // The worker signs each call with one set of keys, never half of an old and half of a new one.
  const sdk::SdkSettings::GameAnalytics a{"http://127.0.0.1:1", "game-a", "secret-a"};
  const sdk::SdkSettings::GameAnalytics b{"http://127.0.0.1:2", "game-b", "secret-b"};
  GameAnalyticsChannel channel(a, "linux 6.1.0");
  std::atomic<bool> stop = false;
  std::atomic<int> torn = 0, calls = 0;
  std::thread worker([&] {
    const auto events = GaEvents(2);
    while (!stop) {
      const auto call = channel.Next(events, kGaNowMs);
      if (!call)
        continue;
      ++calls;
      const bool isA = call->http.url.rfind("http://127.0.0.1:1/v2/game-a/", 0) == 0;
      const bool isB = call->http.url.rfind("http://127.0.0.1:2/v2/game-b/", 0) == 0;
      const auto digest = engine::Sha256::Hmac(isA ? "secret-a" : "secret-b", call->http.body);
      const std::string signature = sdk::Base64::Encode(
          std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
      if ((!isA && !isB) || GaHeader(call->http, "Authorization") != signature)
        ++torn;
      channel.Answer(*call, {200, R"({"enabled":true,"server_ts":1798718400})", "", {}}, events);
    }
  });
  for (int i = 0; i < 2000; ++i)
    channel.SetSettings(i % 3 == 2 ? sdk::SdkSettings::GameAnalytics{} : i % 2 ? a : b);
  while (calls < 100)
    std::this_thread::yield();
  stop = true;
  worker.join();
  EXPECT_EQ(torn, 0);
}

TEST(GameAnalyticsChannelTest, NewKeysStartWithAnotherInit) {
  GameAnalyticsChannel channel(GaKeys(), "linux 6.1.0");
  GaAnswerInit(channel, 10);
  channel.SetSettings(GaKeys());
  EXPECT_FALSE(channel.ServerOffsetSeconds());
  EXPECT_EQ(channel.Next(GaEvents(1), kGaNowMs)->events, 0u);
}

TEST(GameAnalyticsChannelTest, BatchesStopAt500EventsAnd900KilobytesGzipped) {
  GameAnalyticsChannel channel(GaKeys(), "linux 6.1.0");
  GaAnswerInit(channel, 0);

  const auto many = GaEvents(1200);
  const auto call = channel.Next(many, kGaNowMs);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->events, 500u);
  EXPECT_EQ(GaBody(call->http).size(), 500u);

  // Incompressible events of ~4 KB: 500 of them would gzip to about 1.5 MB.
  std::mt19937 random(7);
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::vector<OutboxEvent> large;
  for (int i = 1; i <= 500; ++i) {
    std::string noise;
    for (int c = 0; c < 4000; ++c)
      noise += alphabet[random() % alphabet.size()];
    large.push_back(GaEvent(i, json{{"client_ts", 1798718000}, {"noise", noise}}.dump()));
  }
  const auto capped = channel.Next(large, kGaNowMs);
  ASSERT_TRUE(capped);
  EXPECT_LT(capped->events, 500u);
  EXPECT_GT(capped->events, 100u);
  EXPECT_LE(capped->http.body.size(), GameAnalyticsChannel::MaxBodyBytes);
  const json body = GaBody(capped->http);
  ASSERT_EQ(body.size(), capped->events);
  EXPECT_EQ(body.back()["event_uuid"], large[capped->events - 1].uuid);
}

TEST(GameAnalyticsChannelTest, ADamagedRowTravelsUnderItsUuidSoTheCollectorCanNameIt) {
  GameAnalyticsChannel channel(GaKeys(), "linux 6.1.0");
  GaAnswerInit(channel, 0);
  const std::vector<OutboxEvent> events = {GaEvent(1), GaEvent(2, "{truncated"), GaEvent(3)};
  const auto call = channel.Next(events, kGaNowMs);
  ASSERT_TRUE(call);
  EXPECT_EQ(call->events, 3u);
  const json body = GaBody(call->http);
  EXPECT_EQ(body[1], (json{{"category", "unreadable"}, {"event_uuid", events[1].uuid}}));
  const json named = json::array({{{"event", body[1]}, {"errors", json::array()}}});
  const auto outcome = channel.Answer(*call, {400, named.dump(), "", {}}, events);
  EXPECT_EQ(outcome.kind, Kind::Rejected);
  EXPECT_EQ(outcome.invalid, std::vector<std::string>{events[1].uuid});
}

TEST(GameAnalyticsChannelTest, AnswersAreClassified) {
  const auto carried = GaEvents(3);
  const json named =
      json::array({{{"event", {{"event_uuid", carried[1].uuid}, {"category", "design"}}},
                    {"errors", {{{"error_type", "invalid_string"}, {"path", "/event_id"}}}}},
                   {{"event", {{"event_uuid", "ffffffff-0000-4000-8000-000000000000"}}},
                    {"errors", json::array()}}});
  const json namesOnlyOthers = json::array({{{"event", {{"event_uuid", "elsewhere"}}}}});
  struct Row {
    long status;
    std::string body;
    Kind kind;
    std::vector<std::string> invalid;
  };
  const Row rows[] = {
      {200, "{}", Kind::Delivered, {}},
      {200, "", Kind::Retry, {}},
      {200, "<html><body>Sign in to the network</body></html>", Kind::Retry, {}},
      {400, named.dump(), Kind::Rejected, {carried[1].uuid}},
      {400, R"({"error":"not an array"})", Kind::Retry, {}},
      {400, namesOnlyOthers.dump(), Kind::Retry, {}},
      {400, "garbage", Kind::Retry, {}},
      {401, R"({"error":"unauthorized"})", Kind::Pause, {}},
      {413, "", Kind::Split, {}},
      {0, "", Kind::Retry, {}},
      {429, "", Kind::Retry, {}},
      {500, "", Kind::Retry, {}},
      {404, "", Kind::Retry, {}},
  };
  GameAnalyticsChannel channel(GaKeys(), "linux 6.1.0");
  GaAnswerInit(channel, 0);
  const auto call = channel.Next(carried, kGaNowMs);
  ASSERT_TRUE(call);
  for (const Row& row : rows) {
    const CallOutcome outcome = channel.Answer(*call, {row.status, row.body, "", {}}, carried);
    EXPECT_EQ(outcome.kind, row.kind) << row.status << " " << row.body;
    EXPECT_EQ(outcome.invalid, row.invalid) << row.status << " " << row.body;
    EXPECT_EQ(outcome.reason.find(kGaSecret), std::string::npos);
  }
}

TEST(GameAnalyticsChannelTest, InitAnswersAreClassified) {
  struct Row {
    long status;
    std::string body;
    Kind kind;
    bool offsetKnown;
  };
  const Row rows[] = {
      {200, R"({"enabled":true,"server_ts":1798718460,"flags":[]})", Kind::Delivered, true},
      {200, R"({"enabled":false,"server_ts":1798718460})", Kind::Pause, false},
      {200, "{}", Kind::Retry, false},
      {200, "not json", Kind::Retry, false},
      {400, R"({"error":"bad"})", Kind::Retry, false},
      {401, "", Kind::Pause, false},
      {503, "", Kind::Retry, false},
  };
  for (const Row& row : rows) {
    GameAnalyticsChannel channel(GaKeys(), "linux 6.1.0");
    const auto init = channel.Next(GaEvents(1), kGaNowMs);
    ASSERT_TRUE(init);
    EXPECT_EQ(channel.Answer(*init, {row.status, row.body, "", {}}, {}).kind, row.kind)
        << row.status << " " << row.body;
    EXPECT_EQ(channel.ServerOffsetSeconds().has_value(), row.offsetKnown) << row.body;
    if (row.offsetKnown) {
      EXPECT_EQ(channel.ServerOffsetSeconds(), 60);
    }
  }
}

}  // namespace
