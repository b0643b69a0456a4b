#include "framework/attribution/KesGMAppsFlyerController.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/device/Application.h"
#include "engine/json/JsonUtility.h"
#include "engine/log/LogCapture.h"
#include "framework/runtime/DeviceUtility.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/tracking/KesGmIDFAController.h"
#include "tests/framework/service/ServiceTest.h"
#include "tests/support/RecordingSdkClients.h"

namespace framework {
namespace {

using Status = IDFAAuthorizationStatus;

constexpr const char* kDevToken = "abcdefghijklmnopqrstuv";

class AppsFlyerTest : public sc::test::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    KesLog::IsDebugModeOn = true;
    KesGmIDFAController::ResetStaticState();
    KesGMAppsFlyerController::ResetStaticState();
  }
  void TearDown() override {
    if (engine::GameObject* object = _object.get())
      engine::Object::DestroyImmediate(object);
    KesGmIDFAController::ResetStaticState();
    KesGMAppsFlyerController::ResetStaticState();
    KesLog::IsDebugModeOn = false;
    ServiceTest::TearDown();
  }

  // The controller in the first scene, first activated.
  KesGMAppsFlyerController& StartController() {
    engine::GameObject& object = engine::GameObject::Create("AppsFlyer");
    _object = &object;
    auto& controller = object.AddComponent<KesGMAppsFlyerController>();
    controller.DevToken = kDevToken;
    completed.clear();
    _completed = controller.DeeplinkCheckCompleted.Add(
        [this](bool hadStatus) { completed.push_back(hadStatus); });
    Frames(1);
    return controller;
  }
  void InitializeClient() {
    StartClient();
    ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }));
  }
  // A device that asks for tracking permission; its prompt answers with `answer`.
  void NeedAuthorization(Status answer) {
    KesGmIDFAController::SetAuthorizationPlatform(KesGmIDFAController::AuthorizationPlatform{
        [] { return Status::NotDetermined; },
        [answer](std::function<void(Status)> reply) { reply(answer); }});
  }

  sc::test::RecordingSdkClients sdk;
  engine::LogCapture log;
  std::vector<bool> completed;

 private:
  engine::Ref<engine::GameObject> _object;
  engine::Subscription _completed;
};

TEST_F(AppsFlyerTest, StartIdentifiesThePlayerAndStartsTheClientWithoutLoggingTheKey) {
  StartController();
  const std::vector<std::string> calls = {
      "SetIsDebug:False", "SetCustomerUserId:" + DeviceUtility::GetDeviceUniqueId(),
      "SetCollectAndroidId:True",
      std::string("InitSdk:") + kDevToken + "," + engine::Application::identifier() + ",receiver",
      "StartSdk"};
  EXPECT_EQ(sdk.appsFlyer.calls, calls);
  EXPECT_EQ(sdk.appsFlyer.receiver, KesGMAppsFlyerController::Instance());
  EXPECT_TRUE(log.Contains("[KesGMAppsFlyerController] [Appsflyer Start]: Device ID: "));
  EXPECT_FALSE(log.Contains(kDevToken));
}

TEST_F(AppsFlyerTest, TheFirstSessionIsReportedOnceTheHostIsInitialized) {
  InitializeClient();
  StartController();
  EXPECT_TRUE(sdk.appsFlyer.EventsNamed("FirstSession").empty());
  KesGmControllerBase::SetIsInitialized(true);
  EXPECT_EQ(sdk.appsFlyer.EventsNamed("FirstSession"),
            std::vector<std::string>{
                "FirstSession(Source=" + KesGm::Config()->GetNonEmptyRefSource() + ")"});
}

TEST_F(AppsFlyerTest, DestroyingTheControllerDetachesTheReceiver) {
  StartController();
  ASSERT_NE(sdk.appsFlyer.receiver, nullptr);
  engine::Object::DestroyImmediate(&KesGMAppsFlyerController::Instance()->gameObject());
  EXPECT_EQ(sdk.appsFlyer.receiver, nullptr);
}

struct ConversionCase {
  const char* name;
  std::string data;
  const char* storedBefore;  // the configuration's conversion data beforehand
  bool stored;               // the data is (re)written
  bool deeplinkSession;
  bool hadStatus;
};
void PrintTo(const ConversionCase& c, std::ostream* os) {
  *os << c.name;
}

// Every excluded key, with the given first-launch flag and status members.
std::string WithExcludedKeys(const std::string& members) {
  return R"({"click_time": "2026-12-30 10:00:00", "is_branded_link": false, "ts": "1767088800",
    "agency": null, "http_referrer": "", "af_cpi": "0.1", "cost_cents_USD": "10",
    "is_universal_link": false, "install_time": "2026-12-31 11:00:00", "iscache": true,
    "af_click_lookback": "7d", "af_r": "https://x.example", "clickid": "c1",
    "redirect_response_data": null, "orig_cost": "0.1", "match_type": "gp_referrer",
    "retargeting_conversion_type": "none", "af_message": "organic install",
    "media_source": "liazkam", )" +
         members + "}";
}

class ConversionDataTest : public AppsFlyerTest,
                           public ::testing::WithParamInterface<ConversionCase> {};

TEST_P(ConversionDataTest, CleansStoresAndTellsWhetherThisIsADeepLinkSession) {
  const ConversionCase& c = GetParam();
  InitializeClient();
  KesGmConfig& config = *KesGm::Config();
  config.SetConversionData(c.storedBefore);
  KesGMAppsFlyerController& controller = StartController();
  EXPECT_FALSE(controller.IsDeeplinkCheckCompleted());
  EXPECT_TRUE(controller.IsDeeplinkSession());  // before the data arrives

  sdk.appsFlyer.receiver->onConversionDataSuccess(c.data);

  EXPECT_EQ(controller.IsDeeplinkSession(), c.deeplinkSession);
  EXPECT_TRUE(controller.IsDeeplinkCheckCompleted());
  EXPECT_EQ(completed, std::vector<bool>{c.hadStatus});
  if (!c.stored) {
    EXPECT_EQ(config.ConversionData(), c.storedBefore);
    return;
  }
  EXPECT_TRUE(log.Contains("First Launch, writing conversion data"));
  const engine::Json stored = engine::Json::parse(config.ConversionData());
  for (const std::string& key : KesGMAppsFlyerController::_excludedFieldList())
    EXPECT_FALSE(stored.contains(key)) << key;
  EXPECT_EQ(stored.value("appsFlyerId", ""), sdk.appsFlyer.appsFlyerId);
  EXPECT_EQ(stored.value("media_source", ""), "liazkam");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConversionDataTest,
    ::testing::Values(
        ConversionCase{"OrganicFirstLaunch",
                       WithExcludedKeys(R"("is_first_launch": true, "af_status": "Organic")"), "",
                       true, false, true},
        ConversionCase{"WithoutStatus", WithExcludedKeys(R"("is_first_launch": true)"), "", true,
                       true, false},
        ConversionCase{"NonOrganic",
                       WithExcludedKeys(R"("is_first_launch": true, "af_status": "Non-organic")"),
                       "", true, true, true},
        ConversionCase{"LaterLaunchKeepsTheStoredData",
                       WithExcludedKeys(R"("is_first_launch": false, "af_status": "Organic")"),
                       R"({"af_status":"Organic","appsFlyerId":"earlier"})", false, false, true},
        ConversionCase{"MissedFirstLaunchIsStoredWhenItArrives",
                       WithExcludedKeys(R"("is_first_launch": false, "af_status": "Organic")"), "",
                       true, false, true}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.name; });

TEST_F(AppsFlyerTest, TheAttributionIsSentOnceAndNotAgain) {
  InitializeClient();
  StartController();
  const std::string data = WithExcludedKeys(R"("is_first_launch": true, "af_status": "Organic")");
  sdk.appsFlyer.receiver->onConversionDataSuccess(data);
  ASSERT_TRUE(StepUntil([] { return KesGm::Config()->IsAttributionUpdated(); }));
  EXPECT_FALSE(log.Contains("Attribution is ALREADY updated!"));

  // The next launch's data: the attribution is not sent again.
  sdk.appsFlyer.receiver->onConversionDataSuccess(
      WithExcludedKeys(R"("is_first_launch": false, "af_status": "Organic")"));
  EXPECT_TRUE(log.Contains("[KesGMAppsFlyerController] : Attribution is ALREADY updated!"));
}

TEST_F(AppsFlyerTest, FailuresAndAppOpenAttributionAreOnlyLogged) {
  KesGMAppsFlyerController& controller = StartController();
  sdk.appsFlyer.receiver->onConversionDataFail("timeout");
  sdk.appsFlyer.receiver->onAppOpenAttribution(R"({"link": "https://x.example"})");
  sdk.appsFlyer.receiver->onAppOpenAttributionFailure("no link");
  EXPECT_TRUE(
      log.Contains("[KesGMAppsFlyerController] [timeout]: didReceiveConversionDataWithError"));
  EXPECT_TRUE(log.Contains("[no link]: onAppOpenAttributionFailure"));
  EXPECT_FALSE(controller.IsDeeplinkCheckCompleted());
  EXPECT_TRUE(completed.empty());
  EXPECT_TRUE(sdk.appsFlyer.events.empty());
}

TEST_F(AppsFlyerTest, LevelReachedIsACustomEventWithoutValues) {
  StartController().SendLevelReachedEvent(12);
  EXPECT_EQ(sdk.appsFlyer.events, std::vector<std::string>{"level_reached_12((none))"});
  EXPECT_TRUE(log.Contains("Sending level reached event: 12"));
}

class AuthorizationAnswerTest : public AppsFlyerTest,
                                public ::testing::WithParamInterface<Status> {};

TEST_P(AuthorizationAnswerTest, EachStatusChangeIsReportedAsATTNativeOverlay) {
  InitializeClient();
  NeedAuthorization(GetParam());
  StartController();
  KesGmIDFAController::RequestAuthorization(true, true);
  const KesGmConfig& config = *KesGm::Config();
  const char* names[] = {"NotDetermined", "Restricted", "Denied", "Authorized"};
  const std::string expected = "ATTNativeOverlay(AbTestId=" + std::to_string(config.AbTestId()) +
                               ",AbTestGroup=" + std::to_string(config.AbTestGroup()) +
                               ",Result=" + names[int(GetParam())] +
                               ",AtStart=False,IsInitial=False,Count=0)";
  EXPECT_EQ(sdk.appsFlyer.EventsNamed("ATTNativeOverlay"), std::vector<std::string>{expected});
}

INSTANTIATE_TEST_SUITE_P(Answers, AuthorizationAnswerTest,
                         ::testing::Values(Status::Denied, Status::Authorized, Status::Restricted),
                         [](const ::testing::TestParamInfo<Status>& info) {
                           return std::to_string(int(info.param));
                         });

TEST_F(AppsFlyerTest, WithoutAuthorizationNeededNoStatusIsFollowed) {
  StartController();
  EXPECT_EQ(KesGmIDFAController::AuthorizationStatusChanged.count(), 0u);
}

}  // namespace
}  // namespace framework
