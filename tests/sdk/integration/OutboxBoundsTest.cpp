// The outbox's bounds with the real clients and the real stand-in: while nothing can be sent
// (the service down, or the channel paused by refused keys) the outbox holds at most 10,000 rows
// and 8 MiB of event bytes, evicting the oldest Low events first, then Normal, never Critical,
// and counting each; once sending works the stand-in holds exactly the survivors and the file
// gives its space back.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <iostream>

#include "tests/sdk/integration/VendorLoopFixture.h"

namespace sc::test {
namespace {

using sdk::EventPriority;

// What the bounds leave of the queued events when each of `batches` (counts of `queued`, in
// order) is committed at once: oldest Low out first, then oldest Normal, never Critical.
struct BoundsExpectation {
  std::set<std::string> survivors;
  int64_t evictedLow = 0, evictedNormal = 0;
};
BoundsExpectation BoundsSurvivors(const std::vector<LoopQueued>& queued,
                                  const std::vector<size_t>& batches, int64_t maxRows,
                                  int64_t maxBytes) {
  BoundsExpectation expected;
  std::deque<const LoopQueued*> kept;
  int64_t bytes = 0;
  size_t next = 0;
  for (size_t batch : batches) {
    for (size_t i = 0; i < batch; ++i, ++next) {
      kept.push_back(&queued[next]);
      bytes += int64_t(queued[next].bytes);
    }
    for (EventPriority priority : {EventPriority::Low, EventPriority::Normal}) {
      for (auto it = kept.begin();
           it != kept.end() && (int64_t(kept.size()) > maxRows || bytes > maxBytes);) {
        if ((*it)->priority != priority) {
          ++it;
          continue;
        }
        bytes -= int64_t((*it)->bytes);
        ++(priority == EventPriority::Low ? expected.evictedLow : expected.evictedNormal);
        it = kept.erase(it);
      }
    }
  }
  for (const LoopQueued* event : kept)
    expected.survivors.insert(event->uuid);
  return expected;
}

class OutboxBoundsTest : public VendorLoopTest {
 protected:
  static constexpr int64_t MaxRows = 10000;
  static constexpr int64_t MaxBytes = int64_t(8) << 20;

  int64_t FileBytes() const {
    std::error_code error;
    int64_t total = 0;
    for (const char* suffix : {"", "-wal"}) {
      const auto size = std::filesystem::file_size(OutboxFile() + suffix, error);
      total += error ? 0 : int64_t(size);
    }
    return total;
  }
  std::set<std::string> FileAll() const {
    std::set<std::string> all;
    for (const LoopChannel& channel : LoopChannels)
      for (const std::string& uuid : FileUuids("events", channel.name))
        all.insert(uuid);
    return all;
  }
  int64_t EvictedCounter() const {
    engine::SqliteDatabase::OpenError error;
    auto db = engine::SqliteDatabase::Open(OutboxFile(), SQLITE_OPEN_READONLY, error);
    if (!db)
      return -1;
    engine::SqliteStatement select(db->handle(),
                                   "SELECT value FROM counters WHERE name = 'evicted'");
    return select.Step() == SQLITE_ROW ? select.ColumnInt64(0) : 0;
  }
  void Designs(int count, std::optional<EventPriority> priority) {
    queue.priority = priority;
    for (int i = 0; i < count; ++i)
      ga->NewDesignEvent("Level:design_" + std::to_string(queue.queued.size()));
    queue.priority.reset();
  }
  // Delivers what is left and checks the stand-in holds exactly `survivors` on `channel`.
  void ExpectDelivered(const std::string& channel, const std::set<std::string>& survivors,
                       int64_t bytesBefore) {
    ASSERT_TRUE(DeliverAll());
    const auto held = Held();
    const LoopHeld& h = held.at(channel);
    EXPECT_EQ(AsSet(h.uuids), survivors);
    EXPECT_EQ(h.uuids.size(), survivors.size());
    EXPECT_EQ(h.duplicates, 0);
    const int64_t bytesAfter = FileBytes();
    // The file and its WAL give the delivered rows' pages back while the outbox stays open.
    EXPECT_LT(bytesAfter * 4, bytesBefore);
    std::cout << "[ bounds   ] " << channel << ": queued " << queue.Uuids(channel).size()
              << ", held " << h.uuids.size() << ", received " << h.received << ", duplicates "
              << h.duplicates << ", evicted " << outbox->Stats().evicted << ", file bytes "
              << bytesBefore << " -> " << bytesAfter << "\n";
  }
};

TEST_F(OutboxBoundsTest, RowBoundEvictsOldestLowThenNormalNeverCriticalWhileTheServiceIsDown) {
  StopService();
  OpenOutbox(Settings());
  MakeClients();
  ga->Initialize();
  Designs(200, std::nullopt);
  Designs(int(MaxRows), EventPriority::Low);
  Designs(100, std::nullopt);
  ga->EndSession();
  const size_t first = queue.queued.size();
  ASSERT_TRUE(outbox->RunUntilIdle());
  auto expected = BoundsSurvivors(queue.queued, {first}, MaxRows, MaxBytes);
  auto stats = outbox->Stats();
  EXPECT_EQ(stats.rows, MaxRows);
  EXPECT_EQ(stats.evicted, expected.evictedLow);
  EXPECT_EQ(expected.evictedNormal, 0);
  EXPECT_EQ(FileAll(), expected.survivors);

  // More Normal events: every Low one goes, then the oldest Normal ones; the session's stay.
  ga->Initialize();
  Designs(int(MaxRows) - 200, std::nullopt);
  ASSERT_TRUE(outbox->RunUntilIdle());
  expected = BoundsSurvivors(queue.queued, {first, queue.queued.size() - first}, MaxRows, MaxBytes);
  stats = outbox->Stats();
  EXPECT_GT(expected.evictedNormal, 0);
  EXPECT_EQ(stats.rows, MaxRows);
  EXPECT_EQ(stats.evicted, expected.evictedLow + expected.evictedNormal);
  EXPECT_EQ(EvictedCounter(), stats.evicted);
  EXPECT_EQ(FileAll(), expected.survivors);
  for (const LoopQueued& event : queue.queued) {
    if (event.priority == EventPriority::Critical) {
      EXPECT_TRUE(expected.survivors.count(event.uuid));
    }
  }

  const int64_t bytesBefore = FileBytes();
  ASSERT_TRUE(StartService());
  ExpectDelivered("gameanalytics", expected.survivors, bytesBefore);
  EXPECT_EQ(outbox->Stats().evicted, expected.evictedLow + expected.evictedNormal);
}

TEST_F(OutboxBoundsTest, ByteBoundEvictsOldestLowFirstWhileTheChannelIsPaused) {
  OpenOutbox(Settings(true));
  MakeClients();
  ga->Initialize();
  const std::string blob(2000, 'x');
  const auto custom = [&](int count, std::optional<EventPriority> priority) {
    queue.priority = priority;
    for (int i = 0; i < count; ++i)
      ea->CustomData("levelComplete", {{"level", int64_t(i)}, {"notes", blob}});
    queue.priority.reset();
  };
  custom(2200, EventPriority::Low);
  custom(2200, std::nullopt);
  ga->EndSession();
  ASSERT_TRUE(outbox->RunUntilIdle());
  const auto expected = BoundsSurvivors(queue.queued, {queue.queued.size()}, MaxRows, MaxBytes);
  const auto stats = outbox->Stats();
  EXPECT_TRUE(stats.paused.at("engineanalytics"));
  EXPECT_LE(stats.bytes, MaxBytes);
  EXPECT_LT(stats.rows, MaxRows);
  EXPECT_GT(expected.evictedLow, 0);
  EXPECT_EQ(expected.evictedNormal, 0);
  EXPECT_EQ(stats.evicted, expected.evictedLow);
  EXPECT_EQ(FileAll(), expected.survivors);

  const int64_t bytesBefore = FileBytes();
  OpenOutbox(Settings());
  std::set<std::string> engineSurvivors;
  for (const std::string& uuid : queue.Uuids("engineanalytics"))
    if (expected.survivors.count(uuid))
      engineSurvivors.insert(uuid);
  ExpectDelivered("engineanalytics", engineSurvivors, bytesBefore);
  EXPECT_EQ(AsSet(Held().at("gameanalytics").uuids), AsSet(queue.Uuids("gameanalytics")));
}

}  // namespace
}  // namespace sc::test
