// Every fault the stand-in can inject, against all four real channels at once: while the fault
// lasts nothing is lost and nothing is held; once it is gone (or, for refused keys, once the
// outbox restarts with good ones) the stand-in holds every queued event exactly once.
#include <gtest/gtest.h>

#include <cctype>
#include <iostream>

#include "tests/sdk/integration/VendorLoopFixture.h"

namespace sc::test {
namespace {

constexpr int MatrixEventsPerChannel = 12;
constexpr int MatrixCallSeconds = 1;

// The endpoints that carry events (GameAnalytics' init stays open: its events calls meet the
// fault), or every endpoint.
std::vector<std::string> MatrixEventEndpoints() {
  return {std::string(tools::VendorEndpoints::GameAnalyticsEvents),
          std::string(tools::VendorEndpoints::EngineAnalyticsCollect),
          std::string(tools::VendorEndpoints::FacebookActivities),
          std::string(tools::VendorEndpoints::AppsFlyerInAppEvent)};
}

tools::Fault MatrixFault(const char* mode, bool eventsOnly, int status = 500, int retryAfter = -1,
                         int delayMs = 0) {
  tools::Fault fault;
  fault.mode = mode;
  fault.status = status;
  fault.retryAfter = retryAfter;
  fault.delayMs = delayMs;
  if (eventsOnly)
    fault.endpoints = MatrixEventEndpoints();
  return fault;
}

struct MatrixCase {
  const char* name;
  tools::Fault fault;
  bool serviceDown = false;  // nothing listens on the port: connection refused
  bool wrongKeys = false;    // the service itself refuses the keys
  bool pauses = false;       // the channels stop until the outbox restarts with good keys
  int retryAfter = -1;       // the channels wait this long before the next call
  bool splits = false;       // batched channels call again at once with fewer events
};

std::vector<MatrixCase> MatrixCases() {
  return {
      {"connection closed unanswered", MatrixFault("refuse", true)},
      {"connection refused", MatrixFault("none", false), true},
      {"delay past the call's time-out",
       MatrixFault("delay", false, 500, -1, (MatrixCallSeconds + 2) * 1000)},
      {"500", MatrixFault("error500", false)},
      {"503 status", MatrixFault("status", false, 503)},
      {"413", MatrixFault("status", true, 413), false, false, false, -1, true},
      {"429 with Retry-After", MatrixFault("status", false, 429, 37), false, false, false, 37},
      {"401", MatrixFault("status", false, 401), false, false, true},
      {"keys refused by the service", MatrixFault("none", false), false, true, true},
      {"garbage 200", MatrixFault("garbage", true)},
  };
}

// gtest names the case by its name, not its bytes.
void PrintTo(const MatrixCase& c, std::ostream* os) {
  *os << c.name;
}

class FaultMatrixTest : public VendorLoopTest, public ::testing::WithParamInterface<MatrixCase> {};

TEST_P(FaultMatrixTest, EndsWithEveryEventHeldExactlyOnce) {
  const MatrixCase& c = GetParam();
  {
    if (c.serviceDown) {
      StopService();
    } else {
      service->SetFault(c.fault);
    }
    OpenOutbox(Settings(c.wrongKeys), MatrixCallSeconds);
    QueueEach(MatrixEventsPerChannel);
    ASSERT_EQ(queue.queued.size(), size_t(4 * MatrixEventsPerChannel));

    // While the fault lasts: everything kept, nothing held.
    ASSERT_TRUE(outbox->RunUntilIdle(std::chrono::seconds(30)));
    auto stats = outbox->Stats();
    EXPECT_EQ(stats.rows, 4 * MatrixEventsPerChannel);
    EXPECT_EQ(stats.delivered, 0);
    EXPECT_EQ(stats.deadLettered, 0);
    if (c.serviceDown) {
      ASSERT_TRUE(StartService());
    }
    auto during = Held();
    for (const LoopChannel& channel : LoopChannels) {
      SCOPED_TRACE(channel.name);
      EXPECT_TRUE(during[channel.name].uuids.empty());
      EXPECT_EQ(stats.paused[channel.name], c.pauses);
    }
    if (c.splits) {
      // The batched channels halve and call again at once; AppsFlyer sends one event per call.
      EXPECT_GE(during["gameanalytics"].requests, 2);
      EXPECT_GE(during["engineanalytics"].requests, 2);
      EXPECT_GE(during["facebook"].requests, 2);
      EXPECT_EQ(during["appsflyer"].requests, 1);
    }
    if (c.retryAfter > 0) {
      // Nothing goes out before the service's word, though the fault is gone.
      service->ClearFault();
      clock.Advance(int64_t(c.retryAfter - 1) * 1000);
      ASSERT_TRUE(outbox->RunUntilIdle(std::chrono::seconds(30)));
      const auto waiting = Held();
      for (const LoopChannel& channel : LoopChannels) {
        EXPECT_EQ(waiting.at(channel.name).requests, during[channel.name].requests) << channel.name;
      }
      clock.Advance(1000);
    }

    service->ClearFault();
    if (c.pauses) {
      // Paused channels stay paused however long the fault is gone...
      clock.Advance(600 * 1000);
      ASSERT_TRUE(outbox->RunUntilIdle(std::chrono::seconds(30)));
      EXPECT_EQ(outbox->Stats().rows, 4 * MatrixEventsPerChannel);
      // ...until the next launch, with good keys.
      OpenOutbox(Settings(), MatrixCallSeconds);
    }
    ASSERT_TRUE(DeliverAll());
    stats = outbox->Stats();
    EXPECT_EQ(stats.deadLettered, 0);
    auto held = Held();
    for (const LoopChannel& channel : LoopChannels) {
      SCOPED_TRACE(channel.name);
      const LoopHeld& h = held[channel.name];
      const auto queued = queue.Uuids(channel.name);
      EXPECT_EQ(h.uuids.size(), queued.size());
      EXPECT_EQ(AsSet(h.uuids), AsSet(queued));
      EXPECT_EQ(h.received - h.duplicates, int64_t(h.uuids.size()));
      std::cout << "[ matrix   ] " << c.name << " | " << channel.name << ": queued "
                << queued.size() << ", held " << h.uuids.size() << ", received " << h.received
                << ", duplicates " << h.duplicates << ", dead-lettered "
                << FileUuids("dead_letter", channel.name).size() << ", requests " << h.requests
                << "\n";
    }
  }
}

std::string MatrixCaseName(const ::testing::TestParamInfo<MatrixCase>& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    if (std::isalnum(static_cast<unsigned char>(*p)))
      name += *p;
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrixTest, ::testing::ValuesIn(MatrixCases()),
                         MatrixCaseName);

}  // namespace
}  // namespace sc::test
