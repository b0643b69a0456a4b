#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/headless/AutoplayBot.h"

#include "tests/app/headless/RunHarness.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

// The level-list entry played at a player level (the scene lists three lifting levels).
std::string EntryFor(int level) {
  return "Lifting_" + std::to_string((level - 1) % 3 + 1);
}

// Whole runs of the real game; the bot plays through pointer events only.
class GameRunTest : public ::testing::Test {
 protected:
  sc::test::TempDir dir;
};

TEST_F(GameRunTest, ThreeLevelsPlayAndEachPays100To199) {
  const test::RunResult result = test::RunGame(test::Options(dir.path(), 3));
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  ASSERT_EQ(result.reports.size(), 3u) << result.out;
  const std::vector<std::string> lines = result.Lines();
  ASSERT_EQ(lines.size(), 4u) << result.out;
  int wallet = 0;
  int level = 1;
  for (size_t i = 0; i < 3; ++i) {
    const LevelReport& report = result.reports[i];
    EXPECT_EQ(lines[i], report.ToLine());
    EXPECT_EQ(report.level, level) << lines[i];
    EXPECT_EQ(report.levelName, EntryFor(level)) << lines[i];
    EXPECT_EQ(report.contest, "lifting");
    EXPECT_GE(report.coins, 100) << lines[i];
    EXPECT_LE(report.coins, 199) << lines[i];
    wallet += report.coins;
    EXPECT_EQ(report.wallet, wallet) << lines[i];
    EXPECT_GT(report.playerBar, 0) << "the bot loads the bar: " << lines[i];
    EXPECT_LE(
        std::abs(report.player.fatFit) + std::abs(report.player.arm) + std::abs(report.player.leg),
        3.0f + 1e-3f)
        << "the body stays within the popup's budget: " << lines[i];
    if (i > 0 && report.league == result.reports[i - 1].league) {
      EXPECT_LT(report.place, result.reports[i - 1].place) << "the place climbs: " << lines[i];
    }
    EXPECT_GT(report.gameSeconds, 1.0) << lines[i];
    EXPECT_LT(report.gameSeconds, 300.0) << lines[i];
    // The outcome follows the lifts: a drop loses, a lift against a drop wins.
    if (report.playerLift == LiftOutcome::Dropped) {
      EXPECT_FALSE(report.won) << lines[i];
    }
    if (report.playerLift == LiftOutcome::Lifted && report.rivalLift == LiftOutcome::Dropped) {
      EXPECT_TRUE(report.won) << lines[i];
    }
    // Won levels advance, lost ones are replayed.
    level += report.won ? 1 : 0;
  }
  EXPECT_TRUE(lines[3].starts_with("summary levels 3 ")) << lines[3];
  EXPECT_NE(lines[3].find(" final-level " + std::to_string(level) + " "), std::string::npos)
      << lines[3];
}

// The step-wise API the level benchmark uses; the bot acts only through the finger.
TEST_F(GameRunTest, StepWiseRunPlaysOneLevelThroughTheFinger) {
  std::ostringstream out, err;
  HeadlessRunner runner(test::Options(dir.path(), 1), out, err);
  ASSERT_TRUE(runner.Start()) << err.str();
  bool sawLevel = false;
  while (runner.StepFrame())
    sawLevel |= runner.inLevel();
  EXPECT_TRUE(sawLevel);
  EXPECT_EQ(runner.exitCode(), HeadlessRunner::ExitOk) << err.str();
  EXPECT_EQ(runner.levelsEnded(), 1);
  EXPECT_FALSE(runner.inLevel());
  ASSERT_EQ(runner.Reports().size(), 1u);
  EXPECT_NEAR(double(runner.frames()) * HeadlessRunner::FrameSeconds,
              runner.Reports().front().gameSeconds, 2.0);
  ASSERT_NE(runner.bot(), nullptr);
  const AutoplayBot::Counts& counts = runner.bot()->counts();
  EXPECT_GE(counts.sliderDrags, 1);
  EXPECT_GE(counts.plateDrags, counts.platesPlaced);
  EXPECT_GE(counts.platesPlaced, 1);
  EXPECT_GE(counts.taps, 5);
  EXPECT_EQ(counts.buttonPresses, 3) << "confirm, start, claim";
  EXPECT_FALSE(runner.bot()->finger().isDown());
  runner.Finish();
  EXPECT_EQ(runner.engine(), nullptr);
  EXPECT_EQ(out.str(), runner.Reports().front().ToLine() + "\n" + runner.Summary().ToLine() + "\n");
}

TEST_F(GameRunTest, SameSeedFromFreshDataGivesTheSameRun) {
  sc::test::TempDir other;
  const test::RunResult first = test::RunGame(test::Options(dir.path(), 2, 7));
  const test::RunResult second = test::RunGame(test::Options(other.path(), 2, 7));
  ASSERT_EQ(first.exitCode, HeadlessRunner::ExitOk) << first.err;
  ASSERT_EQ(second.exitCode, HeadlessRunner::ExitOk) << second.err;
  EXPECT_EQ(first.OutWithoutWallTime(), second.OutWithoutWallTime());
  EXPECT_EQ(first.reports.size(), 2u);
}

TEST_F(GameRunTest, SecondRunContinuesFromTheStoredStats) {
  const test::RunResult first = test::RunGame(test::Options(dir.path(), 2));
  ASSERT_EQ(first.exitCode, HeadlessRunner::ExitOk) << first.err;
  ASSERT_EQ(first.reports.size(), 2u);
  const LevelReport& last = first.reports.back();
  const test::RunResult second = test::RunGame(test::Options(dir.path(), 1, 2));
  ASSERT_EQ(second.exitCode, HeadlessRunner::ExitOk) << second.err;
  ASSERT_EQ(second.reports.size(), 1u);
  const LevelReport& next = second.reports.front();
  EXPECT_EQ(next.level, last.level + (last.won ? 1 : 0)) << second.out;
  EXPECT_EQ(next.wallet, last.wallet + next.coins) << second.out;
  EXPECT_EQ(next.league, last.league);
  EXPECT_LE(next.place, last.place) << "the league place only climbs";
}

TEST_F(GameRunTest, TraceShowsTheScreensAndTheTapHint) {
  RunOptions options = test::Options(dir.path(), 1);
  options.trace = true;
  const test::RunResult result = test::RunGame(options);
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  for (const char* expected :
       {" panel opened LoadingPanel", " panel opened InGamePanel",
        " popup opened CharCustomization", " popup closed CharCustomization",
        " overlay opened WeightSelectionOverlay", " overlay closed WeightSelectionOverlay",
        " hint shown Tap \"Tap to Lift\"", " hint stopped Tap", " panel opened GameOverPanel"})
    EXPECT_NE(result.out.find(expected), std::string::npos) << expected << "\n" << result.out;
  EXPECT_TRUE(result.out.starts_with("trace 0.00 ")) << result.out;
}

TEST_F(GameRunTest, LevelLongerThanTheLimitExitsWithThree) {
  RunOptions options = test::Options(dir.path(), 1);
  options.maxSeconds = 1;
  const test::RunResult result = test::RunGame(options);
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitTimeLimit);
  EXPECT_EQ(result.FirstErrorLine(), "shapeclash: level 1 did not end within 1 s of game time");
  EXPECT_TRUE(result.reports.empty());
}

// Without hint views the bot still starts tapping once the lifters are ready.
TEST_F(GameRunTest, SceneWithoutHintsIsStillPlayed) {
  const std::filesystem::path root = test::CopyResources(dir.path());
  const std::filesystem::path scene = root / "Scenes" / "Main.json";
  nlohmann::json main = nlohmann::json::parse(std::ifstream(scene));
  auto& roots = main["roots"];
  const size_t before = roots.size();
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [](const nlohmann::json& r) {
                               return r.value("prefab", "") == "UI/TutorialHints";
                             }),
              roots.end());
  ASSERT_EQ(roots.size(), before - 1) << "the scene includes UI/TutorialHints once";
  std::ofstream(scene) << main.dump(1);
  RunOptions options = test::Options(dir.path() / "data", 1);
  options.resourceRoot = root.string();
  const test::RunResult result = test::RunGame(options);
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  ASSERT_EQ(result.reports.size(), 1u);
  EXPECT_NE(result.reports.front().playerLift, LiftOutcome::None) << result.out;
}

TEST_F(GameRunTest, AnUnskilledBotStillFinishesItsLevels) {
  RunOptions options = test::Options(dir.path(), 2, 3);
  options.skill = 0;
  const test::RunResult result = test::RunGame(options);
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  EXPECT_EQ(result.reports.size(), 2u);
}

}  // namespace
}  // namespace app
