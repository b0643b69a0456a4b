// --screenshot-dir when pictures cannot be taken: a folder that cannot be made, or no GL context
// at all. Each prints one error line saying so, and the run plays on exactly as without pictures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/headless/RunHarness.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace app {
namespace {

namespace fs = std::filesystem;
using app::test::LinesOf;
using sc::test::ReadFile;

constexpr int64_t UtcStart = 1798718400000;  // 2026-12-31T12:00:00Z: the same clock every run

RunOptions Traced(const fs::path& data) {
  RunOptions options = app::test::Options(data, 1, 3);
  options.trace = true;
  options.utcStartMilliseconds = UtcStart;
  return options;
}

TEST(ScreenshotFailureTest, AFolderThatCannotBeMadeIsOneLineAndTheRunPlaysOn) {
  sc::test::TempDir dir;
  const app::test::RunResult plain = app::test::RunGame(Traced(dir.path() / "plain"));
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  std::ofstream(dir.path() / "in-the-way") << "a file, not a folder\n";
  const std::string folder = (dir.path() / "in-the-way" / "shots").string();
  RunOptions options = Traced(dir.path() / "shots");
  options.screenshotDir = folder;
  const app::test::RunResult run = app::test::RunGame(options);
  EXPECT_EQ(run.exitCode, plain.exitCode);
  EXPECT_EQ(run.OutWithoutWallTime(), plain.OutWithoutWallTime());
  ASSERT_EQ(run.ErrorLines().size(), 1u) << run.err;
  EXPECT_NE(run.ErrorLines()[0].find(folder), std::string::npos) << run.err;
  EXPECT_NE(run.ErrorLines()[0].find("no pictures are taken; the run plays on"), std::string::npos)
      << run.err;
}

// The program with every EGL call failing: glvnd finds no vendor library to load.
class NoContextProgramTest : public ::testing::Test {
 protected:
  static fs::path Program() { return sc::test::BuiltProgram("app", "shapeclash"); }
  void SetUp() override {
    if (!fs::exists(Program()))
      GTEST_SKIP() << "shapeclash is not built at " << Program();
  }

  // Runs the program to its end; stdout and stderr go to files named after `name`.
  int Run(const std::string& name, const std::vector<std::string>& extra,
          const std::vector<std::string>& environment) {
    std::vector<std::string> all = {Program().string(),
                                    "--headless",
                                    "--levels",
                                    "1",
                                    "--seed",
                                    "3",
                                    "--trace",
                                    "--utc-start",
                                    "2026-12-31T12:00:00Z",
                                    "--data-dir",
                                    (_dir.path() / (name + "-data")).string()};
    all.insert(all.end(), extra.begin(), extra.end());
    const pid_t pid = sc::test::SpawnProgram(all, out(name), err(name), environment);
    EXPECT_NE(pid, -1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  static std::string WithoutWallTime(const std::string& text) {
    std::string kept;
    for (const std::string& line : LinesOf(text))
      kept += line.substr(0, line.find(" wall ")) + "\n";
    return kept;
  }

  std::string out(const std::string& name) const { return _dir.file(name + ".out"); }
  std::string err(const std::string& name) const { return _dir.file(name + ".err"); }
  fs::path shots() const { return _dir.path() / "shots"; }

 private:
  sc::test::TempDir _dir;
};

TEST_F(NoContextProgramTest, SaysPicturesAreOffOnceAndPlaysOn) {
  const std::vector<std::string> offline = {"SHAPECLASH_GM_OFF=1"};
  const int plain = Run("plain", {}, offline);
  ASSERT_EQ(plain, 0) << ReadFile(err("plain"));
  std::vector<std::string> broken = offline;
  broken.push_back("__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/egl-vendor.json");
  broken.push_back("EGL_PLATFORM=bogus");
  const int run = Run("no-context", {"--screenshot-dir", shots().string()}, broken);
  EXPECT_EQ(run, plain);
  EXPECT_EQ(WithoutWallTime(ReadFile(out("no-context"))), WithoutWallTime(ReadFile(out("plain"))));
  const std::vector<std::string> errors = LinesOf(ReadFile(err("no-context")));
  ASSERT_EQ(errors.size(), 1u) << ReadFile(err("no-context"));
  EXPECT_NE(
      errors[0].find("no GL context could be made, so no pictures are taken; the run plays on"),
      std::string::npos)
      << errors[0];
  EXPECT_TRUE(fs::is_empty(shots()));
}

}  // namespace
}  // namespace app
