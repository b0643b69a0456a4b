// The gm-service program: argument and config errors, and a run that writes its port and the
// client's settings, answers, and stops cleanly on SIGTERM.
#include <gtest/gtest.h>
#include <httplib.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/BuiltProgram.h"
#include "tests/support/TempDir.h"
#include "tests/tools/gm-service/GmServiceFixture.h"

// Passed to posix_spawn so that the program runs with the test's own environment.
extern char** environ;

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The program sits in the build tree's tools folder, beside this test's folder.
fs::path Program() {
  return sc::test::BuiltProgram("tools", "gm-service");
}

using sc::test::ReadFile;

class GmServiceProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(Program()))
      GTEST_SKIP() << "gm-service is not built at " << Program();
  }
  // Starts the program with its output in files; its process id.
  pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {Program().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const pid_t pid = sc::test::SpawnProgram(all, out(), err());
    EXPECT_NE(pid, -1);
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int Run(const std::vector<std::string>& arguments) { return Wait(Spawn(arguments)); }

  std::string out() const { return _dir.file("out.txt"); }
  std::string err() const { return _dir.file("err.txt"); }
  const sc::test::TempDir& dir() const { return _dir; }

 private:
  sc::test::TempDir _dir;
};

TEST_F(GmServiceProgramTest, BadArgumentsOrConfigExitWithTwoAndSaySo) {
  const std::string db = dir().file("gm.sqlite");
  const std::string broken = dir().file("broken.json");
  std::ofstream(broken) << R"({"games":[]})";
  // Covers both sources of failure, the command line and the config file; both have to end with
  // status 2. The message is searched for within the error output, so other text around it is
  // allowed.
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--db", db}, "--config is required"},
      {{"--config", ShippedConfigPath().string()}, "--db is required"},
      {{"--config", ShippedConfigPath().string(), "--db", db, "--port", "70000"},
       "--port: Value 70000 not in range 0 to 65535"},
      {{"--config", dir().file("missing.json"), "--db", db},
       "gm-service: cannot read config file " + dir().file("missing.json")},
      {{"--config", broken, "--db", db},
       "gm-service: config file " + broken + ": \"games\" must be a non-empty array"},
  };
  for (const auto& [arguments, message] : cases) {
    EXPECT_EQ(Run(arguments), 2) << message;
    EXPECT_NE(ReadFile(err()).find(message), std::string::npos) << ReadFile(err());
  }
  // Four of the five runs named this database, so its absence shows that arguments and config are
  // checked before the database is created.
  EXPECT_FALSE(fs::exists(db)) << "nothing started";
}

TEST_F(GmServiceProgramTest, RunsUntilSigtermAndHandsOverPortAndClientSettings) {
  const std::string portFile = dir().file("port"), settingsFile = dir().file("client.json");
  // Port 0 lets the system pick a free port, so parallel test runs do not collide; the port file
  // is how the test learns which one it was.
  const pid_t pid =
      Spawn({"--config", ShippedConfigPath().string(), "--db", dir().file("gm.sqlite"), "--port",
             "0", "--port-file", portFile, "--client-settings", settingsFile});
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(settingsFile) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);  // the program's start-up, not a fault
  // Stops here with the program's error output if the 10 seconds ran out. Only the settings file
  // is waited for, so the port file has to be written by the time it appears.
  ASSERT_TRUE(fs::exists(settingsFile)) << ReadFile(err());

  const int port = std::stoi(ReadFile(portFile));
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/tracker";
  EXPECT_EQ(
      nlohmann::json::parse(ReadFile(settingsFile)),
      nlohmann::json({{"url", url}, {"gameId", 1001}, {"secretKey", "shapeclash-local-secret"}}));
  struct stat info {};
  ASSERT_EQ(stat(settingsFile.c_str(), &info), 0);
  // The mask drops the file type bits: a regular file's 0100600 becomes 0600, access for the owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "it holds the key";

  httplib::Client client("127.0.0.1", port);
  const auto answer =
      client.Post("/tracker/initialize", httplib::Params{{"clientApiVersion", "1.2"},
                                                         {"secretKey", "shapeclash-local-secret"},
                                                         {"gameId", "1001"},
                                                         {"platform", "2"},
                                                         {"deviceId", "device-a"}});
  ASSERT_TRUE(answer);
  EXPECT_EQ(nlohmann::json::parse(answer->body)["ServerReturnCode"], 0);

  kill(pid, SIGTERM);
  // Zero needs a normal exit: a program killed by the signal instead of handling it would give -1.
  EXPECT_EQ(Wait(pid), 0);
  // Read after the exit, when both files hold everything the program printed.
  const std::string printed = ReadFile(out()) + ReadFile(err());
  EXPECT_NE(printed.find("gm-service listening on " + url + "\n"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("shapeclash-local-secret"), std::string::npos) << "never prints the key";
  EXPECT_FALSE(fs::exists(dir().file("gm.sqlite-wal"))) << "the log was folded into the file";
}

TEST_F(GmServiceProgramTest, ATakenPortExitsWithOneAndSaysSo) {
  GmService first(GmServiceConfig::ForGame(1001, "first-key"), dir().file("first.sqlite"));
  ASSERT_TRUE(first.Start());
  const pid_t pid = Spawn({"--config", ShippedConfigPath().string(), "--db",
                           dir().file("second.sqlite"), "--port", std::to_string(first.port())});
  // A second service that started anyway would run until stopped: bounded wait, then stop it.
  int status = 0;
  pid_t done = 0;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while ((done = waitpid(pid, &status, WNOHANG)) == 0 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(10ms);
  if (done == 0) {
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
    FAIL() << "a second service started on a taken port: " << ReadFile(out());
  }
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(ReadFile(err()).find("address in use"), std::string::npos) << ReadFile(err());
  EXPECT_TRUE(first.running());
}

}  // namespace
}  // namespace tools
