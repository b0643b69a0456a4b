// The vendor-service program: config errors, and a run that adds its "sdk" object to the game's
// settings file (keeping what gm-service wrote there), writes its port, answers, and stops on
// SIGTERM without printing a key.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "tests/support/BuiltProgram.h"
#include "tests/support/TempDir.h"
#include "tools/vendor-service/VendorServiceConfig.h"

namespace tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sc::test::ReadFile;

fs::path VendorProgram() {
  return sc::test::BuiltProgram("tools", "vendor-service");
}

fs::path VendorProgramConfig() {
  return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "tools" /
         "vendor-service" / "vendor-service.json";
}

class VendorServiceProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(VendorProgram()))
      GTEST_SKIP() << "vendor-service is not built at " << VendorProgram();
  }
  pid_t Spawn(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {VendorProgram().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const pid_t pid = sc::test::SpawnProgram(all, _dir.file("out.txt"), _dir.file("err.txt"));
    EXPECT_NE(pid, -1);
    return pid;
  }
  static int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Printed() const {
    return ReadFile(_dir.file("out.txt")) + ReadFile(_dir.file("err.txt"));
  }
  const sc::test::TempDir& dir() const { return _dir; }

 private:
  sc::test::TempDir _dir;
};

TEST_F(VendorServiceProgramTest, ABadConfigExitsWithTwoAndNamesTheField) {
  const std::string broken = dir().file("broken.json");
  std::ofstream(broken) << R"({"gameAnalytics":{"gameKey":"k"}})";
  const std::string db = dir().file("vendor.sqlite");
  EXPECT_EQ(Wait(Spawn({"--config", broken, "--db", db})), 2);
  EXPECT_NE(Printed().find("\"gameAnalytics\".\"secretKey\" must be a non-empty string"),
            std::string::npos)
      << Printed();
  EXPECT_EQ(Wait(Spawn({"--config", VendorProgramConfig().string()})), 2);
  EXPECT_NE(Printed().find("--db is required"), std::string::npos) << Printed();
  EXPECT_FALSE(fs::exists(db)) << "nothing started";
}

TEST_F(VendorServiceProgramTest, AddsItsSdkSettingsToTheGamesFileAndStopsOnSigterm) {
  const std::string settingsFile = dir().file("client.json"), portFile = dir().file("port");
  const nlohmann::json backend = {
      {"url", "http://127.0.0.1:1/tracker"}, {"gameId", 1001}, {"secretKey", "gm-key"}};
  std::ofstream(settingsFile) << backend.dump();
  const pid_t pid =
      Spawn({"--config", VendorProgramConfig().string(), "--db", dir().file("vendor.sqlite"),
             "--port-file", portFile, "--client-settings", settingsFile});
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (!fs::exists(portFile) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(5ms);  // the program's start-up, not a fault
  ASSERT_TRUE(fs::exists(portFile)) << Printed();

  const int port = std::stoi(ReadFile(portFile));
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  nlohmann::json expected = backend;
  expected["sdk"] = VendorServiceConfig::Defaults().SdkSettings(url);
  EXPECT_EQ(nlohmann::json::parse(ReadFile(settingsFile)), expected);
  struct stat info {};
  ASSERT_EQ(stat(settingsFile.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "it holds the keys";

  httplib::Client client("127.0.0.1", port);
  const auto held = client.Get("/_held");
  ASSERT_TRUE(held);
  EXPECT_EQ(held->status, 200);

  kill(pid, SIGTERM);
  EXPECT_EQ(Wait(pid), 0);
  const std::string printed = Printed();
  EXPECT_NE(printed.find("vendor-service listening on " + url + "\n"), std::string::npos)
      << printed;
  const VendorServiceConfig keys = VendorServiceConfig::Defaults();
  for (const std::string& secret : {keys.secretKey, keys.accessToken, keys.devKey})
    EXPECT_EQ(printed.find(secret), std::string::npos) << "never prints a key";
}

}  // namespace
}  // namespace tools
