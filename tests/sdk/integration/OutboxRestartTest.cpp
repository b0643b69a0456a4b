// A launch that ends mid-call: the events are committed, the service is slow to answer, the
// outbox is destroyed with its calls open. The next launch's outbox on the same folder sends
// them again under the same UUIDs, and the stand-in holds each exactly once.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/sdk/integration/VendorLoopFixture.h"

namespace sc::test {
namespace {

constexpr int RestartEventsPerChannel = 12;
// Longer than the outbox's second at quit, shorter than any call's time-out.
constexpr int RestartDelayMs = 3000;

class OutboxRestartTest : public VendorLoopTest {};

TEST_F(OutboxRestartTest, AnOutboxDestroyedMidCallLeavesItsEventsToTheNextLaunch) {
  tools::Fault slow;
  slow.mode = "delay";
  slow.delayMs = RestartDelayMs;
  service->SetFault(slow);
  OpenOutbox(Settings());
  QueueEach(RestartEventsPerChannel);
  const int64_t total = int64_t(queue.queued.size());
  // Committed, and a call of every channel open (GameAnalytics' is its init).
  for (int i = 0; i < 200 && outbox->Stats().inFlight < 4; ++i)
    outbox->RunOnce(std::chrono::milliseconds(5));
  auto stats = outbox->Stats();
  ASSERT_EQ(stats.durable, total);
  ASSERT_EQ(stats.inFlight, 4);
  CloseOutbox();
  DropClients();
  for (const LoopChannel& channel : LoopChannels)
    EXPECT_EQ(FileUuids("events", channel.name), AsSet(queue.Uuids(channel.name))) << channel.name;

  service->ClearFault();
  OpenOutbox(Settings());
  ASSERT_TRUE(DeliverAll());
  stats = outbox->Stats();
  EXPECT_EQ(stats.delivered, total);
  EXPECT_EQ(stats.deadLettered, 0);
  const auto held = Held();
  for (const LoopChannel& channel : LoopChannels) {
    SCOPED_TRACE(channel.name);
    const LoopHeld& h = held.at(channel.name);
    const auto queued = queue.Uuids(channel.name);
    EXPECT_EQ(AsSet(h.uuids), AsSet(queued));
    EXPECT_EQ(h.uuids.size(), queued.size());
    EXPECT_EQ(h.received - h.duplicates, int64_t(h.uuids.size()));
    std::cout << "[ restart  ] " << channel.name << ": queued " << queued.size() << ", held "
              << h.uuids.size() << ", received " << h.received << ", duplicates " << h.duplicates
              << ", requests " << h.requests << "\n";
  }
}

}  // namespace
}  // namespace sc::test
