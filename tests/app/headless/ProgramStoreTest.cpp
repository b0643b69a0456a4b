// The shapeclash program as a separate process: SIGINT and SIGTERM quit it as a player would
// (stored, summary, 130 or 143), and a second program on the same data folder exits 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/headless/HeadlessRunner.h"
#include "app/headless/LevelReport.h"
#include "tests/app/headless/RunHarness.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace app {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program sits in the build tree's app folder, beside this test's folder.
fs::path Program() {
  return sc::test::BuiltProgram("app", "shapeclash");
}

using app::test::LinesOf;
using sc::test::ReadFile;

// A word-separated field of a level or summary line: the one after `name`.
std::string FieldAfter(const std::string& line, const std::string& name) {
  std::istringstream in(line);
  for (std::string word; in >> word;)
    if (word == name && in >> word)
      return word;
  return "";
}

class ProgramStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Program()))
      GTEST_SKIP() << "shapeclash is not built at " << Program();
  }
  void TearDown() override {
    for (const pid_t pid : _running) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  // Starts the program on the data folder for many levels; its output goes to files.
  pid_t Spawn(const std::string& name, int levels = 100000) {
    std::vector<std::string> all = {Program().string(), "--headless", "--data-dir",
                                    data().string(),    "--levels",   std::to_string(levels)};
    const pid_t pid = sc::test::SpawnProgram(all, out(name), err(name));
    EXPECT_NE(pid, -1);
    _running.push_back(pid);
    return pid;
  }
  // Waits until the program printed `lines` lines (level lines come one per level).
  bool WaitForLines(const std::string& name, size_t lines) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
      if (LinesOf(ReadFile(out(name))).size() >= lines)
        return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  // Its exit status: the exit code, or -signal when a signal ended it.
  int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::erase(_running, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  fs::path data() const { return _dir.path() / "data"; }
  std::string out(const std::string& name) const { return _dir.file(name + ".out"); }
  std::string err(const std::string& name) const { return _dir.file(name + ".err"); }
  std::string Stored(const std::string& key) const {
    return sc::test::QueryText((data() / "prefs.sqlite").string(),
                               ("SELECT value FROM prefs WHERE key = '" + key + "'").c_str());
  }

  // Quits a running game with `signal`: it exits 128 + signal with its summary, and the store
  // holds what its last level line and the summary say.
  void ExpectQuitBy(int signal) {
    const pid_t game = Spawn("game");
    ASSERT_TRUE(WaitForLines("game", 2)) << ReadFile(err("game"));
    ASSERT_EQ(::kill(game, signal), 0);
    EXPECT_EQ(Wait(game), HeadlessRunner::ExitSignalBase + signal) << ReadFile(err("game"));
    EXPECT_EQ(ReadFile(err("game")), "");
    const std::vector<std::string> lines = LinesOf(ReadFile(out("game")));
    ASSERT_GE(lines.size(), 3u);
    const std::string& summary = lines.back();
    const std::string& last = lines[lines.size() - 2];
    ASSERT_TRUE(summary.starts_with("summary levels ")) << summary;
    ASSERT_TRUE(last.starts_with("level ")) << last;
    EXPECT_EQ(FieldAfter(summary, "levels"), std::to_string(lines.size() - 1));
    EXPECT_EQ(Stored("PlayerLevel"), FieldAfter(summary, "final-level"));
    EXPECT_EQ(Stored("CurrencyAmount"), FieldAfter(last, "wallet"));
    // "league BRONZE 93": the place follows the league's name.
    std::istringstream league(last.substr(last.find(" league ")));
    std::string word, name, place;
    league >> word >> name >> place;
    EXPECT_EQ(Stored("LeaderboardPosition"), place) << last;
  }

 private:
  sc::test::TempDir _dir;
  std::vector<pid_t> _running;
};

TEST_F(ProgramStoreTest, SigintQuitsAsThePlayerWouldAndExits130) {
  ExpectQuitBy(SIGINT);
}

TEST_F(ProgramStoreTest, SigtermQuitsAsThePlayerWouldAndExits143) {
  ExpectQuitBy(SIGTERM);
}

TEST_F(ProgramStoreTest, ASecondProgramOnTheSameDataFolderExitsWithTwo) {
  const pid_t first = Spawn("first");
  ASSERT_TRUE(WaitForLines("first", 1)) << ReadFile(err("first"));
  const pid_t second = Spawn("second", 1);
  EXPECT_EQ(Wait(second), HeadlessRunner::ExitBadInput);
  EXPECT_EQ(ReadFile(err("second")), "shapeclash: data folder " + data().string() +
                                         " is in use by process " + std::to_string(first) + "\n");
  EXPECT_EQ(ReadFile(out("second")), "");
  ::kill(first, SIGTERM);
  EXPECT_EQ(Wait(first), 143);
  // A holder killed outright leaves no lock behind.
  const pid_t killed = Spawn("killed");
  ASSERT_TRUE(WaitForLines("killed", 1));
  ::kill(killed, SIGKILL);
  EXPECT_EQ(Wait(killed), -SIGKILL);
  // Every level it printed is in the store (a level's end is stored before its line).
  const std::vector<std::string> lines = LinesOf(ReadFile(out("killed")));
  ASSERT_FALSE(lines.empty());
  const std::string& last = lines.back();
  const int reached =
      std::stoi(FieldAfter(last, "level")) + (last.find(" won ") != std::string::npos);
  EXPECT_GE(std::stoi(Stored("PlayerLevel")), reached) << last;
  EXPECT_GE(std::stoi(Stored("CurrencyAmount")), std::stoi(FieldAfter(last, "wallet"))) << last;
  EXPECT_EQ(Wait(Spawn("after", 1)), 0) << ReadFile(err("after"));
}

}  // namespace
}  // namespace app
