// The sender's pieces that need no outbox: the URL rule and the Retry-After header.
#include <gtest/gtest.h>

#include <climits>
#include <future>

#include "engine/net/UrlPolicy.h"
#include "sdk/outbox/HttpSender.h"
#include "tests/sdk/outbox/OutboxFixture.h"

namespace sc::test {
namespace {

TEST(UrlPolicyTest, PlainHttpGoesOnlyToThisMachine) {
  const std::pair<const char*, bool> cases[] = {
      {"https://api.gameanalytics.com/v2/x/events", true},
      {"https://graph.facebook.com/1/activities", true},
      {"http://127.0.0.1:8080/x", true},
      {"http://127.1.2.3/x", true},
      {"http://localhost:9/x", true},
      {"http://LOCALHOST/x", true},
      {"http://[::1]:80/x", true},
      {"http://api.gameanalytics.com/v2", false},
      {"http://128.0.0.1/x", false},
      {"http://127.0.0.1.example.com/x", false},
      {"ftp://127.0.0.1/x", false},
      {"file:///etc/passwd", false},
      {"not a url", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases)
    EXPECT_EQ(engine::UrlPolicy::IsAllowedUrl(url), allowed) << url;
}

TEST(HttpSenderTest, RetryAfterIsReadInDeltaSecondsOnly) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"Retry-After: 120\r\n", 120.0},
      {"retry-after:7", 7.0},
      {"RETRY-AFTER:   0  \r\n", 0.0},
      {"Retry-After: Wed, 21 Oct 2026 07:28:00 GMT\r\n", std::nullopt},
      {"Retry-After: -5\r\n", std::nullopt},
      {"Retry-After: 1.5\r\n", std::nullopt},
      {"Retry-After: 99999999999\r\n", std::nullopt},
      {"Retry-After:\r\n", std::nullopt},
      {"Content-Type: text/plain\r\n", std::nullopt},
  };
  for (const auto& [line, seconds] : cases)
    EXPECT_EQ(sdk::HttpSender::ParseRetryAfter(line), seconds) << line;
}

// Drives the sender until the call ends (bounded).
std::vector<sdk::HttpSender::Done> SenderFinish(sdk::HttpSender& sender) {
  for (int i = 0; i < 500; ++i) {
    auto done = sender.Wait(20);
    if (!done.empty())
      return done;
  }
  return {};
}

TEST(HttpSenderTest, SendsTheCallAndReadsStatusBodyAndRetryAfter) {
  OutboxTestServer server;
  server.AnswerAll({429, R"({"later":true})", "42"});
  sdk::HttpSender sender;
  sdk::HttpCall call;
  call.url = server.url() + "/events";
  call.headers = {{"Content-Type", "application/json"}};
  call.body = std::string(5000, ' ') + R"([{"uuid":"u-1"}])";
  const auto id = sender.Start(call);
  const auto done = SenderFinish(sender);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].id, id);
  EXPECT_EQ(done[0].answer.status, 429);
  EXPECT_EQ(done[0].answer.body, R"({"later":true})");
  EXPECT_EQ(done[0].answer.retryAfterSeconds, 42.0);
  EXPECT_TRUE(done[0].answer.error.empty());
  ASSERT_EQ(server.received().size(), 1u);
  EXPECT_EQ(server.received()[0].uuids, std::vector<std::string>{"u-1"});
}

TEST(HttpSenderTest, AnAnswerInHandIsHandedBackWithoutWaitingForMoreActivity) {
  OutboxTestServer server;
  server.Hold();
  sdk::HttpSender sender;
  sdk::HttpCall call;
  call.url = server.url() + "/events";
  call.body = "[]";
  sender.Start(call);
  // The request goes out; the service holds it, then answers while nobody waits.
  for (int i = 0; i < 1000 && server.calls() == 0; ++i) {
    ASSERT_TRUE(sender.Wait(0).empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(server.calls(), 1u);
  server.Release();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Given all the time in the world, Wait still returns with the answer it just read.
  auto waiting = std::async(std::launch::async, [&] { return sender.Wait(INT_MAX); });
  const bool returned = waiting.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!returned)
    sender.Wakeup();
  const auto done = waiting.get();
  EXPECT_TRUE(returned);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].answer.status, 200);
}

TEST(HttpSenderTest, RefusedUrlsAndDeadPortsEndWithStatusZeroAndAnError) {
  sdk::HttpSender sender;
  sdk::HttpCall insecure;
  insecure.url = "http://192.0.2.1/x";
  sender.Start(insecure);
  auto done = SenderFinish(sender);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].answer.status, 0);
  EXPECT_EQ(done[0].answer.error, "Insecure URL refused");

  std::string deadUrl;
  {
    OutboxTestServer gone;
    deadUrl = gone.url();
  }
  sdk::HttpCall dead;
  dead.url = deadUrl + "/x";
  sender.Start(dead);
  done = SenderFinish(sender);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].answer.status, 0);
  EXPECT_FALSE(done[0].answer.error.empty());
}

}  // namespace
}  // namespace sc::test
