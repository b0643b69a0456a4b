// The sending side: what each answer does to the rows, leases, back-off, splitting, pausing and
// the dead letter table, against a loopback service, with the worker driven on a manual clock.
#include <gtest/gtest.h>

#include <set>

#include "engine/log/LogCapture.h"
#include "tests/sdk/outbox/OutboxFixture.h"

namespace sc::test {
namespace {

using sdk::EventPriority;

class OutboxSendTest : public OutboxTest {
 protected:
  std::vector<std::string> QueueSome(sdk::Outbox& outbox, int count) {
    std::vector<std::string> uuids;
    for (int i = 0; i < count; ++i)
      uuids.push_back(
          outbox.Queue("test", R"({"n":)" + std::to_string(i) + "}", EventPriority::Normal));
    return uuids;
  }
  TestChannel::Setup Sending() { return TestChannel::Setup::Make("test", server.url()); }

  OutboxTestServer server;
};

struct OutcomeCase {
  const char* name;
  OutboxReply reply;
  int64_t rows, delivered, deadLettered, retried;
  bool paused;
  // Seconds after the answer when the channel calls again (0: not within 400 s).
  int64_t nextCallAfterSeconds;
};

TEST_F(OutboxSendTest, EachAnswerDoesWhatItsOutcomeSays) {
  const OutcomeCase cases[] = {
      {"200 delivers", {200, "{}", ""}, 0, 3, 0, 0, false, 0},
      {"204 delivers", {204, "", ""}, 0, 3, 0, 0, false, 0},
      {"500 retries after 2 s", {500, "", ""}, 3, 0, 0, 1, false, 2},
      {"503 honours Retry-After", {503, "", "9"}, 3, 0, 0, 1, false, 9},
      {"429 honours Retry-After", {429, "", "5"}, 3, 0, 0, 1, false, 5},
      {"429 caps Retry-After at 300 s", {429, "", "86400"}, 3, 0, 0, 1, false, 300},
      {"408 retries", {408, "", ""}, 3, 0, 0, 1, false, 2},
      {"401 pauses and keeps all", {401, "{}", ""}, 3, 0, 0, 0, true, 0},
      {"403 pauses and keeps all", {403, "{}", ""}, 3, 0, 0, 0, true, 0},
      {"400 naming none retries", {400, R"({"invalid":[]})", ""}, 3, 0, 0, 1, false, 2},
      {"302 retries", {302, "", ""}, 3, 0, 0, 1, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    auto options = Manual();
    options.dataDir = caseDir.path().string();
    auto outbox = Open(options);
    auto log = AddChannel(*outbox, Sending());
    QueueSome(*outbox, 3);
    const size_t before = server.calls();
    server.AnswerAll(c.reply);
    engine::LogCapture capture;
    ASSERT_TRUE(outbox->RunUntilIdle());
    ASSERT_EQ(server.calls(), before + 1);
    auto stats = outbox->Stats();
    EXPECT_EQ(stats.rows, c.rows);
    EXPECT_EQ(stats.delivered, c.delivered);
    EXPECT_EQ(stats.deadLettered, c.deadLettered);
    EXPECT_EQ(stats.retried, c.retried);
    EXPECT_EQ(stats.paused["test"], c.paused);
    // When does it call again? Step through 400 s a second at a time.
    server.AnswerAll({200, "{}", ""});
    int64_t next = 0;
    for (int64_t s = 1; s <= 400 && next == 0; ++s) {
      clock.Advance(1000);
      ASSERT_TRUE(outbox->RunUntilIdle());
      if (server.calls() > before + 1)
        next = s;
    }
    if (c.rows > 0)
      EXPECT_EQ(next, c.nextCallAfterSeconds);
    else
      EXPECT_EQ(next, 0) << "nothing left to send";
  }
}

TEST_F(OutboxSendTest, APausedChannelSendsEverythingAgainAfterARestart) {
  std::vector<std::string> uuids;
  {
    auto outbox = Open();
    AddChannel(*outbox, Sending());
    uuids = QueueSome(*outbox, 3);
    server.AnswerAll({401, R"({"error":"bad key"})", ""});
    engine::LogCapture capture;
    ASSERT_TRUE(outbox->RunUntilIdle());
    EXPECT_TRUE(outbox->Stats().paused["test"]);
    EXPECT_TRUE(capture.Contains("stops sending until restart"));
  }
  server.AnswerAll({200, "{}", ""});
  auto restarted = Open();
  AddChannel(*restarted, Sending());
  ASSERT_TRUE(restarted->RunUntilIdle());
  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[1].uuids, uuids) << "the same events with the same UUIDs";
  EXPECT_EQ(restarted->Stats().rows, 0);
}

TEST_F(OutboxSendTest, ARejectionSetsAsideTheNamedEventsAndDeliversTheRest) {
  auto outbox = Open();
  AddChannel(*outbox, Sending());
  const auto uuids = QueueSome(*outbox, 4);
  // One named event was not carried by the call: only carried ones may be set aside.
  server.AnswerAll(
      {400, nlohmann::json{{"invalid", {uuids[1], uuids[3], "not-carried"}}}.dump(), ""});
  engine::LogCapture capture;
  ASSERT_TRUE(outbox->RunUntilIdle());
  const auto stats = outbox->Stats();
  EXPECT_EQ(stats.rows, 0);
  EXPECT_EQ(stats.delivered, 2);
  EXPECT_EQ(stats.deadLettered, 2);
  EXPECT_EQ(Query("SELECT group_concat(uuid) FROM (SELECT uuid FROM dead_letter ORDER BY id)"),
            uuids[1] + "," + uuids[3]);
  EXPECT_EQ(Query("SELECT count(*) FROM dead_letter WHERE reason LIKE '400%' AND dead_at = " +
                  std::to_string(clock.UtcNowMs()) + " AND payload IN ('{\"n\":1}', '{\"n\":3}')"),
            "2");
  EXPECT_TRUE(capture.Contains("2 events set aside"));
}

TEST_F(OutboxSendTest, A413HalvesTheEventsPerCallAndTriesAgainAtOnce) {
  auto outbox = Open();
  AddChannel(*outbox, TestChannel::Setup::Make("test", server.url()).MaxEvents(8));
  QueueSome(*outbox, 8);
  server.SetScript([](const OutboxReceived& r) {
    return r.uuids.size() > 2 ? OutboxReply{413, "", ""} : OutboxReply{200, "{}", ""};
  });
  engine::LogCapture capture;
  ASSERT_TRUE(outbox->RunUntilIdle());
  std::vector<size_t> sizes;
  std::set<std::string> delivered;
  for (const auto& r : server.received()) {
    sizes.push_back(r.uuids.size());
    if (r.uuids.size() <= 2)
      delivered.insert(r.uuids.begin(), r.uuids.end());
  }
  EXPECT_EQ(sizes, (std::vector<size_t>{8, 4, 2, 2, 2, 2}));
  EXPECT_EQ(delivered.size(), 8u);
  EXPECT_EQ(outbox->Stats().rows, 0);
  EXPECT_EQ(clock.MonotonicNowMs(), 0) << "no time had to pass";
}

TEST_F(OutboxSendTest, A413OnOneEventBacksOffInsteadOfLoopingOnIt) {
  auto outbox = Open();
  AddChannel(*outbox, TestChannel::Setup::Make("test", server.url()).MaxEvents(1));
  QueueSome(*outbox, 1);
  server.AnswerAll({413, "", ""});
  ASSERT_TRUE(outbox->RunUntilIdle());
  EXPECT_EQ(server.calls(), 1u);
  EXPECT_EQ(outbox->Stats().rows, 1);
  EXPECT_EQ(outbox->Stats().retried, 1);
}

TEST_F(OutboxSendTest, BackOffDoublesFromTwoSecondsToFiveMinutesAndADeliveryResetsIt) {
  auto outbox = Open();
  auto log = AddChannel(*outbox, Sending());
  QueueSome(*outbox, 2);
  server.AnswerAll({500, "", ""});
  ASSERT_TRUE(outbox->RunUntilIdle());
  ASSERT_EQ(server.calls(), 1u);
  const int64_t waits[] = {2, 4, 8, 16, 32, 64, 128, 256, 300, 300};
  for (const int64_t wait : waits) {
    SCOPED_TRACE("wait " + std::to_string(wait));
    const size_t before = server.calls();
    clock.Advance(wait * 1000 - 1);
    ASSERT_TRUE(outbox->RunUntilIdle());
    EXPECT_EQ(server.calls(), before) << "one ms early";
    clock.Advance(1);
    ASSERT_TRUE(outbox->RunUntilIdle());
    EXPECT_EQ(server.calls(), before + 1);
  }
  // Every try carried the same rows with the same UUIDs, and the channel saw the count grow.
  const auto received = server.received();
  for (const auto& r : received)
    EXPECT_EQ(r.uuids, received[0].uuids);
  EXPECT_EQ(log->attempts.back(), (std::vector<int>{10, 10}));

  server.AnswerAll({200, "{}", ""});
  clock.Advance(300 * 1000);
  ASSERT_TRUE(outbox->RunUntilIdle());
  EXPECT_EQ(outbox->Stats().rows, 0);
  QueueSome(*outbox, 1);
  server.AnswerAll({500, "", ""});
  clock.Advance(1000);  // the channel's interval
  ASSERT_TRUE(outbox->RunUntilIdle());
  const size_t before = server.calls();
  clock.Advance(2000);
  ASSERT_TRUE(outbox->RunUntilIdle());
  EXPECT_EQ(server.calls(), before + 1) << "back to 2 s after a delivery";
}

TEST_F(OutboxSendTest, ARowInFlightIsNotOfferedAgainUntilItsCallIsAnswered) {
  auto outbox = Open();
  auto log = AddChannel(*outbox, TestChannel::Setup::Make("test", server.url()).FlushCount(1));
  const auto first = QueueSome(*outbox, 3);
  server.Hold();
  for (int i = 0; i < 2000 && server.calls() == 0; ++i)
    outbox->RunOnce(std::chrono::milliseconds(5));
  ASSERT_EQ(server.calls(), 1u);
  const auto second = QueueSome(*outbox, 2);
  for (int i = 0; i < 5; ++i) {
    clock.Advance(1500);  // past the interval, and past the flush count
    outbox->RunOnce(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(log->offered.size(), 1u) << "no pass while the call is open";
  EXPECT_EQ(outbox->Stats().inFlight, 1);
  server.Release();
  ASSERT_TRUE(outbox->RunUntilIdle());
  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].uuids, first);
  EXPECT_EQ(received[1].uuids, second);
  EXPECT_EQ(outbox->Stats().rows, 0);
}

TEST_F(OutboxSendTest, AHandshakeCarriesNoRowsAndThePassGoesOnWithTheEvents) {
  auto outbox = Open();
  AddChannel(*outbox, TestChannel::Setup::Make("test", server.url()).Handshake());
  const auto uuids = QueueSome(*outbox, 2);
  ASSERT_TRUE(outbox->RunUntilIdle());
  const auto received = server.received();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].path, "/init");
  EXPECT_TRUE(received[0].uuids.empty());
  EXPECT_EQ(received[1].path, "/events");
  EXPECT_EQ(received[1].uuids, uuids);
  EXPECT_EQ(outbox->Stats().delivered, 2);
}

TEST_F(OutboxSendTest, PassesFollowTheIntervalOrStartEarlyAtTheFlushCount) {
  auto outbox = Open();
  AddChannel(*outbox, TestChannel::Setup::Make("test", server.url()).Interval(10).FlushCount(3));
  ASSERT_TRUE(outbox->RunUntilIdle());  // the first pass finds nothing
  QueueSome(*outbox, 2);
  clock.Advance(5000);
  ASSERT_TRUE(outbox->RunUntilIdle());
  EXPECT_EQ(server.calls(), 0u) << "2 events, half the interval";
  QueueSome(*outbox, 1);
  ASSERT_TRUE(outbox->RunUntilIdle());
  EXPECT_EQ(server.calls(), 1u) << "the third event starts a pass";
  QueueSome(*outbox, 1);
  clock.Advance(9999);
  ASSERT_TRUE(outbox->RunUntilIdle());
  EXPECT_EQ(server.calls(), 1u);
  clock.Advance(1);
  ASSERT_TRUE(outbox->RunUntilIdle());
  EXPECT_EQ(server.calls(), 2u) << "the interval passed";
}

TEST_F(OutboxSendTest, ChannelsAreIndependent) {
  auto outbox = Open();
  AddChannel(*outbox, TestChannel::Setup::Make("a", server.url()));
  AddChannel(*outbox, TestChannel::Setup::Make("b", server.url()));
  AddChannel(*outbox, TestChannel::Setup::Make("unconfigured"));
  outbox->Queue("a", "{}", EventPriority::Normal);
  outbox->Queue("b", "{}", EventPriority::Normal);
  outbox->Queue("unconfigured", "{}", EventPriority::Normal);
  outbox->Queue("unknown", "{}", EventPriority::Normal);
  server.SetScript([](const OutboxReceived&) { return OutboxReply{200, "{}", ""}; });
  ASSERT_TRUE(outbox->RunUntilIdle());
  const auto stats = outbox->Stats();
  EXPECT_EQ(stats.delivered, 2);
  EXPECT_EQ(stats.waiting.at("unconfigured"), 1);
  EXPECT_EQ(stats.waiting.at("unknown"), 1);
  EXPECT_FALSE(stats.waiting.contains("a"));
}

TEST_F(OutboxSendTest, AnInsecureUrlIsNeverSentAndItsEventsAreKept) {
  auto outbox = Open();
  AddChannel(*outbox, TestChannel::Setup::Make("test", "http://192.0.2.1:9"));
  QueueSome(*outbox, 1);
  ASSERT_TRUE(outbox->RunUntilIdle());
  EXPECT_EQ(outbox->Stats().rows, 1);
  EXPECT_EQ(outbox->Stats().retried, 1);
}

TEST_F(OutboxSendTest, TheWorkerThreadDeliversWhatTheFrameThreadQueues) {
  auto options = Manual();
  options.ownThread = true;
  options.clock = nullptr;
  options.commitDelay = std::chrono::milliseconds(2);
  auto outbox = Open(std::move(options));
  AddChannel(*outbox, TestChannel::Setup::Make("test", server.url()).Interval(0.01).FlushCount(1));
  std::set<std::string> uuids;
  for (int i = 0; i < 50; ++i)
    uuids.insert(outbox->Queue("test", "{}", EventPriority::Normal));
  std::set<std::string> seen;
  for (int tries = 0; tries < 1000 && seen.size() < uuids.size(); ++tries) {
    server.WaitForCalls(server.calls() + 1, std::chrono::milliseconds(10));
    seen.clear();
    for (const auto& r : server.received())
      seen.insert(r.uuids.begin(), r.uuids.end());
  }
  EXPECT_EQ(seen, uuids);
  outbox->Shutdown();
  EXPECT_EQ(outbox->Stats().delivered, 50);
  EXPECT_EQ(Rows(), 0);
}

TEST_F(OutboxSendTest, ShutdownReturnsWithinItsBoundAgainstAServiceThatNeverAnswers) {
  auto options = Manual();
  options.ownThread = true;
  options.clock = nullptr;
  auto outbox = Open(options);
  AddChannel(*outbox, TestChannel::Setup::Make("test", server.url()).FlushCount(1));
  server.Hold();
  const auto uuids = QueueSome(*outbox, 5);
  ASSERT_TRUE(server.WaitForCalls(1));
  outbox->Shutdown(std::chrono::milliseconds(200));
  EXPECT_EQ(Rows(), 5) << "an unanswered call keeps its rows";
  outbox.reset();
  server.Release();

  auto reopened = Open();
  auto log = AddChannel(*reopened, TestChannel::Setup::Make("test"));
  reopened->RunOnce();
  ASSERT_EQ(log->offered.size(), 1u);
  EXPECT_EQ(log->offered[0], uuids);
}

}  // namespace
}  // namespace sc::test
