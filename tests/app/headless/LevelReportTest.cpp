/*
 * Checks the text lines made from a level's report and from a run's summary. Most tests start from
 * one filled sample report, change the fields they are about and compare the line or a part of it.
 * The head and tail of a line are the same for every contest, while the figures in the middle
 * depend on the contest field. The lines are matched by exact text, so a change in wording, order
 * or rounding shows up here.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/headless/LevelReport.h"

namespace app {
namespace {

// A won lifting level with every common field filled. Some values have a third decimal on purpose:
// 0.754 must print as 0.75 and 12.404 as 12.40.
LevelReport SampleReport() {
  LevelReport report;
  report.level = 3;
  report.levelName = "Lifting_1";
  report.contest = Contest::Lifting;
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
  // The match runs from the result to the start of the coins, so it also proves that nothing
  // stands between the lift outcomes and the tail.
  EXPECT_NE(line.find(" lost bars 80/60 player dropped rival none coins "), std::string::npos)
      << line;
}

TEST(LevelReportTest, BodyFactorsRoundToTwoDecimalsWithoutNegativeZero) {
  LevelReport report = SampleReport();
  // Plain two-decimal formatting would print -0.004 as -0.00; the line must show 0.00. The others
  // round away from zero, 0.006 to 0.01 and -0.996 to -1.00.
  report.player = {-0.004f, 0.006f, -0.996f};
  const std::string line = report.ToLine();
  EXPECT_NE(line.find("player(fatfit 0.00 arm 0.01 leg -1.00)"), std::string::npos) << line;
}

TEST(LevelReportTest, OutcomeAndContestNames) {
  // The names are compared as C strings by content; comparing the pointers would prove nothing.
  EXPECT_STREQ(ToString(LiftOutcome::None), "none");
  EXPECT_STREQ(ToString(LiftOutcome::Lifted), "lifted");
  EXPECT_STREQ(ToString(LiftOutcome::Dropped), "dropped");
  EXPECT_STREQ(ToString(Contest::Unknown), "unknown");
  EXPECT_STREQ(ToString(Contest::Lifting), "lifting");
  EXPECT_STREQ(ToString(Contest::Eating), "eating");
  EXPECT_STREQ(ToString(Contest::SlamDunk), "slamdunk");
}

// Only the lifting figures belong to a lifting line: the other contests' are left out.
TEST(LevelReportTest, LiftingLineIgnoresTheOtherContestsFigures) {
  LevelReport report = SampleReport();
  // These figures are filled in but must leave no trace, because the contest field alone picks
  // what is printed.
  report.eating = {9, 11, true, false};
  report.dunk = {7.12f, 6.75f, 8.45f, true};
  EXPECT_EQ(report.ToLine(), SampleReport().ToLine());
}

TEST(LevelReportTest, EatingLineHasTheBitesOfEachEaterAndWhoFainted) {
  struct Case {
    bool playerFainted;
    bool rivalFainted;
    const char* who;
  };
  // All four combinations of the two faint flags, each with its own word in the line.
  for (const Case& c : {Case{false, false, "none"}, Case{true, false, "player"},
                        Case{false, true, "rival"}, Case{true, true, "both"}}) {
    LevelReport report = SampleReport();
    report.levelName = "Eating_1";
    report.contest = Contest::Eating;
    // Only the rival fainting counts as a win here. The bites stay at 9 against 11 even then, so
    // the line has to print the result it is given and not work it out from the count.
    report.won = c.rivalFainted && !c.playerFainted;
    report.playerBar = 80;  // lifting figures are not shown
    report.eating = {9, 11, c.playerFainted, c.rivalFainted};
    EXPECT_EQ(report.ToLine(),
              std::string("level 3 Eating_1 eating player(fatfit 0.80 arm -1.00 leg -1.00) "
                          "rival(fatfit 0.75 arm -0.40 leg -0.60) ") +
                  (report.won ? "won" : "lost") + " bites 9/11 fainted " + c.who +
                  " coins 153 wallet 612 league Bronze 34 12.40s");
  }
}

TEST(LevelReportTest, SlamDunkLineHasThePinTheZoneAndTheDunk) {
  LevelReport report = SampleReport();
  report.levelName = "SlamDunk_2";
  report.contest = Contest::SlamDunk;
  // Pin, zone start, zone end and dunked, in that order; 7.123 is shortened to 7.12.
  report.dunk = {7.123f, 6.75f, 8.45f, true};
  EXPECT_EQ(report.ToLine(),
            "level 3 SlamDunk_2 slamdunk player(fatfit 0.80 arm -1.00 leg -1.00) "
            "rival(fatfit 0.75 arm -0.40 leg -0.60) won pin 7.12 zone (6.75, 8.45) player dunked "
            "coins 153 wallet 612 league Bronze 34 12.40s");
  struct Case {
    // Pin and zone start may each be missing and then print as none. Without a start the whole
    // zone is none, and the 0 given as its end is not shown.
    DunkFigures dunk;
    const char* figures;
  };
  for (const Case& c : {
           Case{{std::nullopt, 6.75f, 7.45f, false}, " pin none zone (6.75, 7.45) player fell "},
           Case{{6.75f, 6.75f, 7.45f, false}, " pin 6.75 zone (6.75, 7.45) player fell "},
           Case{{3.0f, std::nullopt, 0, false}, " pin 3.00 zone none player fell "},
           Case{{std::nullopt, std::nullopt, 0, false}, " pin none zone none player fell "},
       }) {
    // The dunked flag is false in all these cases, so the result is set to a loss to match.
    report.won = false;
    report.dunk = c.dunk;
    const std::string line = report.ToLine();
    // The result before and the coins after are part of the match, which pins down the spaces
    // around the figures.
    EXPECT_NE(line.find(std::string(" lost") + c.figures + "coins 153 "), std::string::npos)
        << line;
  }
}

TEST(LevelReportTest, LevelOfNoKnownContestHasNoFigures) {
  LevelReport report = SampleReport();
  report.levelName = "Odd_1";
  report.contest = Contest::Unknown;
  EXPECT_EQ(report.ToLine(),
            "level 3 Odd_1 unknown player(fatfit 0.80 arm -1.00 leg -1.00) "
            "rival(fatfit 0.75 arm -0.40 leg -0.60) won coins 153 wallet 612 league Bronze 34 "
            "12.40s");
  // With no figures the result is followed directly by the coins, separated by a single space.
  EXPECT_EQ(report.ContestFigures(), "");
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
  // The wall time is printed last, with two decimals like the game time: 0.834 gives 0.83 and 74.2
  // gives 74.20.
  summary.wallSeconds = 0.834;
  EXPECT_EQ(summary.ToLine(),
            "summary levels 6 won 4 lost 2 coins 903 final-level 5 league Bronze 20 game 74.20s "
            "wall 0.83s");
}

}  // namespace
}  // namespace app
