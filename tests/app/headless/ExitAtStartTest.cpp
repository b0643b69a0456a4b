#include <gtest/gtest.h>

#include <sstream>

#include "app/headless/HeadlessRunner.h"
#include "app/headless/RunOptions.h"
#include "game/screens/LeaderboardTableElement.h"
#include "tests/app/headless/RunHarness.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

// Start-up timing ends the run at the first GameStarted, with the normal shutdown and no level
// played; without the flag the same run goes on into the level.
TEST(ExitAtStartTest, TheRunEndsAtTheFirstGameStarted) {
  for (const bool exitAtStart : {true, false}) {
    sc::test::TempDir data;
    RunOptions options = test::Options(data.path(), 1);
    options.exitAtStart = exitAtStart;
    std::ostringstream out, err;
    HeadlessRunner runner(options, out, err);
    ASSERT_TRUE(runner.Start()) << err.str();
    while (runner.StepFrame() && !runner.inLevel()) {
    }
    ASSERT_TRUE(runner.inLevel()) << err.str();
    EXPECT_EQ(runner.finished(), exitAtStart);
    EXPECT_EQ(runner.StepFrame(), !exitAtStart);
    runner.Finish();
    EXPECT_EQ(runner.exitCode(), HeadlessRunner::ExitOk) << err.str();
    EXPECT_TRUE(runner.Reports().empty());
  }
}

// A new player has no league yet at the first GameStarted; the summary names the league and place
// the table starts them at (last in the first league), as the first game-over panel will.
TEST(ExitAtStartTest, TheSummaryNamesTheLeague) {
  sc::test::TempDir data;
  RunOptions options = test::Options(data.path(), 1);
  options.exitAtStart = true;
  std::ostringstream out, err;
  HeadlessRunner runner(options, out, err);
  ASSERT_TRUE(runner.Start()) << err.str();
  const auto* table = engine::Object::FindObjectOfType<game::LeaderboardTableElement>(true);
  ASSERT_NE(table, nullptr);
  ASSERT_FALSE(table->LeagueData().empty());
  const game::LeagueData first = table->LeagueData().front();
  ASSERT_FALSE(first.LeagueName.empty());
  while (runner.StepFrame()) {
  }
  runner.Finish();
  ASSERT_EQ(runner.exitCode(), HeadlessRunner::ExitOk) << err.str();
  EXPECT_EQ(runner.Summary().league, first.LeagueName);
  EXPECT_EQ(runner.Summary().place, first.PlayerCount);
  EXPECT_NE(out.str().find(" league " + first.LeagueName + " " + std::to_string(first.PlayerCount) +
                           " game "),
            std::string::npos)
      << out.str();
}

}  // namespace
}  // namespace app
