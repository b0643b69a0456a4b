// The handshake and the host against the local GM service.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesRemoteSettingsProvider.h"
#include "framework/service/RemoteVariable.h"
#include "tests/framework/service/ServiceTest.h"

namespace {

using framework::KesGm;
using framework::KesGmControllerBase;
using Status = framework::KesGm::InitializationStatus;

// Records the statuses KesGm reports while a test drives the client against service(). A test that
// needs other game data starts a second service through ServiceFor, which also moves the client to
// that service's URL.
class KesGmServiceTest : public sc::test::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    framework::KesLog::IsDebugModeOn = true;
    // Subscribed before a test starts the client, so the first Initializing is in the list too.
    _statuses = KesGm::StatusChanged.Add([this](Status s) { statuses.push_back(s); });
  }
  void TearDown() override {
    _other.reset();
    framework::KesLog::IsDebugModeOn = false;
    ServiceTest::TearDown();
  }

  // Reads the counter of the base fixture's service, not of one made by ServiceFor. An endpoint
  // without an entry counts as 0 requests.
  int InitializeRequests() { return service().State()["requests"].value("/initialize", 0); }

  // A second service with a game configured by the test; the client is pointed at it.
  tools::GmService& ServiceFor(const nlohmann::json& game) {
    tools::GmServiceConfig config;
    config.games = nlohmann::json::array({game});
    _other = std::make_unique<tools::GmService>(config, dir().file("other.sqlite"));
    // EXPECT rather than ASSERT, because a fatal assertion needs a function that returns void.
    EXPECT_TRUE(_other->Start());
    // Call ServiceFor before StartClient, so that the first handshake already goes to the second
    // service.
    KesGm::SetKesGmTrackerUrl(_other->BaseUrl());
    return *_other;
  }

  std::vector<Status> statuses;

 private:
  engine::Subscription _statuses;
  std::unique_ptr<tools::GmService> _other;
};

TEST_F(KesGmServiceTest, HandshakeRegistersTheInstallAndKeepsItsPlayerId) {
  KesGm::RemoteSettings();
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  EXPECT_EQ(statuses, (std::vector<Status>{Status::Initializing, Status::Initialized}));
  const int64_t playerId = KesGm::PlayerId();
  EXPECT_NE(playerId, 0);
  const nlohmann::json state = service().State();
  ASSERT_EQ(state["installs"].size(), 1u);
  const nlohmann::json& install = state["installs"][0];
  // The id was checked to be non-zero, so an install without the field, read as 0, fails here.
  EXPECT_EQ(install.value("playerId", int64_t(0)), playerId);
  EXPECT_EQ(install.value("deviceId", ""), KesGm::Config()->DeviceId());
  EXPECT_EQ(install.value("gameId", 0), TestGameId);
  EXPECT_TRUE(KesGm::RemoteSettings().IsRemoteSettingsReceived);

  // The next run of the same install gets the same id.
  const std::string url = KesGm::KesGmTrackerUrl();
  // The reset plays the part of a restarted process. The URL is read before it and set again after
  // it, so the second run reaches the same service whatever the reset does to the URL.
  KesGm::ResetStaticState();
  KesGm::SetKesGmTrackerUrl(url);
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  EXPECT_EQ(KesGm::PlayerId(), playerId);
  // Two handshakes counted on the same install show that the second run was matched to the stored
  // entry.
  EXPECT_EQ(service().State()["installs"][0].value("initializeCount", 0), 2);
}

TEST_F(KesGmServiceTest, TimeOutThenRecoveryOnTheRetry) {
  tools::Fault fault;
  fault.mode = "timeout";
  fault.endpoints = {"/initialize"};
  service().SetFault(fault);
  engine::LogCapture capture;
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::Status() == Status::Failed; }, 6));
  EXPECT_TRUE(capture.Contains("error: Request timeout"));
  EXPECT_FALSE(KesGm::IsInitialized());

  service().ClearFault();
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 12));
  EXPECT_EQ(statuses,
            (std::vector<Status>{Status::Initializing, Status::Failed, Status::Initializing,
                                 Status::RetryingToSolveConnectionProblems, Status::Initialized}));
  EXPECT_EQ(InitializeRequests(), 2);
}

TEST_F(KesGmServiceTest, ServerReturnCodeIsShownAsCodeAndRawValue) {
  tools::Fault fault;
  fault.mode = "code";
  fault.serverReturnCode = 3;
  service().SetFault(fault);
  engine::LogCapture capture;
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::Status() == Status::Failed; }, 5));
  EXPECT_TRUE(capture.Contains(
      R"([KesGmHelper] : Server Error! ServerReturnCode: 3 result["ServerReturnCode"] = 3)"));
}

TEST_F(KesGmServiceTest, WrongSecretKeyIsRefusedAndRetried) {
  engine::LogCapture capture;
  // Created and initialized by hand instead of through StartClient, because the config has to
  // carry a wrong key.
  KesGm::Create({});
  KesGm::Initialize(std::make_unique<framework::KesGmConfig>(TestGameId, "wrong"));
  ASSERT_TRUE(StepUntil([] { return KesGm::Status() == Status::Failed; }, 5));
  EXPECT_TRUE(capture.Contains("Server Error! ServerReturnCode: 2"));
  EXPECT_TRUE(service().State()["installs"].empty());
  ASSERT_TRUE(
      StepUntil([] { return KesGm::Status() == Status::RetryingToSolveConnectionProblems; }, 11));
}

TEST_F(KesGmServiceTest, AbTestAndSettingsFromTheGamesConfig) {
  ServiceFor({{"gameId", TestGameId},
              {"secretKey", TestSecretKey},
              {"gameSettings", {{"trackProgress", true}, {"minClientVersion", 0.5}}},
              {"settings", {{"level", 12}}},
              {"abTest", {{"id", 7}, {"groups", 2}}}});
  // Declared before the client starts, with a default of 0, so the 12 checked at the end can only
  // come from the service's settings.
  framework::RemoteInt level("level", 0);
  StartClient();
  ASSERT_TRUE(StepUntil([] { return KesGm::RemoteSettings().IsInitialized; }, 5));
  EXPECT_EQ(KesGm::Config()->AbTestId(), 7);
  // Groups count from 1; the install's group is the one the service stored for it.
  EXPECT_GE(KesGm::Config()->AbTestGroup(), 1);
  EXPECT_LE(KesGm::Config()->AbTestGroup(), 2);
  // The fallback of -1 lies outside the range 1 to 2, so a missing parameter cannot pass as a
  // group.
  EXPECT_EQ(KesGm::Config()->AbTestGroup(), KesGm::Parameters().value("abTestGroup", -1));
  EXPECT_TRUE(KesGm::GameSettings().TrackProgress());
  EXPECT_FLOAT_EQ(KesGm::GameSettings().MinClientVersion(), 0.5f);
  EXPECT_EQ(int(level), 12);
}

// The host in a scene, configured through the settings file.
class KesGmHostServiceTest : public KesGmServiceTest {
 protected:
  // Clears the variables before the base set-up, so that values from the shell running the tests
  // cannot mix with the settings file. The change holds for the whole process and is not undone.
  void SetUp() override {
    for (const char* name : {"SHAPECLASH_GM_SETTINGS", "SHAPECLASH_GM_URL", "SHAPECLASH_GM_GAME_ID",
                             "SHAPECLASH_GM_SECRET_KEY"})
      unsetenv(name);
    KesGmServiceTest::SetUp();
    _update = KesGmControllerBase::UpdateRequired.Add([this] { ++updateRequired; });
  }
  void WriteSettings(const std::string& url) {
    // The values are pasted in unescaped, so the URL and the key must not hold quotes or
    // backslashes. The temporary stream closes at the end of the statement, so the file is
    // complete when the function returns.
    std::ofstream(dir().file("gm-service.json"))
        << R"({"url":")" << url << R"(","gameId":)" << TestGameId << R"(,"secretKey":")"
        << TestSecretKey << R"("})";
  }
  void MakeHost() {
    engine::GameObject::Create("KesGm").AddComponent<framework::KesGmController>();
  }
  int updateRequired = 0;

 private:
  engine::Subscription _update;
};

TEST_F(KesGmHostServiceTest, HostInitializesOnline) {
  WriteSettings(KesGm::KesGmTrackerUrl());
  MakeHost();
  ASSERT_TRUE(StepUntil([] { return KesGmControllerBase::IsInitialized(); }, 5));
  EXPECT_TRUE(KesGm::IsInitialized());
  EXPECT_EQ(updateRequired, 0);
}

TEST_F(KesGmHostServiceTest, HostInitializesOffline) {
  WriteSettings(KesGm::KesGmTrackerUrl());
  SetOnline(false);
  MakeHost();
  // The host counts as initialized without a connection, while the client itself still waits for
  // one; the two states are separate.
  ASSERT_TRUE(StepUntil([] { return KesGmControllerBase::IsInitialized(); }, 1));
  EXPECT_EQ(KesGm::Status(), Status::WaitingToConnectInternet);
  EXPECT_EQ(InitializeRequests(), 0);
}

TEST_F(KesGmHostServiceTest, UpdateRequiredWhenTheServiceAsksForANewerClient) {
  tools::GmService& other = ServiceFor({{"gameId", TestGameId},
                                        {"secretKey", TestSecretKey},
                                        {"gameSettings", {{"minClientVersion", 2.0}}},
                                        {"settings", nlohmann::json::object()}});
  WriteSettings(other.BaseUrl());
  engine::LogCapture capture;
  MakeHost();
  ASSERT_TRUE(StepUntil([] { return KesGmControllerBase::IsInitialized(); }, 5));
  // The service asks for version 2.0. The host still finishes its initialization and raises the
  // event exactly once.
  EXPECT_EQ(updateRequired, 1);
  EXPECT_TRUE(capture.Contains("Min Client Version requirement does NOT satisfied!"));
}

}  // namespace
