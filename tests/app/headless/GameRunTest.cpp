#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/AutoplayBot.h"
#include "game/flow/CreativeController.h"

#include "tests/app/headless/RunHarness.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

// The level-list entry played at a player level.
std::string EntryFor(int level) {
  // The list is read once for the whole process. Levels count from 1 and wrap around: with five
  // entries, level 6 gives index 0 again. The empty check keeps the remainder from dividing by
  // zero.
  static const std::vector<std::string> list = test::SceneLevelList();
  return list.empty() ? std::string() : list[size_t(level - 1) % list.size()];
}

// The deciding figures agree with the result.
void ExpectResultFollowsTheFigures(const LevelReport& report, const std::string& line) {
  // Each branch checks only what the figures settle for certain; two good lifts or two faints, for
  // example, leave the result open here.
  switch (report.contest) {
    case Contest::Lifting:
      EXPECT_GT(report.playerBar, 0) << "the bot loads the bar: " << line;
      // A drop loses, a lift against a drop wins.
      if (report.playerLift == LiftOutcome::Dropped) {
        EXPECT_FALSE(report.won) << line;
      }
      if (report.playerLift == LiftOutcome::Lifted && report.rivalLift == LiftOutcome::Dropped) {
        EXPECT_TRUE(report.won) << line;
      }
      break;
    case Contest::Eating: {
      const EatingFigures& e = report.eating;
      EXPECT_GT(e.rivalBites, 0) << line;
      // True when the result agrees with the bite count, not when the player won: a loss with 9
      // bites against 11 gives true, and so does a loss at 9 against 9.
      const bool byCount = report.won == (e.playerBites > e.rivalBites);  // a tie loses
      if (e.playerFainted != e.rivalFainted) {
        // The faint decides once its animation ends, unless a pile empties first.
        EXPECT_TRUE(report.won == e.rivalFainted || byCount) << line;
      } else if (!e.playerFainted) {
        EXPECT_TRUE(byCount) << "more bites win, a tie loses: " << line;
      }
      break;
    }
    case Contest::SlamDunk: {
      const DunkFigures& d = report.dunk;
      EXPECT_EQ(report.won, d.dunked) << line;
      // Must hold before the zone is read, since an empty optional may not be dereferenced. A
      // failed ASSERT leaves only this helper, and the calling test goes on.
      ASSERT_TRUE(d.zoneMin) << "the timing popup showed: " << line;
      // Both edges are outside: a pin at 6.75 in a zone starting at 6.75 is a miss. No pin at all
      // is a miss too.
      const bool inZone = d.pin && *d.pin > *d.zoneMin && *d.pin < d.zoneMax;
      EXPECT_EQ(d.dunked, inZone) << "a dunk exactly when the pin stopped inside: " << line;
      break;
    }
    case Contest::Unknown:
      ADD_FAILURE() << "no contest: " << line;
      break;
  }
}

// Whole runs of the real game; the bot plays through pointer events only.
class GameRunTest : public ::testing::Test {
 protected:
  // The test framework builds a new fixture for each test, so every test starts with empty data
  // and level 1.
  sc::test::TempDir dir;
};

TEST_F(GameRunTest, ThreeLevelsPlayAndEachPays100To199) {
  const test::RunResult result = test::RunGame(test::Options(dir.path(), 3));
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  ASSERT_EQ(result.reports.size(), 3u) << result.out;
  const std::vector<std::string> lines = result.Lines();
  // One line per level and the summary after them.
  ASSERT_EQ(lines.size(), 4u) << result.out;
  int wallet = 0;
  int level = 1;
  for (size_t i = 0; i < 3; ++i) {
    const LevelReport& report = result.reports[i];
    EXPECT_EQ(lines[i], report.ToLine());
    EXPECT_EQ(report.level, level) << lines[i];
    EXPECT_EQ(report.levelName, EntryFor(level)) << lines[i];
    EXPECT_EQ(report.contest, test::ContestOfEntry(report.levelName)) << lines[i];
    EXPECT_GE(report.coins, 100) << lines[i];
    EXPECT_LE(report.coins, 199) << lines[i];
    wallet += report.coins;
    // The wallet starts at zero with fresh data, so it must equal the sum of the coins paid so
    // far, for lost levels as well as won ones.
    EXPECT_EQ(report.wallet, wallet) << lines[i];
    EXPECT_LE(
        std::abs(report.player.fatFit) + std::abs(report.player.arm) + std::abs(report.player.leg),
        3.0f + 1e-3f)
        << "the body stays within the popup's budget: " << lines[i];
    // Places are compared only within one league, and a smaller number is the better place.
    if (i > 0 && report.league == result.reports[i - 1].league) {
      EXPECT_LT(report.place, result.reports[i - 1].place) << "the place climbs: " << lines[i];
    }
    EXPECT_GT(report.gameSeconds, 1.0) << lines[i];
    EXPECT_LT(report.gameSeconds, 300.0) << lines[i];
    ExpectResultFollowsTheFigures(report, lines[i]);
    // Won levels advance, lost ones are replayed.
    level += report.won ? 1 : 0;
  }
  EXPECT_TRUE(lines[3].starts_with("summary levels 3 ")) << lines[3];
  // The counter now holds the level that would be played next. The spaces around the number keep 1
  // from matching 10.
  EXPECT_NE(lines[3].find(" final-level " + std::to_string(level) + " "), std::string::npos)
      << lines[3];
}

// The level list interleaves the contests: a longer run goes through each of them.
TEST_F(GameRunTest, NineLevelsGoThroughEveryContestOfTheList) {
  const test::RunResult result = test::RunGame(test::Options(dir.path(), 9));
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  ASSERT_EQ(result.reports.size(), 9u) << result.out;
  // Sets drop repeats, so the comparison asks which contests occurred and not how often; lost
  // levels are replayed and may repeat one.
  std::set<Contest> listed, played;
  for (const std::string& entry : test::SceneLevelList())
    listed.insert(test::ContestOfEntry(entry));
  for (const LevelReport& report : result.reports) {
    EXPECT_EQ(report.levelName, EntryFor(report.level)) << result.out;
    EXPECT_EQ(report.contest, test::ContestOfEntry(report.levelName)) << result.out;
    ExpectResultFollowsTheFigures(report, report.ToLine());
    played.insert(report.contest);
  }
  EXPECT_EQ(listed, (std::set<Contest>{Contest::Lifting, Contest::Eating, Contest::SlamDunk}));
  EXPECT_EQ(played, listed) << result.out;
}

// The step-wise API the level benchmark uses; the bot acts only through the finger.
TEST_F(GameRunTest, StepWiseRunPlaysOneLevelThroughTheFinger) {
  std::ostringstream out, err;
  HeadlessRunner runner(test::Options(dir.path(), 1), out, err);
  ASSERT_TRUE(runner.Start()) << err.str();
  bool sawLevel = false;
  // StepFrame returns false once the run is over, and inLevel is false again by then, so the level
  // has to be noticed while stepping.
  while (runner.StepFrame())
    sawLevel |= runner.inLevel();
  EXPECT_TRUE(sawLevel);
  EXPECT_EQ(runner.exitCode(), HeadlessRunner::ExitOk) << err.str();
  EXPECT_EQ(runner.levelsEnded(), 1);
  EXPECT_FALSE(runner.inLevel());
  ASSERT_EQ(runner.Reports().size(), 1u);
  // The frame count covers the whole run and the report only its level, hence the allowance of 2
  // s.
  EXPECT_NEAR(double(runner.frames()) * HeadlessRunner::FrameSeconds,
              runner.Reports().front().gameSeconds, 2.0);
  // The bot is examined before Finish, which takes the engine down.
  ASSERT_NE(runner.bot(), nullptr);
  const AutoplayBot::Counts& counts = runner.bot()->counts();
  EXPECT_GE(counts.sliderDrags, 1);
  // A drag may fail to place its plate, so there can be more drags than plates placed but never
  // fewer.
  EXPECT_GE(counts.plateDrags, counts.platesPlaced);
  EXPECT_GE(counts.platesPlaced, 1);
  EXPECT_GE(counts.taps, 5);
  EXPECT_EQ(counts.buttonPresses, 3) << "confirm, start, claim";
  EXPECT_FALSE(runner.bot()->finger().isDown());
  runner.Finish();
  EXPECT_EQ(runner.engine(), nullptr);
  // The complete output is compared, so without tracing nothing but the report and the summary may
  // be printed.
  EXPECT_EQ(out.str(), runner.Reports().front().ToLine() + "\n" + runner.Summary().ToLine() + "\n");
}

// A long run keeps the latest reports only; its summary still counts every level, as the
// printed lines do.
TEST_F(GameRunTest, ALongRunKeepsRecentReportsAndSummarisesEveryLevel) {
  const int levels = int(HeadlessRunner::KeptReports) + 3;
  std::ostringstream out, err;
  HeadlessRunner runner(test::Options(dir.path(), levels), out, err);
  ASSERT_TRUE(runner.Start()) << err.str();
  while (runner.StepFrame()) {
  }
  ASSERT_EQ(runner.exitCode(), HeadlessRunner::ExitOk) << err.str();
  std::vector<std::string> lines = test::LinesOf(out.str());
  ASSERT_EQ(lines.size(), size_t(levels));
  ASSERT_EQ(runner.Reports().size(), HeadlessRunner::KeptReports);
  for (size_t i = 0; i < HeadlessRunner::KeptReports; ++i)
    EXPECT_EQ(runner.Reports()[i].ToLine(), lines[lines.size() - HeadlessRunner::KeptReports + i]);
  int won = 0, lost = 0, coins = 0;
  for (const std::string& line : lines) {
    (line.find(" won ") != std::string::npos ? won : lost) += 1;
    const size_t at = line.find(" coins ");
    ASSERT_NE(at, std::string::npos) << line;
    coins += std::stoi(line.substr(at + 7));
  }
  const RunSummary summary = runner.Summary();
  EXPECT_EQ(summary.levels, levels);
  EXPECT_EQ(summary.won, won);
  EXPECT_EQ(summary.lost, lost);
  EXPECT_EQ(summary.coins, coins);
  runner.Finish();
}

TEST_F(GameRunTest, SameSeedFromFreshDataGivesTheSameRun) {
  // A second directory is needed because a run on the first one would continue from the stored
  // level and wallet.
  sc::test::TempDir other;
  const test::RunResult first = test::RunGame(test::Options(dir.path(), 2, 7));
  const test::RunResult second = test::RunGame(test::Options(other.path(), 2, 7));
  ASSERT_EQ(first.exitCode, HeadlessRunner::ExitOk) << first.err;
  ASSERT_EQ(second.exitCode, HeadlessRunner::ExitOk) << second.err;
  // The wall time is left out, as it depends on the machine and not on the seed.
  EXPECT_EQ(first.OutWithoutWallTime(), second.OutWithoutWallTime());
  EXPECT_EQ(first.reports.size(), 2u);
}

TEST_F(GameRunTest, SecondRunContinuesFromTheStoredStats) {
  const test::RunResult first = test::RunGame(test::Options(dir.path(), 2));
  ASSERT_EQ(first.exitCode, HeadlessRunner::ExitOk) << first.err;
  ASSERT_EQ(first.reports.size(), 2u);
  const LevelReport& last = first.reports.back();
  // The same directory with another seed: what carries over must come from the stored data and not
  // from repeated random draws.
  const test::RunResult second = test::RunGame(test::Options(dir.path(), 1, 2));
  ASSERT_EQ(second.exitCode, HeadlessRunner::ExitOk) << second.err;
  ASSERT_EQ(second.reports.size(), 1u);
  const LevelReport& next = second.reports.front();
  // A won last level moves the new run one level on; a lost one is played again.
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
  // Each text is searched for on its own, so their order in the trace is not checked.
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
  // One second of game time is too short for a level, so the run stops before any report is made.
  options.maxSeconds = 1;
  const test::RunResult result = test::RunGame(options);
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitTimeLimit);
  EXPECT_EQ(result.FirstErrorLine(), "shapeclash: level 1 did not end within 1 s of game time");
  EXPECT_TRUE(result.reports.empty());
}

// Without hint views the bot still starts tapping once the lifters are ready.
TEST_F(GameRunTest, SceneWithoutHintsIsStillPlayed) {
  // The scene is edited in a copy, so the real resources stay as they are for the other tests.
  const std::filesystem::path root = test::CopyResources(dir.path());
  const std::filesystem::path scene = root / "Scenes" / "Main.json";
  nlohmann::json main = nlohmann::json::parse(std::ifstream(scene));
  // A reference, so that erasing from it changes the document written back below.
  auto& roots = main["roots"];
  const size_t before = roots.size();
  roots.erase(std::remove_if(roots.begin(), roots.end(),
                             [](const nlohmann::json& r) {
                               // Entries without a prefab key give the default and are kept.
                               return r.value("prefab", "") == "UI/TutorialHints";
                             }),
              roots.end());
  // Exactly one entry must be gone; otherwise the run would still have hints and prove nothing.
  ASSERT_EQ(roots.size(), before - 1) << "the scene includes UI/TutorialHints once";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game reads it.
  std::ofstream(scene) << main.dump(1);
  // The data goes into a subdirectory, apart from the copied resources.
  RunOptions options = test::Options(dir.path() / "data", 1);
  options.resourceRoot = root.string();
  const test::RunResult result = test::RunGame(options);
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  ASSERT_EQ(result.reports.size(), 1u);
  EXPECT_NE(result.reports.front().playerLift, LiftOutcome::None) << result.out;
}

// One contest alone in the level list, played by the bot at a skill, over a few seeds.
class ContestRunTest : public ::testing::Test {
 protected:
  test::RunResult Play(const std::string& entry, uint32_t seed, float skill,
                       bool withoutHints = false) {
    // Every call gets its own numbered directory, so no run inherits the level or wallet of an
    // earlier one in the same test.
    const std::filesystem::path base = dir.path() / std::to_string(runs++);
    std::filesystem::create_directories(base);
    const std::filesystem::path root = test::CopyResources(base);
    // With a single entry the list wraps onto itself, so every level number plays this contest.
    test::SetSceneLevelList(root, {entry});
    if (withoutHints)
      RemoveHints(root);
    RunOptions options = test::Options(base / "data", 1, seed);
    options.resourceRoot = root.string();
    options.skill = skill;
    return test::RunGame(options);
  }

  // Takes the tutorial hints out of a copied scene. It overwrites the file, so it must only be
  // given a root made by CopyResources, and it must be called before the run.
  static void RemoveHints(const std::filesystem::path& root) {
    const std::filesystem::path scene = root / "Scenes" / "Main.json";
    nlohmann::json main = nlohmann::json::parse(std::ifstream(scene));
    auto& roots = main["roots"];
    roots.erase(std::remove_if(roots.begin(), roots.end(),
                               [](const nlohmann::json& r) {
                                 return r.value("prefab", "") == "UI/TutorialHints";
                               }),
                roots.end());
    std::ofstream(scene) << main.dump(1);
  }

  sc::test::TempDir dir;
  int runs = 0;
};

TEST_F(ContestRunTest, EatingIsPlayedByHoldingAndTheLineShowsTheBites) {
  const test::RunResult result = Play("Eating_1", 1, 0.8f);
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  ASSERT_EQ(result.reports.size(), 1u) << result.out;
  const LevelReport& report = result.reports.front();
  const std::string line = result.Lines().front();
  EXPECT_EQ(report.contest, Contest::Eating) << line;
  EXPECT_NE(line.find(" eating player("), std::string::npos) << line;
  EXPECT_NE(line.find(" bites "), std::string::npos) << line;
  EXPECT_GT(report.eating.playerBites, 0) << "the bot's holds made the player eat: " << line;
  ExpectResultFollowsTheFigures(report, line);
  // Negative fatFit is the fat side; skill 0.8 must push the body well towards it.
  EXPECT_LT(report.player.fatFit, -0.5f) << "a fat body digests fastest: " << line;
}

TEST_F(ContestRunTest, SlamDunkIsPlayedByOneTapAndTheLineShowsThePinAndZone) {
  const test::RunResult result = Play("SlamDunk_1", 1, 0.8f);
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  ASSERT_EQ(result.reports.size(), 1u) << result.out;
  const LevelReport& report = result.reports.front();
  const std::string line = result.Lines().front();
  EXPECT_EQ(report.contest, Contest::SlamDunk) << line;
  EXPECT_NE(line.find(" slamdunk player("), std::string::npos) << line;
  // The pin is empty when no tap stopped it, so this tells a missing tap apart from a badly timed
  // one.
  ASSERT_TRUE(report.dunk.pin) << "the bot tapped: " << line;
  ExpectResultFollowsTheFigures(report, line);
  EXPECT_GT(report.player.leg, 0.0f) << "long legs for a wide zone: " << line;
}

// A skilled bot wins both contests; a careless one loses some of each over a few seeds.
TEST_F(ContestRunTest, SkillDecidesTheEatingAndTheDunk) {
  for (const char* entry : {"Eating_1", "SlamDunk_1"}) {
    const test::RunResult skilled = Play(entry, 2, 1);
    ASSERT_EQ(skilled.exitCode, HeadlessRunner::ExitOk) << skilled.err;
    ASSERT_EQ(skilled.reports.size(), 1u);
    EXPECT_TRUE(skilled.reports.front().won) << skilled.out;
    // Losses are counted over four seeds and one is enough, since even a careless bot may win by
    // luck.
    int lost = 0;
    std::string lines;
    for (uint32_t seed = 1; seed <= 4; ++seed) {
      const test::RunResult careless = Play(entry, seed, 0.2f);
      ASSERT_EQ(careless.exitCode, HeadlessRunner::ExitOk) << careless.err;
      ASSERT_EQ(careless.reports.size(), 1u);
      ExpectResultFollowsTheFigures(careless.reports.front(), careless.out);
      lost += careless.reports.front().won ? 0 : 1;
      lines += careless.out;
    }
    EXPECT_GE(lost, 1) << entry << "\n" << lines;
  }
}

TEST_F(ContestRunTest, SameSeedGivesTheSameContests) {
  for (const char* entry : {"Eating_2", "SlamDunk_2"}) {
    // Play gives both runs separate fresh data, so seed, skill and entry are all they share.
    const test::RunResult first = Play(entry, 9, 0.6f);
    const test::RunResult second = Play(entry, 9, 0.6f);
    ASSERT_EQ(first.exitCode, HeadlessRunner::ExitOk) << first.err;
    EXPECT_EQ(first.OutWithoutWallTime(), second.OutWithoutWallTime());
  }
}

// Without the player bar no timing popup shows: the bot taps once the run is over, and falls.
TEST_F(ContestRunTest, SlamDunkWithThePlayerBarOffEndsWithATapAndAFall) {
  // The flag is static and outlives the test. It is set back right after the run and before the
  // first ASSERT, because a failed ASSERT returns at once and would leave the bar off for later
  // tests.
  game::CreativeController::IsPlayerBarActive = false;
  const test::RunResult result = Play("SlamDunk_1", 1, 1);
  game::CreativeController::IsPlayerBarActive = true;
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  ASSERT_EQ(result.reports.size(), 1u);
  const LevelReport& report = result.reports.front();
  EXPECT_FALSE(report.won) << result.out;
  // With no zone the shared figure check cannot be used here, as it demands one.
  EXPECT_FALSE(report.dunk.zoneMin) << result.out;
  EXPECT_NE(result.out.find(" zone none player fell "), std::string::npos) << result.out;
}

// Without hint views the bot still starts eating once the fade is over.
TEST_F(ContestRunTest, EatingWithoutHintsIsStillPlayed) {
  const test::RunResult result = Play("Eating_1", 1, 0.8f, true);
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  ASSERT_EQ(result.reports.size(), 1u);
  EXPECT_GT(result.reports.front().eating.playerBites, 0) << result.out;
}

TEST_F(GameRunTest, AnUnskilledBotStillFinishesItsLevels) {
  RunOptions options = test::Options(dir.path(), 2, 3);
  options.skill = 0;
  const test::RunResult result = test::RunGame(options);
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  // Only the number of levels is checked: losing is fine at skill 0, getting stuck is not.
  EXPECT_EQ(result.reports.size(), 2u);
}

}  // namespace
}  // namespace app
