// The file side of the outbox: what Queue() hands over becomes durable rows that a new process
// finds with the same UUIDs; bounds, expiry and the file giving its space back.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <regex>
#include <set>

#include "engine/log/LogCapture.h"
#include "tests/sdk/outbox/OutboxFixture.h"

namespace sc::test {
namespace {

using sdk::EventPriority;

constexpr int64_t StoreDayMs = int64_t(24) * 3600 * 1000;

TEST_F(OutboxTest, QueuedEventsBecomeDurableAndAReopenedOutboxOffersThemWithTheSameUuids) {
  auto options = Manual();
  std::vector<std::string> handed;
  options.onDurable = [&](const sdk::DurableBatch& batch) {
    handed.insert(handed.end(), batch.uuids.begin(), batch.uuids.end());
  };
  std::vector<std::string> uuids;
  {
    auto outbox = Open(std::move(options));
    uuids.push_back(outbox->Queue("test", R"({"n":1})", EventPriority::Low));
    uuids.push_back(outbox->Queue("test", R"({"n":2})", EventPriority::Normal));
    uuids.push_back(outbox->Queue("test", R"({"n":3})", EventPriority::Critical));
    EXPECT_EQ(outbox->Stats().durable, 0);
    outbox->Pump();
    EXPECT_TRUE(handed.empty()) << "nothing is durable before the worker commits";
    outbox->RunOnce();
    outbox->Pump();
    EXPECT_EQ(outbox->Stats().durable, 3);
    EXPECT_EQ(outbox->Stats().rows, 3);
    EXPECT_EQ(handed, uuids);
  }
  const std::regex v4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  for (const auto& uuid : uuids)
    EXPECT_TRUE(std::regex_match(uuid, v4)) << uuid;
  EXPECT_EQ(std::set<std::string>(uuids.begin(), uuids.end()).size(), 3u);
  struct stat st {};
  ASSERT_EQ(::stat(file().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  auto reopened = Open();
  auto log =
      AddChannel(*reopened, TestChannel::Setup::Make("test"));  // no URL: offered, never sent
  reopened->RunOnce();
  ASSERT_EQ(log->offered.size(), 1u);
  EXPECT_EQ(log->offered[0], uuids);
  EXPECT_EQ(
      Query("SELECT group_concat(payload, ' ') FROM (SELECT payload FROM events ORDER BY id)"),
      R"({"n":1} {"n":2} {"n":3})");
  EXPECT_EQ(Query("SELECT group_concat(priority) FROM (SELECT priority FROM events ORDER BY id)"),
            "0,1,2");
}

TEST_F(OutboxTest, QueueRefusesAnEmptyChannelAndEverythingAfterShutdown) {
  auto outbox = Open();
  EXPECT_EQ(outbox->Queue("", "x", EventPriority::Normal), "");
  EXPECT_NE(outbox->Queue("test", "x", EventPriority::Normal), "");
  outbox->Shutdown();
  EXPECT_EQ(outbox->Queue("test", "y", EventPriority::Critical), "");
  EXPECT_EQ(outbox->Stats().refused, 2);
  EXPECT_EQ(Rows(), 1) << "Shutdown commits what was queued before it";
}

TEST_F(OutboxTest, StoreCallsOnTheWatchedThreadAreCounted) {
  // The counter the bench relies on: this thread drives the worker, so it must count.
  auto options = Manual();
  options.frameThread = std::this_thread::get_id();
  auto outbox = Open(std::move(options));
  outbox->Queue("test", "x", EventPriority::Normal);
  outbox->RunOnce();
  EXPECT_GT(outbox->Stats().frameThreadStoreCalls, 0);
}

TEST_F(OutboxTest, QueueOnTheFrameThreadNeverReachesTheStoreWhenTheWorkerHasItsThread) {
  auto options = Manual();
  options.ownThread = true;
  options.clock = nullptr;
  options.frameThread = std::this_thread::get_id();
  auto outbox = Open(std::move(options));
  for (int i = 0; i < 200; ++i)
    ASSERT_NE(outbox->Queue("test", "event " + std::to_string(i), EventPriority::Normal), "");
  outbox->Shutdown();
  const auto stats = outbox->Stats();
  EXPECT_EQ(stats.durable, 200);
  EXPECT_EQ(stats.frameThreadStoreCalls, 0);
  EXPECT_EQ(Rows(), 200);
}

struct BoundsCase {
  const char* name;
  int64_t maxRows, maxBytes;
  std::vector<EventPriority> queued;  // payload "<index>" padded to 10 bytes each
  std::string kept;                   // indexes of the surviving rows
  int64_t evicted;
};

std::string PaddedPayload(size_t index) {
  std::string text = std::to_string(index);
  text.resize(10, '.');
  return text;
}

TEST_F(OutboxTest, BoundsEvictTheOldestLowThenNormalNeverCritical) {
  using enum EventPriority;
  const BoundsCase cases[] = {
      {"rows: low first", 3, 1 << 20, {Normal, Low, Critical, Low, Normal}, "0,2,4", 2},
      {"rows: then normal", 2, 1 << 20, {Normal, Low, Normal, Critical}, "2,3", 2},
      {"rows: critical stays", 2, 1 << 20, {Critical, Critical, Critical, Low}, "0,1,2", 1},
      {"bytes: low first", 100, 30, {Low, Normal, Low, Normal}, "1,2,3", 1},
      {"bytes: then normal", 100, 20, {Normal, Critical, Normal, Low}, "1,2", 2},
      {"within bounds", 4, 40, {Low, Low, Normal, Critical}, "0,1,2,3", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir caseDir;
    auto options = Manual();
    options.dataDir = caseDir.path().string();
    options.maxRows = c.maxRows;
    options.maxBytes = c.maxBytes;
    engine::LogCapture capture;
    {
      auto outbox = Open(options);
      for (size_t i = 0; i < c.queued.size(); ++i)
        outbox->Queue("test", PaddedPayload(i), c.queued[i]);
      outbox->RunOnce();
      EXPECT_EQ(outbox->Stats().evicted, c.evicted) << ::testing::PrintToString(capture.Texts());
    }
    const std::string path = caseDir.file(sdk::OutboxStore::FileName);
    EXPECT_EQ(OutboxQuery(path,
                          "SELECT ifnull(group_concat(CAST(rtrim(payload, '.') AS TEXT)), '') FROM"
                          " (SELECT payload FROM events ORDER BY id)"),
              c.kept);
    if (c.evicted > 0) {
      const auto warnings = capture.Texts(engine::LogType::Warning);
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].find(std::to_string(c.evicted) + " in all"), std::string::npos)
          << warnings[0];
      EXPECT_EQ(warnings[0].find("...."), std::string::npos) << "never a payload";
    }
    // The count outlives the process.
    auto reopened = Open(options);
    reopened->RunOnce();
    EXPECT_EQ(reopened->Stats().evicted, c.evicted);
  }
}

TEST_F(OutboxTest, DefaultBoundsHoldTenThousandRows) {
  auto outbox = Open();
  for (int i = 0; i < 10005; ++i)
    outbox->Queue("test", "x", i < 3 ? EventPriority::Critical : EventPriority::Normal);
  outbox->RunOnce();
  EXPECT_EQ(Rows(), 10000);
  EXPECT_EQ(outbox->Stats().evicted, 5);
  EXPECT_EQ(Query("SELECT count(*) FROM events WHERE priority = 2"), "3");
}

TEST_F(OutboxTest, EventsOlderThanThirtyDaysExpireAndAreCounted) {
  auto outbox = Open();
  outbox->Queue("test", "old", EventPriority::Critical);
  clock.AdvanceUtc(StoreDayMs);
  outbox->Queue("test", "younger", EventPriority::Critical);
  outbox->RunOnce();
  struct Step {
    int64_t advanceMs;
    int64_t rows, expired;
  };
  const Step steps[] = {
      {29 * StoreDayMs - 1, 2, 0},  // the first is one ms short of 30 days
      {2, 1, 1},                    // now it is past
      {StoreDayMs, 0, 2},
  };
  for (const Step& step : steps) {
    clock.AdvanceUtc(step.advanceMs);
    outbox->RunOnce();
    EXPECT_EQ(outbox->Stats().rows, step.rows);
    EXPECT_EQ(outbox->Stats().expired, step.expired);
  }
  outbox.reset();
  EXPECT_EQ(Query("SELECT value FROM counters WHERE name = 'expired'"), "2");
}

std::uintmax_t StoreFileBytes(const std::string& path) {
  return std::filesystem::file_size(path);
}

TEST_F(OutboxTest, TheFileShrinksBackOnceItsRowsAreGone) {
  {
    auto outbox = Open();
    for (int i = 0; i < 3000; ++i)
      outbox->Queue("test", std::string(1000, char('a' + i % 26)), EventPriority::Normal);
    outbox->RunOnce();
  }  // closing copies the WAL into the file
  const auto full = StoreFileBytes(file());
  EXPECT_GT(full, 3000u * 1000u);
  clock.AdvanceUtc(31 * StoreDayMs);
  auto outbox = Open();
  outbox->RunOnce();
  EXPECT_EQ(outbox->Stats().expired, 3000);
  EXPECT_LT(StoreFileBytes(file()), full / 10) << "while open, after its rows went";
  outbox.reset();
  EXPECT_LT(StoreFileBytes(file()), full / 10);
}

TEST_F(OutboxTest, ADamagedFileIsMovedAsideAndANewOneBegun) {
  { std::ofstream(file()) << std::string(8192, 'x'); }
  engine::LogCapture capture;
  auto outbox = Open();
  outbox->Queue("test", "x", EventPriority::Normal);
  outbox->RunOnce();
  EXPECT_TRUE(outbox->Stats().open);
  EXPECT_EQ(Rows(), 1);
  EXPECT_TRUE(capture.Contains("moved to"));
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    aside += entry.path().filename().string().find(".corrupt-") != std::string::npos;
  EXPECT_EQ(aside, 1);
}

}  // namespace
}  // namespace sc::test

namespace sc::test {
namespace {

TEST_F(OutboxTest, AFileMadeWithoutIncrementalVacuumIsRebuiltOnceWithIt) {
  {
    engine::SqliteDatabase::OpenError error;
    auto db =
        engine::SqliteDatabase::Open(file(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, error);
    ASSERT_TRUE(db) << error.message;
    ASSERT_TRUE(db->Exec("CREATE TABLE older(x); INSERT INTO older VALUES (1), (2)"));
  }
  ASSERT_EQ(Query("PRAGMA auto_vacuum"), "0");
  engine::LogCapture capture;
  auto outbox = Open();
  outbox->Queue("test", "x", EventPriority::Normal);
  outbox->RunOnce();
  EXPECT_EQ(Query("PRAGMA auto_vacuum"), "2");
  EXPECT_EQ(Query("SELECT count(*) FROM older"), "2");
  EXPECT_EQ(Rows(), 1);
  EXPECT_TRUE(capture.Texts(engine::LogType::Warning).empty());
}

}  // namespace
}  // namespace sc::test
