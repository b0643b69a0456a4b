#include <gtest/gtest.h>

#include <sstream>

#include "app/headless/HeadlessRunner.h"
#include "app/headless/RunOptions.h"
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

}  // namespace
}  // namespace app
