/*
 * Runs the game with data folders that do not exist yet: one that cannot be created, and one that
 * can, where the run then stops for lack of resources. The second shows that the folder, log and
 * store are made even when the run ends with bad input.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tests/app/headless/RunHarness.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

TEST(RunnerEnvironmentTest, DataFolderThatCannotBeMadeExitsWithOne) {
  sc::test::TempDir dir;
  // A regular file in the parent's place makes creating the folder below it fail.
  std::ofstream(dir.file("occupied")) << "a file, not a folder";
  const test::RunResult result = test::RunGame(test::Options(dir.path() / "occupied" / "data", 1));
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitEnvironment);
  EXPECT_TRUE(result.FirstErrorLine().starts_with("shapeclash: cannot create data directory " +
                                                  (dir.path() / "occupied" / "data").string() +
                                                  ": "))
      << result.err;
  EXPECT_EQ(result.out, "");
}

TEST(RunnerEnvironmentTest, NewDataFolderIsPrivateAndHoldsTheLogAndTheStore) {
  sc::test::TempDir dir;
  const std::filesystem::path data = dir.path() / "fresh";
  RunOptions options = test::Options(data, 1);
  options.resourceRoot = (dir.path() / "no-resources").string();
  const test::RunResult result = test::RunGame(options);
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitBadInput);
  const auto perms = std::filesystem::status(data).permissions();
  // The mask leaves only the permission bits, which must be 0700: nothing for group or others.
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::exists(data / "shapeclash.log"));
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.sqlite"));
}

}  // namespace
}  // namespace app
