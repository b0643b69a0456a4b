// A 400 that names invalid events, from the real stand-in's validation: exactly the named events
// go to dead_letter, every other event of the same calls is held, none is lost or sent twice.
#include <gtest/gtest.h>

#include <iostream>

#include "tests/sdk/integration/VendorLoopFixture.h"

namespace sc::test {
namespace {

// A device clock set before 2001: GameAnalytics' client_ts then has nine digits.
constexpr int64_t InvalidEarlyClockMs = 946684800000;
// A clock past the year 9999: the five-digit year breaks the timestamps' fixed format.
constexpr int64_t InvalidLateClockMs = 253402300800000;

class NamedInvalidTest : public VendorLoopTest {
 protected:
  // Every third event is made invalid the way `spoil` says; the rest are good.
  std::set<std::string> QueueMixed(const std::string& channel, const std::function<void(int)>& send,
                                   const std::function<void(int)>& spoil) {
    std::set<std::string> bad;
    for (int i = 0; i < 12; ++i) {
      const size_t before = queue.queued.size();
      (i % 3 == 2 ? spoil : send)(i);
      EXPECT_EQ(queue.queued.size(), before + 1) << channel << " event " << i;
      if (i % 3 == 2 && queue.queued.size() > before)
        bad.insert(queue.queued.back().uuid);
    }
    return bad;
  }
  std::function<void(int)> AtClock(int64_t ms, std::function<void(int)> send) {
    return [this, ms, send](int i) {
      clientNowMs = ms;
      send(i);
      clientNowMs = ClientStartMs;
    };
  }
};

TEST_F(NamedInvalidTest, ExactlyTheNamedEventsAreSetAsideAndTheRestHeld) {
  OpenOutbox(Settings());
  MakeClients();
  ga->Initialize();
  std::map<std::string, std::set<std::string>> bad;
  const auto design = [this](int i) { ga->NewDesignEvent("Shop:item_" + std::to_string(i)); };
  const auto custom = [this](int i) { ea->CustomData("levelComplete", {{"level", int64_t(i)}}); };
  const auto appEvent = [this](int i) {
    fb->LogAppEvent("level_done", std::nullopt, {{"level", int64_t(i)}});
  };
  const auto inApp = [this](int i) {
    af->SendEvent("level_achieved", sdk::StringParams{{"level", std::to_string(i)}});
  };
  bad["gameanalytics"] = QueueMixed("gameanalytics", design, AtClock(InvalidEarlyClockMs, design));
  bad["engineanalytics"] =
      QueueMixed("engineanalytics", custom, AtClock(InvalidLateClockMs, custom));
  // A row damaged on disk still travels under its UUID; the service names it.
  bad["facebook"] = QueueMixed("facebook", appEvent, [this](int) {
    queue.Queue(sdk::FacebookClient::ChannelName, "{\"entry\":", sdk::EventPriority::Normal);
  });
  bad["appsflyer"] = QueueMixed("appsflyer", inApp, AtClock(InvalidLateClockMs, inApp));

  ASSERT_TRUE(DeliverAll());
  const auto stats = outbox->Stats();
  const auto held = Held();
  int64_t badCount = 0;
  for (const LoopChannel& channel : LoopChannels) {
    SCOPED_TRACE(channel.name);
    const auto queued = queue.Uuids(channel.name);
    std::set<std::string> good = AsSet(queued);
    for (const std::string& uuid : bad[channel.name])
      good.erase(uuid);
    ASSERT_EQ(bad[channel.name].size(), 4u);
    badCount += int64_t(bad[channel.name].size());
    const LoopHeld& h = held.at(channel.name);
    EXPECT_EQ(FileUuids("dead_letter", channel.name), bad[channel.name]);
    EXPECT_EQ(AsSet(h.uuids), good);
    EXPECT_EQ(h.uuids.size(), good.size());
    EXPECT_EQ(h.duplicates, 0);
    std::cout << "[ invalid  ] " << channel.name << ": queued " << queued.size() << ", held "
              << h.uuids.size() << ", received " << h.received << ", duplicates " << h.duplicates
              << ", dead-lettered " << FileUuids("dead_letter", channel.name).size()
              << ", requests " << h.requests << "\n";
  }
  EXPECT_EQ(stats.deadLettered, badCount);
  EXPECT_EQ(stats.rows, 0);
}

}  // namespace
}  // namespace sc::test
