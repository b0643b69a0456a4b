#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/runtime/KesLog.h"
#include "tests/app/headless/RunHarness.h"
#include "tests/support/BuiltProgram.h"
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
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitEnvironment);
  EXPECT_EQ(result.err,
            "shapeclash: resources folder " + options.resourceRoot + " does not exist\n");
  const auto perms = std::filesystem::status(data).permissions();
  EXPECT_EQ(perms & std::filesystem::perms::all, std::filesystem::perms::owner_all);
  EXPECT_TRUE(std::filesystem::exists(data / "shapeclash.log"));
  EXPECT_TRUE(std::filesystem::exists(data / "prefs.sqlite"));
}

struct UnusableFolder {
  const char* name;
  const char* occupied;  // made a file (or a folder for the log) in the way
  bool asFolder;
  std::string line;  // the error line, after "shapeclash: <dir>/"
};

// A folder the user must mend ends the run with 1 and one line naming it; that line is in the
// log file too when there is one.
TEST(RunnerEnvironmentTest, AnUnusableResourcesFolderOrLogExitsWithOneNamingIt) {
  const std::vector<UnusableFolder> cases = {
      {"resources", "res", false, "resources folder {}res is not a folder"},
      {"log", "data/shapeclash.log", true,
       "cannot open the log file {}data/shapeclash.log: Is a "
       "directory"},
  };
  for (const UnusableFolder& c : cases) {
    SCOPED_TRACE(c.name);
    sc::test::TempDir dir;
    const std::filesystem::path inTheWay = dir.path() / c.occupied;
    std::filesystem::create_directories(inTheWay.parent_path());
    if (c.asFolder)
      std::filesystem::create_directory(inTheWay);
    else
      std::ofstream(inTheWay) << "not a folder";
    RunOptions options = test::Options(dir.path() / "data", 1);
    if (!c.asFolder)
      options.resourceRoot = inTheWay.string();
    const test::RunResult result = test::RunGame(options);
    std::string line = c.line;
    line.replace(line.find("{}"), 2, dir.path().string() + "/");
    EXPECT_EQ(result.exitCode, HeadlessRunner::ExitEnvironment);
    EXPECT_EQ(result.err, "shapeclash: " + line + "\n");
    EXPECT_EQ(result.out, "");
    const std::string log = sc::test::ReadFile(dir.path() / "data" / "shapeclash.log");
    if (!c.asFolder) {
      EXPECT_NE(log.find("Z [error] shapeclash: " + line + "\n"), std::string::npos) << log;
    }
  }
}

// --verbose: every engine line once on the error stream (none straight to the process's
// stderr), and the components' debug lines with them.
TEST(RunnerEnvironmentTest, VerboseCopiesEachLineOnceWithTheComponentsDebugLines) {
  sc::test::TempDir dir;
  RunOptions options = test::Options(dir.path() / "data", 1);
  options.verbose = true;
  ::testing::internal::CaptureStderr();
  const test::RunResult result = test::RunGame(options);
  const std::string processStderr = ::testing::internal::GetCapturedStderr();
  framework::KesLog::IsDebugModeOn = false;
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  EXPECT_EQ(processStderr, "");
  const std::vector<std::string> lines = result.ErrorLines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "[info] GameoverPanel"), 1) << result.err;
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.starts_with("[warning] [DEBUG] ");
  })) << result.err;
}

TEST(RunnerEnvironmentTest, WithoutVerboseTheComponentsDebugLogStaysOff) {
  sc::test::TempDir dir;
  framework::KesLog::IsDebugModeOn = true;
  const test::RunResult result = test::RunGame(test::Options(dir.path() / "data", 1));
  EXPECT_FALSE(framework::KesLog::IsDebugModeOn);
  framework::KesLog::IsDebugModeOn = false;
  ASSERT_EQ(result.exitCode, HeadlessRunner::ExitOk) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(sc::test::ReadFile(dir.path() / "data" / "shapeclash.log").find("[DEBUG]"),
            std::string::npos);
}

}  // namespace
}  // namespace app
