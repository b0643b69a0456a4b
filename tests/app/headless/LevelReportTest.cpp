#include <gtest/gtest.h>

#include "app/headless/LevelReport.h"

namespace app {
namespace {

LevelReport SampleReport() {
  LevelReport report;
  report.level = 3;
  report.levelName = "Lifting_1";
  report.contest = "lifting";
  report.player = {0.8f, -1.0f, -1.0f};
  report.rival = {0.754f, -0.4f, -0.6f};
  report.won = true;
  report.playerBar = 80;
  report.rivalBar = 60;
  report.playerLift = LiftOutcome::Lifted;
  report.rivalLift = LiftOutcome::Dropped;
  report.coins = 153;
  report.wallet = 612;
  report.league = "Bronze";
  report.place = 34;
  report.gameSeconds = 12.404;
  return report;
}

TEST(LevelReportTest, LineHasEveryFigureInOrder) {
  EXPECT_EQ(SampleReport().ToLine(),
            "level 3 Lifting_1 lifting player(fatfit 0.80 arm -1.00 leg -1.00) "
            "rival(fatfit 0.75 arm -0.40 leg -0.60) won bars 80/60 player lifted rival dropped "
            "coins 153 wallet 612 league Bronze 34 12.40s");
}

TEST(LevelReportTest, LostLevelAndUnfinishedLifts) {
  LevelReport report = SampleReport();
  report.won = false;
  report.playerLift = LiftOutcome::Dropped;
  report.rivalLift = LiftOutcome::None;
  const std::string line = report.ToLine();
  EXPECT_NE(line.find(" lost bars 80/60 player dropped rival none coins "), std::string::npos)
      << line;
}

TEST(LevelReportTest, BodyFactorsRoundToTwoDecimalsWithoutNegativeZero) {
  LevelReport report = SampleReport();
  report.player = {-0.004f, 0.006f, -0.996f};
  const std::string line = report.ToLine();
  EXPECT_NE(line.find("player(fatfit 0.00 arm 0.01 leg -1.00)"), std::string::npos) << line;
}

TEST(LevelReportTest, OutcomeNames) {
  EXPECT_STREQ(ToString(LiftOutcome::None), "none");
  EXPECT_STREQ(ToString(LiftOutcome::Lifted), "lifted");
  EXPECT_STREQ(ToString(LiftOutcome::Dropped), "dropped");
}

TEST(LevelReportTest, SummaryLineEndsWithTheWallTime) {
  RunSummary summary;
  summary.levels = 6;
  summary.won = 4;
  summary.lost = 2;
  summary.coins = 903;
  summary.finalLevel = 5;
  summary.league = "Bronze";
  summary.place = 20;
  summary.gameSeconds = 74.2;
  summary.wallSeconds = 0.834;
  EXPECT_EQ(summary.ToLine(),
            "summary levels 6 won 4 lost 2 coins 903 final-level 5 league Bronze 20 game 74.20s "
            "wall 0.83s");
}

}  // namespace
}  // namespace app
