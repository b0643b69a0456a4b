// The player's store around a headless run: the level's end is stored when its line prints, one
// game per data folder, the folders made, the manual clock's date, and a disk that fills up.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/DataFolderLock.h"
#include "engine/time/Time.h"
#include "tests/app/headless/RunHarness.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

namespace fs = std::filesystem;

std::string Stored(const fs::path& dataDir, const std::string& key) {
  return sc::test::QueryText((dataDir / "prefs.sqlite").string(),
                             ("SELECT value FROM prefs WHERE key = '" + key + "'").c_str());
}

// What a second process would read of the player's progress now.
void ExpectStoredAfter(const fs::path& dataDir, const LevelReport& report) {
  EXPECT_EQ(Stored(dataDir, "PlayerLevel"),
            std::to_string(report.won ? report.level + 1 : report.level));
  EXPECT_EQ(Stored(dataDir, "CurrencyAmount"), std::to_string(report.wallet));
  EXPECT_EQ(Stored(dataDir, "LeaderboardPosition"), std::to_string(report.place));
  EXPECT_EQ(Stored(dataDir, "FirstLevelCompleted"), "1");
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

TEST(StoreRunTest, ALevelsLinePrintsOnceItsCoinsLevelAndLeagueAreStored) {
  sc::test::TempDir dir;
  const fs::path data = dir.path() / "data";
  std::ostringstream out, err;
  HeadlessRunner runner(test::Options(data, 3), out, err);
  ASSERT_TRUE(runner.Start()) << err.str();
  for (int ended = 1; ended <= 2; ++ended) {
    while (runner.levelsEnded() < ended && runner.StepFrame()) {
    }
    ASSERT_EQ(runner.Reports().size(), size_t(ended)) << err.str();
    const std::string printed = out.str();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), ended);
    // No save at quit yet: a kill here would keep all of it.
    ExpectStoredAfter(data, runner.Reports().back());
  }
  runner.Finish();
}

TEST(StoreRunTest, ASecondGameOnTheDataFolderExitsWithTwoNamingTheHolder) {
  sc::test::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  {
    engine::DataFolderLock::Attempt held = engine::DataFolderLock::Acquire(data.string());
    ASSERT_TRUE(held.lock);
    const test::RunResult second = test::RunGame(test::Options(data, 1));
    EXPECT_EQ(second.exitCode, HeadlessRunner::ExitBadInput);
    EXPECT_EQ(second.err, "shapeclash: data folder " + data.string() + " is in use by process " +
                              std::to_string(::getpid()) + "\n");
    EXPECT_EQ(second.out, "");
    EXPECT_FALSE(fs::exists(data / "prefs.sqlite")) << "the store is not touched";
  }
  // Released with its holder: the folder is free again, and a run holds it while it plays.
  std::ostringstream out, err;
  HeadlessRunner runner(test::Options(data, 1), out, err);
  ASSERT_TRUE(runner.Start()) << err.str();
  const engine::DataFolderLock::Attempt during = engine::DataFolderLock::Acquire(data.string());
  EXPECT_TRUE(during.inUse);
  EXPECT_EQ(during.holder, ::getpid());
  runner.Finish();
  EXPECT_TRUE(engine::DataFolderLock::Acquire(data.string()).lock);
}

TEST(StoreRunTest, AnEmptyDataDirIsRefused) {
  RunOptions options = test::Options("", 1);
  options.dataDir = "";
  const test::RunResult result = test::RunGame(options);
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitBadInput);
  EXPECT_TRUE(
      result.err.starts_with("shapeclash: --data-dir '' names no folder: give one, or "
                             "leave the option out to use "))
      << result.err;
  EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
  EXPECT_EQ(result.out, "");
}

TEST(StoreRunTest, FoldersMadeForTheDataFolderArePrivateWhateverTheUmask) {
  sc::test::TempDir dir;
  const mode_t old = ::umask(0);
  const test::RunResult result = test::RunGame(test::Options(dir.path() / "a" / "b" / "data", 1));
  ::umask(old);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  for (const fs::path& folder :
       {dir.path() / "a", dir.path() / "a" / "b", dir.path() / "a" / "b" / "data"})
    EXPECT_EQ(ModeOf(folder), 0700u) << folder;
  EXPECT_EQ(ModeOf(dir.path() / "a" / "b" / "data" / engine::DataFolderLock::FileName), 0600u);
}

// The level lines of a run, without the summary.
std::vector<std::string> LevelLines(const test::RunResult& result) {
  std::vector<std::string> lines = result.Lines();
  if (!lines.empty() && lines.back().starts_with("summary "))
    lines.pop_back();
  return lines;
}

TEST(StoreRunTest, TheLevelLinesOfASeedDoNotDependOnTheDate) {
  std::vector<std::vector<std::string>> runs;
  for (const char* start : {"2026-01-01T00:00:00Z", "2031-07-15T23:59:30Z"}) {
    sc::test::TempDir dir;
    RunOptions options = test::Options(dir.path() / "data", 4, 7);
    options.utcStartMilliseconds = ParseUtcStart(start);
    const test::RunResult result = test::RunGame(options);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    runs.push_back(LevelLines(result));
  }
  EXPECT_EQ(runs[0].size(), 4u);
  EXPECT_EQ(runs[0], runs[1]);
}

int64_t NowMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

TEST(StoreRunTest, TheManualClocksDateIsTheRealOneUnlessAReplayFixesIt) {
  sc::test::TempDir dir;
  {
    std::ostringstream out, err;
    const int64_t before = NowMilliseconds();
    HeadlessRunner runner(test::Options(dir.path() / "data", 1), out, err);
    ASSERT_TRUE(runner.Start()) << err.str();
    const int64_t clock = engine::Time::UtcNowMilliseconds();
    EXPECT_GE(clock, before);
    EXPECT_LE(clock, NowMilliseconds() + 60'000) << "no more than the game time since the start";
    runner.Finish();
  }
  RunOptions replay = test::Options(dir.path() / "data", 1);
  replay.utcStartMilliseconds = ParseUtcStart("2026-01-01T00:00:00Z");
  std::ostringstream out, err;
  HeadlessRunner runner(replay, out, err);
  ASSERT_TRUE(runner.Start()) << err.str();
  EXPECT_GE(engine::Time::UtcNowMilliseconds(), 1767225600000);
  EXPECT_LT(engine::Time::UtcNowMilliseconds(), 1767225600000 + 60'000);
  runner.Finish();
}

// The outbox of the analytics reports says once that it cannot open its file on a disk that is
// full or read-only; the store's lines are the ones these runs are about.
std::vector<std::string> WithoutTheOutboxLine(std::vector<std::string> lines,
                                              const fs::path& data) {
  const std::string outbox = "[error] Outbox: cannot open the outbox in " + data.string() + " (";
  const auto said = std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.starts_with(outbox);
  });
  EXPECT_LE(said, 1) << "the outbox says it once";
  std::erase_if(lines, [&](const std::string& line) { return line.starts_with(outbox); });
  return lines;
}

// A store at level 3 on a disk that is full when the game starts: nothing is moved aside, the
// game plays on from level 3, says once that progress cannot be saved, and saves at the first
// level end that finds room.
TEST(StoreRunTest, AFullDiskNeitherThrowsTheStoreAwayNorStopsTheGame) {
  sc::test::SmallDisk disk(1024);
  if (!disk.mounted())
    GTEST_SKIP() << disk.problem();
  const fs::path data = disk.path() / "data";
  ASSERT_EQ(test::RunGame(test::Options(data, 2)).exitCode, 0);
  ASSERT_EQ(Stored(data, "PlayerLevel"), "3");
  const std::string coins = Stored(data, "CurrencyAmount");

  disk.Fill();
  std::ostringstream out, err;
  HeadlessRunner runner(test::Options(data, 2), out, err);
  ASSERT_TRUE(runner.Start()) << err.str();
  while (runner.levelsEnded() < 1 && runner.StepFrame()) {
  }
  ASSERT_EQ(runner.Reports().size(), 1u) << err.str();
  EXPECT_EQ(runner.Reports()[0].level, 3);
  EXPECT_EQ(Stored(data, "PlayerLevel"), "3");
  EXPECT_EQ(Stored(data, "CurrencyAmount"), coins);

  disk.Free();
  while (runner.StepFrame()) {
  }
  runner.Finish();
  EXPECT_EQ(runner.exitCode(), 0) << err.str();
  ASSERT_EQ(runner.Reports().size(), 2u);
  ExpectStoredAfter(data, runner.Reports()[1]);
  std::vector<std::string> errorLines;
  std::istringstream lines(err.str());
  for (std::string line; std::getline(lines, line);)
    errorLines.push_back(line);
  errorLines = WithoutTheOutboxLine(errorLines, data);
  ASSERT_EQ(errorLines.size(), 1u) << err.str();
  EXPECT_TRUE(errorLines[0].starts_with("[error] PlayerPrefs: progress cannot be saved to " +
                                        (data / "prefs.sqlite").string()))
      << errorLines[0];
  for (const auto& entry : fs::directory_iterator(data))
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
        << entry.path();
}

// A disk still full at the end: the run played, but what it was for is lost, so it exits with
// the environment's code and says so once, after the store's own line.
TEST(StoreRunTest, ADiskFullToTheEndExitsWithOneSayingNothingWasSaved) {
  sc::test::SmallDisk disk(1024);
  if (!disk.mounted())
    GTEST_SKIP() << disk.problem();
  const fs::path data = disk.path() / "data";
  ASSERT_EQ(test::RunGame(test::Options(data, 1)).exitCode, 0);
  const std::string level = Stored(data, "PlayerLevel");
  disk.Fill();
  const test::RunResult result = test::RunGame(test::Options(data, 1));
  disk.Free();
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitEnvironment) << result.err;
  ASSERT_EQ(result.reports.size(), 1u) << result.err;
  EXPECT_TRUE(result.out.find("summary levels 1 ") != std::string::npos) << result.out;
  const std::vector<std::string> errors = WithoutTheOutboxLine(result.ErrorLines(), data);
  ASSERT_EQ(errors.size(), 2u) << result.err;
  EXPECT_TRUE(errors[0].starts_with("[error] PlayerPrefs: progress cannot be saved to "))
      << errors[0];
  EXPECT_EQ(errors[1], "shapeclash: the progress of this run could not be saved to " +
                           (data / "prefs.sqlite").string());
  EXPECT_EQ(Stored(data, "PlayerLevel"), level) << "the store keeps what it held";
}

TEST(StoreRunTest, AReadOnlyDiskPlaysFromTheStoreAndKeepsIt) {
  sc::test::SmallDisk disk(1024);
  if (!disk.mounted())
    GTEST_SKIP() << disk.problem();
  const fs::path data = disk.path() / "data";
  ASSERT_EQ(test::RunGame(test::Options(data, 2)).exitCode, 0);
  const std::string coins = Stored(data, "CurrencyAmount");
  ASSERT_TRUE(disk.SetReadOnly(true));
  const test::RunResult result = test::RunGame(test::Options(data, 1));
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitEnvironment) << result.err;
  ASSERT_EQ(result.reports.size(), 1u) << result.err;
  EXPECT_EQ(result.reports[0].level, 3);
  const std::vector<std::string> errors = WithoutTheOutboxLine(result.ErrorLines(), data);
  ASSERT_EQ(errors.size(), 3u) << result.err;
  EXPECT_EQ(errors[0], "[error] shapeclash: data folder " + data.string() +
                           " is read-only (Read-only file system): this run keeps no log and "
                           "cannot save progress");
  EXPECT_TRUE(errors[1].starts_with("[error] PlayerPrefs: progress cannot be saved to "))
      << errors[1];
  EXPECT_TRUE(errors[2].starts_with("shapeclash: the progress of this run could not be saved"))
      << errors[2];
  ASSERT_TRUE(disk.SetReadOnly(false));
  EXPECT_EQ(Stored(data, "PlayerLevel"), "3");
  EXPECT_EQ(Stored(data, "CurrencyAmount"), coins);
}

}  // namespace
}  // namespace app
