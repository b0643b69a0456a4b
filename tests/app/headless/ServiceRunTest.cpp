// The headless game against the local GM service: offline when it is down, and with the install,
// its level progress and its sessions held by the service when it is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/prefs/PlayerPrefs.h"
#include "tests/app/headless/RunHarness.h"
#include "tests/support/TempDir.h"
#include "tools/gm-service/GmService.h"

namespace app {
namespace {

constexpr int32_t GameId = 1001;
constexpr const char* SecretKey = "headless-test-key";

// The client's settings file in the player's data folder.
void PointGameAt(const std::filesystem::path& dataDir, const std::string& url) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir / "gm-service.json")
      << nlohmann::json{{"url", url}, {"gameId", GameId}, {"secretKey", SecretKey}}.dump();
}

class ServiceRunTest : public ::testing::Test {
 protected:
  std::filesystem::path dataDir() const { return _dir.path() / "data"; }
  std::string serviceDb() const { return _dir.file("gm.sqlite"); }

  std::unique_ptr<tools::GmService> StartService() {
    auto service = std::make_unique<tools::GmService>(
        tools::GmServiceConfig::ForGame(GameId, SecretKey), serviceDb());
    EXPECT_TRUE(service->Start());
    return service;
  }

  // The L-steps the service holds, as total attempts (merged rows count several).
  static int LevelAttempts(const nlohmann::json& state) {
    int attempts = 0;
    for (const auto& row : state["progress"])
      if (row["stepName"].get<std::string>().rfind("L", 0) == 0)
        attempts += row["stepCount"].get<int>();
    return attempts;
  }

 private:
  sc::test::TempDir _dir;
};

TEST_F(ServiceRunTest, ServiceDownTheWholeTimeStillPlaysEveryLevel) {
  std::string url;
  {
    auto service = StartService();
    url = service->BaseUrl();
  }  // stopped: nothing listens on that port any more
  PointGameAt(dataDir(), url);

  const test::RunResult result = test::RunGame(test::Options(dataDir(), 3));

  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.reports.size(), 3u);
  EXPECT_NE(result.out.find("service " + url + ": not reached; played offline"), std::string::npos)
      << result.out;
}

TEST_F(ServiceRunTest, ServiceUpHoldsTheInstallItsProgressAndItsSessions) {
  auto service = StartService();
  PointGameAt(dataDir(), service->BaseUrl());

  const test::RunResult result = test::RunGame(test::Options(dataDir(), 3));
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json state = service->State();

  ASSERT_EQ(state["installs"].size(), 1u) << state.dump();
  const int64_t playerId = state["installs"][0]["playerId"].get<int64_t>();
  EXPECT_NE(result.out.find("player " + std::to_string(playerId)), std::string::npos) << result.out;
  bool gameStart = false;
  for (const auto& row : state["progress"])
    gameStart = gameStart || row["stepName"] == "GameStart";
  EXPECT_TRUE(gameStart) << state["progress"].dump();
  EXPECT_EQ(LevelAttempts(state), 3) << state["progress"].dump();
  // Three contests take over a minute of game time: interval entries and the one sent when the
  // game went to the background, all acknowledged.
  int seconds = 0;
  for (const auto& entry : state["sessions"])
    seconds += entry["duration"].get<int>();
  EXPECT_GE(state["sessions"].size(), 2u) << state["sessions"].dump();
  double played = 0;
  for (const LevelReport& report : result.reports)
    played += report.gameSeconds;
  // The foreground time covers every level (and the loading and result screens between them).
  EXPECT_GE(seconds, int(played)) << state["sessions"].dump();
  EXPECT_FALSE(state["acknowledgements"].empty()) << state.dump();
}

TEST_F(ServiceRunTest, SecondRunAfterAServiceRestartIsTheSameInstallAndCountsNothingTwice) {
  std::string url;
  {
    auto service = StartService();
    url = service->BaseUrl();
    PointGameAt(dataDir(), url);
    ASSERT_EQ(test::RunGame(test::Options(dataDir(), 2)).exitCode, 0);
  }
  auto service = StartService();  // the same database, perhaps another port
  PointGameAt(dataDir(), service->BaseUrl());
  const test::RunResult second = test::RunGame(test::Options(dataDir(), 2));
  ASSERT_EQ(second.exitCode, 0) << second.err;

  const nlohmann::json state = service->State();
  ASSERT_EQ(state["installs"].size(), 1u) << state["installs"].dump();
  EXPECT_EQ(state["installs"][0]["initializeCount"], 2);
  EXPECT_EQ(LevelAttempts(state), 4) << state["progress"].dump();
  int gameStarts = 0;
  for (const auto& row : state["progress"])
    gameStarts += row["stepName"] == "GameStart" ? row["stepCount"].get<int>() : 0;
  EXPECT_EQ(gameStarts, 1) << "the game start is tracked once per install";
}

TEST_F(ServiceRunTest, RealTimeExitWaitsForASlowServiceToTakeTheLastSession) {
  auto service = StartService();
  PointGameAt(dataDir(), service->BaseUrl());
  tools::Fault slow;
  slow.mode = "delay";
  slow.delayMs = 1200;  // longer than the exit's frames take, shorter than its real-time bound
  slow.endpoints = {"/updateSessionData"};
  service->SetFault(slow);
  // An entry an earlier run left pending goes out as soon as the client is initialized, and
  // the run ends before the slow answer comes.
  ASSERT_TRUE(engine::PlayerPrefs::Open((dataDir() / "prefs.sqlite").string()));
  engine::PlayerPrefs::SetString("gmSentImpressionData",
                                 R"({"impressionDataList":[{"k":"1_5","d":42,"i":"{}"}]})");
  engine::PlayerPrefs::Close();
  RunOptions options = test::Options(dataDir(), 1);
  options.realTime = true;
  options.exitAtStart = true;

  const test::RunResult result = test::RunGame(options);
  ASSERT_EQ(result.exitCode, 0) << result.err;
  const nlohmann::json state = service->State();
  ASSERT_EQ(state["sessions"].size(), 1u) << state.dump();
  EXPECT_EQ(state["sessions"][0]["duration"], 42);
}

}  // namespace
}  // namespace app
