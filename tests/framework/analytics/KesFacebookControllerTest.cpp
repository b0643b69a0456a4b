#include "framework/analytics/KesFacebookController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/RecordingSdkClients.h"
#include "tests/support/TempDir.h"

namespace framework {
namespace {

using Status = IDFAAuthorizationStatus;

class FacebookTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    engine::PlayerPrefs::Open(_dir.file("prefs.sqlite"));
    KesGmIDFAController::ResetStaticState();
    KesLog::IsDebugModeOn = true;
  }
  void TearDown() override {
    KesFacebookController::ResetStaticState();
    KesGmIDFAController::ResetStaticState();
    KesLog::IsDebugModeOn = false;
    engine::PlayerPrefs::Close();
  }

  // A device that asks for tracking permission; its prompt answers with `answer`.
  void NeedAuthorization(Status current, Status answer) {
    KesGmIDFAController::SetAuthorizationPlatform(KesGmIDFAController::AuthorizationPlatform{
        [current] { return current; },
        [answer](std::function<void(Status)> reply) { reply(answer); }});
  }

  sc::test::RecordingSdkClients sdk;
  engine::LogCapture log;

 private:
  sc::test::TempDir _dir;
};

struct FacebookCase {
  const char* name;
  bool needsAuthorization;
  Status status;
  bool alreadyInitialized;
  bool initSucceeds;
  std::vector<std::string> calls;
};
void PrintTo(const FacebookCase& c, std::ostream* os) {
  *os << c.name;
}

class FacebookStartTest : public FacebookTest,
                          public ::testing::WithParamInterface<FacebookCase> {};

TEST_P(FacebookStartTest, SetsAdvertiserTrackingAndActivatesOnce) {
  const FacebookCase& c = GetParam();
  if (c.needsAuthorization)
    NeedAuthorization(c.status, c.status);
  sdk.facebook.initialized = c.alreadyInitialized;
  KesFacebookController::Initialize();
  if (!c.alreadyInitialized)
    sdk.facebook.CompleteInit(c.initSucceeds);
  EXPECT_EQ(sdk.facebook.calls, c.calls);
  EXPECT_EQ(log.Contains("Failed to Initialize the Facebook SDK"), !c.initSucceeds);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FacebookStartTest,
    ::testing::Values(FacebookCase{"NoAuthorizationNeeded",
                                   false,
                                   Status::NotNecessary,
                                   false,
                                   true,
                                   {"Init", "SetAdvertiserTrackingEnabled:True", "ActivateApp"}},
                      FacebookCase{"AlreadyInitialized",
                                   false,
                                   Status::NotNecessary,
                                   true,
                                   true,
                                   {"SetAdvertiserTrackingEnabled:True", "ActivateApp"}},
                      FacebookCase{"Authorized",
                                   true,
                                   Status::Authorized,
                                   false,
                                   true,
                                   {"Init", "SetAdvertiserTrackingEnabled:True", "ActivateApp"}},
                      FacebookCase{"Denied",
                                   true,
                                   Status::Denied,
                                   false,
                                   true,
                                   {"Init", "SetAdvertiserTrackingEnabled:False", "ActivateApp"}},
                      FacebookCase{"Restricted",
                                   true,
                                   Status::Restricted,
                                   true,
                                   true,
                                   {"SetAdvertiserTrackingEnabled:False", "ActivateApp"}},
                      FacebookCase{
                          "InitFails", false, Status::NotNecessary, false, false, {"Init"}}),
    [](const ::testing::TestParamInfo<FacebookCase>& info) { return info.param.name; });

class FacebookAnswerTest : public FacebookTest, public ::testing::WithParamInterface<Status> {};

TEST_P(FacebookAnswerTest, AnUndeterminedDeviceActivatesOnlyAfterTheAnswer) {
  const Status answer = GetParam();
  NeedAuthorization(Status::NotDetermined, answer);
  KesFacebookController::Initialize();
  sdk.facebook.CompleteInit(true);
  EXPECT_EQ(sdk.facebook.calls, std::vector<std::string>{"Init"});
  EXPECT_TRUE(log.Contains("[KesFacebookController] : Wait for authorization!"));

  KesGmIDFAController::RequestAuthorization(false, false);
  const std::string tracking = answer == Status::Authorized ? "True" : "False";
  const std::vector<std::string> calls = {"Init", "SetAdvertiserTrackingEnabled:" + tracking,
                                          "ActivateApp"};
  EXPECT_EQ(sdk.facebook.calls, calls);
  EXPECT_TRUE(log.Contains("FacebookAdvertiserTrackingEnabled: " + tracking));
  EXPECT_EQ(KesGmIDFAController::AuthorizationStatusChanged.count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Answers, FacebookAnswerTest,
                         ::testing::Values(Status::Authorized, Status::Denied, Status::Restricted),
                         [](const ::testing::TestParamInfo<Status>& info) {
                           return std::to_string(int(info.param));
                         });

TEST_F(FacebookTest, TheHideGameCallbackStopsAndRestartsGameTime) {
  KesFacebookController::Initialize();
  ASSERT_TRUE(sdk.facebook.hideUnity);
  sdk.facebook.hideUnity(false);
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  sdk.facebook.hideUnity(true);
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace framework
