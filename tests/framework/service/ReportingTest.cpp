// The reporting facade against the local service: the advertising id (first session, later
// sessions, tracking authorized, limited tracking), attribution, payments, the push token with
// its retry, A/B membership, and the ad calls it forwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/KesLog.h"
#include "framework/service/AdFormat.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmConfig.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmReporting.h"
#include "framework/service/KesGmSessionReporting.h"
#include "framework/tracking/KesGmIDFAController.h"
#include "tests/framework/service/LogLines.h"
#include "tests/framework/service/ServiceTest.h"
#include "tests/support/OwnedEventTestSeams.h"

using sc::test::RaiseForTest;

namespace {

using framework::IDFAAuthorizationStatus;
using framework::KesGm;
using framework::KesGmConfig;
using framework::KesGmControllerBase;
using framework::KesGmIDFAController;
using framework::KesGmReporting;
using sc::test::HasLine;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// These three paths are used both as the endpoint given to Fault() and as the key read by
// Requests() and Reports(), so a fault and the counts checked after it refer to the same route.
constexpr const char* AdvertiserIdPath = "/updatePlayerAdvertiserId";
constexpr const char* PushPath = "/updatePlayerPushAttributes";
constexpr const char* AttributionPath = "/updatePlayerAppsFlyerAttributes";

// Builds the complete text of an error line, so a check covers the context as well as the message:
// "Payment" and "Receipt is EMPTY!" give "[KesGm] [Payment]: Receipt is EMPTY!".
std::string ErrorLine(const std::string& context, const std::string& message) {
  return "[KesGm] [" + context + "]: " + message;
}

// Filled in by a payment callback. The untouched state already looks like a failure (success is
// false), so a test must look at calls before it trusts the other two fields; calls also exposes a
// second callback.
struct PaymentAnswer {
  int calls = 0;
  bool success = false;
  engine::Json answer;
};

class ReportingTest : public sc::test::ServiceTest {
 protected:
  // The base is set up first. Debug mode has to be on because some tests look for lines that start
  // with [DEBUG].
  void SetUp() override {
    ServiceTest::SetUp();
    KesGmReporting::ResetStaticState();
    framework::KesLog::IsDebugModeOn = true;
  }
  // Undoes SetUp in reverse, with the base last. The advertising-id source must be replaced here
  // because the one installed by HoldAdvertisingIdAnswer() captures this and would otherwise
  // outlive the fixture.
  void TearDown() override {
    framework::KesLog::IsDebugModeOn = false;
    KesGmConfig::SetAdvertisingIdSource({});
    KesGmReporting::ResetStaticState();
    ServiceTest::TearDown();
  }

  // An ASSERT that fails here returns from this helper but not from the test that called it; the
  // test is marked as failed and runs on.
  void WaitForClient() {
    ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 10));
  }
  // Sets both conditions an advertising id waits for: the client has finished its handshake and
  // the host has declared itself initialized. Tests about one missing condition perform these
  // steps separately instead.
  void StartInitialized() {
    StartClient();
    WaitForClient();
    KesGmControllerBase::SetIsInitialized(true);
  }
  // Dereferences without a check, so KesGm must currently hold a facade. The same goes for
  // config().
  KesGmReporting& reporting() { return *KesGm::Reporting(); }
  KesGmConfig& config() { return *KesGm::Config(); }

  // The platform answers the advertising-id request only when the test says so.
  void HoldAdvertisingIdAnswer() {
    // The source keeps the reply instead of calling it, which leaves the request open until
    // AnswerAdvertisingId().
    KesGmConfig::SetAdvertisingIdSource(
        [this](KesGmConfig::AdvertisingIdReply reply) { _reply = std::move(reply); });
  }
  // Fails if the platform has not been asked yet. The reply is not cleared after use, so it can be
  // called again to imitate a repeated answer.
  void AnswerAdvertisingId(const std::string& id) {
    ASSERT_TRUE(_reply);
    _reply(id, true, "");
  }

  void Fault(const std::string& mode, const std::string& endpoint, int serverReturnCode = 1) {
    tools::Fault fault;
    fault.mode = mode;
    fault.serverReturnCode = serverReturnCode;
    fault.endpoints = {endpoint};
    service().SetFault(fault);
  }
  nlohmann::json Reports(const std::string& endpoint) {
    const nlohmann::json state = service().State();
    return state["reports"].value(endpoint, nlohmann::json::array());
  }
  int Requests(const std::string& endpoint) {
    return service().State()["requests"].value(endpoint, 0);
  }
  bool StepUntilReports(const std::string& endpoint, size_t count) {
    return StepUntil([&] { return Reports(endpoint).size() >= count; }, 2);
  }
  bool StepUntilLogged(const engine::LogCapture& log, const std::string& fragment) {
    return StepUntil([&] { return log.Contains(fragment); }, 2);
  }

  // Empty until the platform source has been asked for the id.
  KesGmConfig::AdvertisingIdReply _reply;
};

// ---------------------------------------------------------------------------------------------
// Advertising id

TEST_F(ReportingTest, FirstSessionSendsTheAdvertisingIdOnceTheHostIsInitialized) {
  // Installed before the client starts, so that the request made on the way to initialization
  // lands in _reply.
  HoldAdvertisingIdAnswer();
  StartClient();
  WaitForClient();  // the handshake went out without the id
  ASSERT_TRUE(config().IsFirstSession());
  AnswerAdvertisingId("AAAA-1111");
  // Gives a premature request time to reach the service; without this step a count of 0 would
  // prove nothing.
  NetSeconds(1);
  EXPECT_EQ(Requests(AdvertiserIdPath), 0);  // the host is not initialized yet

  // The id is not supplied again: raising the host's flag is enough to release the one already
  // waiting.
  KesGmControllerBase::SetIsInitialized(true);
  ASSERT_TRUE(StepUntil([&] { return config().IsAdvertisingIdUpdated(); }, 2));
  ASSERT_THAT(Reports(AdvertiserIdPath), SizeIs(1));
  EXPECT_EQ(Reports(AdvertiserIdPath)[0]["advertiserId"], "AAAA-1111");
  // Form fields arrive as strings, so numbers are compared through to_string.
  EXPECT_EQ(Reports(AdvertiserIdPath)[0]["playerId"], std::to_string(KesGm::PlayerId()));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("gmAdvertisingIdUpdated"), 1);
  // The handshake carried no id, so the value in the install record comes from the later report.
  EXPECT_EQ(service().State()["installs"][0]["advertiserId"], "AAAA-1111");

  engine::LogCapture log;
  AnswerAdvertisingId("AAAA-1111");  // a second answer: already sent
  NetSeconds(1);
  EXPECT_TRUE(log.Contains("Advertising Id is ALREADY Sent!"));
  EXPECT_EQ(Requests(AdvertiserIdPath), 1);
}

TEST_F(ReportingTest, LaterSessionDoesNotSendTheAdvertisingId) {
  // Has to be set before the client starts; the ASSERT below confirms that the session then counts
  // as a later one.
  engine::PlayerPrefs::SetInt("gmIsFirstTime", 0);  // an earlier launch
  HoldAdvertisingIdAnswer();
  StartInitialized();
  ASSERT_FALSE(config().IsFirstSession());
  engine::LogCapture log;
  AnswerAdvertisingId("AAAA-2222");
  NetSeconds(1);
  EXPECT_TRUE(HasLine(log, "[DEBUG] [KesGm] : Not First Session, Skip Advertiser Id Update"));
  EXPECT_EQ(Requests(AdvertiserIdPath), 0);
  // Skipping the id does not mark it as sent.
  EXPECT_FALSE(config().IsAdvertisingIdUpdated());
}

TEST_F(ReportingTest, AuthorizedTrackingSendsTheIdEvenWhenItWasSentBefore) {
  KesGmIDFAController::AuthorizationStatus = IDFAAuthorizationStatus::NotDetermined;
  StartInitialized();
  config().SetAdvertisingId("BBBB-3333");
  config().SetIsAdvertisingIdUpdated(true);
  KesGmIDFAController::AuthorizationStatus = IDFAAuthorizationStatus::Authorized;
  RaiseForTest(KesGmIDFAController::AuthorizationStatusChanged,
               IDFAAuthorizationStatus::Authorized);
  ASSERT_TRUE(StepUntilReports(AdvertiserIdPath, 1));
  EXPECT_EQ(Reports(AdvertiserIdPath)[0]["advertiserId"], "BBBB-3333");
  // Only the first change counts: the facade has stopped listening.
  RaiseForTest(KesGmIDFAController::AuthorizationStatusChanged,
               IDFAAuthorizationStatus::Authorized);
  NetSeconds(1);
  EXPECT_EQ(Requests(AdvertiserIdPath), 1);
}

TEST_F(ReportingTest, OtherAnswersToThePromptSendNothingAndEndTheListening) {
  for (IDFAAuthorizationStatus answer :
       {IDFAAuthorizationStatus::Denied, IDFAAuthorizationStatus::Restricted}) {
    SCOPED_TRACE(int(answer));
    KesGm::ResetStaticState();
    KesGm::SetKesGmTrackerUrl(service().BaseUrl());
    SetOnline(true);
    KesGmIDFAController::AuthorizationStatus = IDFAAuthorizationStatus::NotDetermined;
    StartInitialized();
    config().SetAdvertisingId("CCCC-4444");
    RaiseForTest(KesGmIDFAController::AuthorizationStatusChanged, answer);
    RaiseForTest(KesGmIDFAController::AuthorizationStatusChanged,
                 IDFAAuthorizationStatus::Authorized);
    NetSeconds(1);
    EXPECT_EQ(Requests(AdvertiserIdPath), 0);
  }
}

TEST_F(ReportingTest, NoStatusListeningWhenTheStatusIsKnownAtConstruction) {
  StartInitialized();  // NotNecessary on the desktop
  config().SetAdvertisingId("DDDD-5555");
  RaiseForTest(KesGmIDFAController::AuthorizationStatusChanged,
               IDFAAuthorizationStatus::Authorized);
  NetSeconds(1);
  EXPECT_EQ(Requests(AdvertiserIdPath), 0);
}

TEST_F(ReportingTest, EmptyOrAllZeroAdvertisingIdIsNeverSent) {
  for (const char* id : {KesGmReporting::ZeroAdvertisingId, ""}) {
    SCOPED_TRACE(id);
    KesGm::ResetStaticState();
    KesGm::SetKesGmTrackerUrl(service().BaseUrl());
    SetOnline(true);
    KesGmIDFAController::AuthorizationStatus = IDFAAuthorizationStatus::NotDetermined;
    StartInitialized();
    config().SetAdvertisingId(id);
    engine::LogCapture log;
    RaiseForTest(KesGmIDFAController::AuthorizationStatusChanged,
                 IDFAAuthorizationStatus::Authorized);
    NetSeconds(1);
    EXPECT_EQ(Requests(AdvertiserIdPath), 0);
    EXPECT_THAT(log.Texts(engine::LogType::Error), IsEmpty());
  }
}

TEST_F(ReportingTest, AdvertisingIdBeforeTheClientIsInitializedWaitsForIt) {
  KesGmIDFAController::AuthorizationStatus = IDFAAuthorizationStatus::NotDetermined;
  Fault("error500", "/initialize");
  StartClient();
  config().SetAdvertisingId("EEEE-6666");
  KesGmControllerBase::SetIsInitialized(true);
  engine::LogCapture log;
  RaiseForTest(KesGmIDFAController::AuthorizationStatusChanged,
               IDFAAuthorizationStatus::Authorized);
  EXPECT_TRUE(HasLine(
      log, ErrorLine("ReportAdvertisingIdCoroutine", "Kestrel GM is NOT initialized yet!")));
  EXPECT_EQ(Requests(AdvertiserIdPath), 0);
  service().ClearFault();
  WaitForClient();
  ASSERT_TRUE(StepUntilReports(AdvertiserIdPath, 1));
  NetSeconds(1);
  EXPECT_THAT(Reports(AdvertiserIdPath), SizeIs(1));
}

TEST_F(ReportingTest, FailedAdvertisingIdIsRetriedAfterTenSeconds) {
  KesGmIDFAController::AuthorizationStatus = IDFAAuthorizationStatus::NotDetermined;
  StartInitialized();
  config().SetAdvertisingId("FFFF-7777");
  Fault("error500", AdvertiserIdPath);
  engine::LogCapture log;
  RaiseForTest(KesGmIDFAController::AuthorizationStatusChanged,
               IDFAAuthorizationStatus::Authorized);
  ASSERT_TRUE(
      StepUntilLogged(log, ErrorLine("ReportAdvertisingIdCoroutine",
                                     "Player Advertising Id could NOT be updated! Retrying...")));
  service().ClearFault();
  NetSeconds(9.5);
  EXPECT_EQ(Requests(AdvertiserIdPath), 1);
  ASSERT_TRUE(StepUntil([&] { return config().IsAdvertisingIdUpdated(); }, 1));
  EXPECT_EQ(Requests(AdvertiserIdPath), 2);
  EXPECT_THAT(Reports(AdvertiserIdPath), SizeIs(1));
}

// ---------------------------------------------------------------------------------------------
// Attribution

TEST_F(ReportingTest, AttributionStoresTheAnswersValuesAndLeavesMissingOnes) {
  StartInitialized();
  config().SetConversionData(
      R"({"af_status":"Non-organic","media_source":"facebook","adgroup":"g1","af_ad":"c1"})");
  // Stored beforehand to show that a field missing from the answer keeps its old value instead of
  // being emptied.
  config().SetRefCampaign("old-campaign");
  reporting().UpdatePlayerAttribution();
  ASSERT_TRUE(StepUntil([&] { return config().IsAttributionUpdated(); }, 2));
  EXPECT_EQ(config().RefSource(), "facebook");
  EXPECT_EQ(config().RefCampaign(), "old-campaign");  // the answer has none
  EXPECT_EQ(config().RefAdGroup(), "g1");
  EXPECT_EQ(config().RefCreative(), "c1");
  EXPECT_EQ(engine::PlayerPrefs::GetInt("gmIsAttributionUpdated"), 1);
  EXPECT_EQ(KesGmReporting::AppsFlyerAttributionParameters().value("refSource", ""), "facebook");
  ASSERT_THAT(Reports(AttributionPath), SizeIs(1));
  // The conversion data travels as the unchanged string, not as separate fields.
  EXPECT_EQ(Reports(AttributionPath)[0]["conversionData"], config().ConversionData());

  engine::LogCapture log;
  reporting().UpdatePlayerAttribution();
  EXPECT_TRUE(HasLine(log, ErrorLine("UpdatePlayerAdjustAttributionRoutine",
                                     "Player Attribution data is ALREADY updated!")));
  NetSeconds(1);
  EXPECT_EQ(Requests(AttributionPath), 1);
}

TEST_F(ReportingTest, AttributionIsRefusedWithoutClientOrData) {
  StartClient();
  {
    engine::LogCapture log;
    reporting().UpdatePlayerAttribution();
    EXPECT_TRUE(HasLine(log, ErrorLine("UpdatePlayerAdjustAttributionRoutine",
                                       "Kestrel GM is NOT initialized yet!")));
  }
  WaitForClient();
  // Outlasts the ten-second retry delay. The next capture starts after it, so the EMPTY line below
  // comes from the second call.
  NetSeconds(11);  // no retry of a refused call
  engine::LogCapture log;
  reporting().UpdatePlayerAttribution();
  EXPECT_TRUE(
      HasLine(log, ErrorLine("UpdatePlayerAdjustAttributionRoutine", "Conversion Data is EMPTY!")));
  NetSeconds(1);
  EXPECT_EQ(Requests(AttributionPath), 0);
}

TEST_F(ReportingTest, FailedAttributionIsRetriedUntilAccepted) {
  StartInitialized();
  config().SetConversionData(R"({"af_status":"Organic"})");
  // The answer has status 200 but an unusable body, so success depends on the content and not on
  // the status alone. The expected fragment stops at "text: ", ahead of that body.
  Fault("garbage", AttributionPath);
  engine::LogCapture log;
  reporting().UpdatePlayerAttribution();
  ASSERT_TRUE(
      StepUntilLogged(log, ErrorLine("UpdatePlayerAdjustAttributionRoutine",
                                     "UpdatePlayerAppsFlyerAttribution FAILED!\nresponseCode: "
                                     "200\nerror: \ntext: ")));
  EXPECT_EQ(Requests(AttributionPath), 1);
  EXPECT_FALSE(config().IsAttributionUpdated());
  // The fault is still active, so the second attempt fails too. Attempts fall at about 0, 10 and
  // 20 seconds, and the third is accepted within the 11 allowed below.
  NetSeconds(10.2);
  EXPECT_EQ(Requests(AttributionPath), 2);
  service().ClearFault();
  ASSERT_TRUE(StepUntil([&] { return config().IsAttributionUpdated(); }, 11));
  // Without a media_source in the data, the source falls back to the af_status value.
  EXPECT_EQ(config().RefSource(), "Organic");
}

// ---------------------------------------------------------------------------------------------
// Payment

TEST_F(ReportingTest, EmptyReceiptCallsBackWithFailureOnceTheClientIsInitialized) {
  PaymentAnswer result;
  StartClient();
  engine::LogCapture log;
  reporting().Payment(false, "", true, std::nullopt, std::nullopt,
                      [&](bool success, const engine::Json& answer) {
                        ++result.calls;
                        result.success = success;
                        result.answer = answer;
                      });
  // Even a receipt that can be rejected at once is not answered inside the call; the payment waits
  // for the client first.
  EXPECT_EQ(result.calls, 0);
  WaitForClient();
  EXPECT_EQ(result.calls, 1);
  EXPECT_FALSE(result.success);
  EXPECT_TRUE(result.answer.is_null());
  EXPECT_TRUE(HasLine(log, ErrorLine("Payment", "Receipt is EMPTY!")));
  // The early exit must also clear the in-progress flag.
  EXPECT_FALSE(reporting().IsPaymentInProgress());
  NetSeconds(1);
  EXPECT_EQ(Requests("/payment"), 0);
}

TEST_F(ReportingTest, PaymentSendsPriceAndCurrencyOnlyWhenGiven) {
  StartInitialized();
  struct Case {
    std::optional<double> price;
    std::optional<std::string> currency;
    bool isSubscription;
    bool userInitiated;
  };
  // The third case gives a price without a currency, which shows that the two fields are decided
  // independently.
  const std::vector<Case> cases = {{std::nullopt, std::nullopt, false, true},
                                   {4.99, std::string("USD"), true, false},
                                   {1000.0, std::nullopt, false, false}};
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const Case& c = cases[i];
    PaymentAnswer result;
    engine::LogCapture log;
    reporting().Payment(c.isSubscription, "receipt-" + std::to_string(i), c.userInitiated, c.price,
                        c.currency, [&](bool success, const engine::Json& answer) {
                          ++result.calls;
                          result.success = success;
                          result.answer = answer;
                        });
    // The flag is raised before Payment() returns and is down again once the callback has been
    // seen.
    EXPECT_TRUE(reporting().IsPaymentInProgress());
    ASSERT_TRUE(StepUntil([&] { return result.calls > 0; }, 2));
    EXPECT_FALSE(reporting().IsPaymentInProgress());
    EXPECT_TRUE(result.success);
    // The default of -1 makes an answer without a return code fail the check instead of passing as
    // 0.
    EXPECT_EQ(result.answer.value("ServerReturnCode", -1), 0);
    EXPECT_TRUE(HasLine(log, "[KesGm] [PaymentRoutine]: Payment APPROVED!"));
    // Reports pile up over the loop, one for each pass, so index i belongs to this case.
    const nlohmann::json form = Reports("/payment")[i];
    EXPECT_EQ(form["receipt"], "receipt-" + std::to_string(i));
    EXPECT_EQ(form["isSubscription"], c.isSubscription ? "1" : "0");
    EXPECT_EQ(form["userInitiated"], c.userInitiated ? "1" : "0");
    EXPECT_EQ(form["playerId"], std::to_string(KesGm::PlayerId()));
    // A value that was not given is left out of the form altogether, not sent empty.
    EXPECT_EQ(form.contains("price"), c.price.has_value());
    EXPECT_EQ(form.contains("currency"), c.currency.has_value());
  }
  EXPECT_EQ(Reports("/payment")[1]["price"], "4.99");
  EXPECT_EQ(Reports("/payment")[1]["currency"], "USD");
  // A whole number is written without decimals: 1000.0 becomes "1000", while 4.99 stays "4.99".
  EXPECT_EQ(Reports("/payment")[2]["price"], "1000");
}

TEST_F(ReportingTest, RefusedAndFailedPaymentsCallBackWithFailure) {
  StartInitialized();
  PaymentAnswer refused;
  reporting().Payment(false, "invalid", true, std::nullopt, std::nullopt,
                      [&](bool success, const engine::Json& answer) {
                        ++refused.calls;
                        refused.success = success;
                        refused.answer = answer;
                      });
  ASSERT_TRUE(StepUntil([&] { return refused.calls > 0; }, 2));
  EXPECT_FALSE(refused.success);
  ASSERT_TRUE(refused.answer.is_object());  // the parsed answer
  // Here the default is 0, so an answer without a return code would fail the check.
  EXPECT_NE(refused.answer.value("ServerReturnCode", 0), 0);

  // Second kind of failure: no usable answer at all. The callback then gets null, whereas the
  // refusal above handed over the parsed object.
  Fault("error500", "/payment");
  PaymentAnswer failed;
  engine::LogCapture log;
  reporting().Payment(false, "receipt", true, 1.5, std::string("EUR"),
                      [&](bool success, const engine::Json& answer) {
                        ++failed.calls;
                        failed.success = success;
                        failed.answer = answer;
                      });
  ASSERT_TRUE(StepUntil([&] { return failed.calls > 0; }, 2));
  EXPECT_FALSE(failed.success);
  EXPECT_TRUE(failed.answer.is_null());
  EXPECT_TRUE(
      log.Contains("[KesGm] [PaymentRoutine]: Payment REJECTED! responseCode: 500 errorCode: "));
  // Longer than the ten seconds after which ids, attribution and push tokens are retried. The
  // total of 2 is the refused payment plus the failed one.
  NetSeconds(11);  // never retried
  EXPECT_EQ(Requests("/payment"), 2);
  EXPECT_EQ(failed.calls, 1);
}

// ---------------------------------------------------------------------------------------------
// Push token

TEST_F(ReportingTest, PushTokenRefusedByTheEnvelopeIsRetriedAfterTenSeconds) {
  StartInitialized();
  // The refusal sits inside an answer with status 200, as the expected log line shows, so the
  // return code has to be checked too.
  Fault("code", PushPath, 1);
  engine::LogCapture log;
  reporting().UpdatePushToken("token-1", "onesignal-1");
  ASSERT_TRUE(
      StepUntilLogged(log, ErrorLine("UpdatePushTokenRoutine",
                                     "Push Attributes Update FAILED!\nresponseCode: 200\nerror: "
                                     "\ntext: ")));
  EXPECT_EQ(Requests(PushPath), 1);
  EXPECT_FALSE(config().IsPushTokenSent());
  service().ClearFault();
  // Same bracket as for the advertising id: no retry by 9.5 seconds, success by 10.5.
  NetSeconds(9.5);
  EXPECT_EQ(Requests(PushPath), 1);
  ASSERT_TRUE(StepUntil([&] { return config().IsPushTokenSent(); }, 1));
  EXPECT_EQ(Requests(PushPath), 2);
  ASSERT_THAT(Reports(PushPath), SizeIs(1));
  EXPECT_EQ(Reports(PushPath)[0]["pushToken"], "token-1");
  // The second argument of UpdatePushToken() does not reach the form.
  EXPECT_FALSE(Reports(PushPath)[0].contains("oneSignalId"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("gmIsPushTokenSent"), 1);
}

TEST_F(ReportingTest, PushTokenWaitsForTheClientAndIsSentOnce) {
  StartClient();
  // A token given too early is kept and sent later, unlike an A/B update, which is refused at that
  // point.
  reporting().UpdatePushToken("token-2", "");
  WaitForClient();
  ASSERT_TRUE(StepUntil([&] { return config().IsPushTokenSent(); }, 2));
  engine::LogCapture log;
  // A different token is refused as well: the sent flag decides, not a comparison of tokens.
  reporting().UpdatePushToken("token-3", "");
  reporting().UpdatePushToken("", "");
  EXPECT_TRUE(HasLine(log, ErrorLine("UpdatePushTokenRoutine", "PushToken is ALREADY updated!")));
  EXPECT_TRUE(HasLine(log, ErrorLine("UpdatePushTokenRoutine", "Push token can NOT be empty")));
  NetSeconds(1);
  EXPECT_EQ(Requests(PushPath), 1);
}

// ---------------------------------------------------------------------------------------------
// A/B test

TEST_F(ReportingTest, AbTestUpdateCallsBackWithTheOutcome) {
  StartInitialized();
  // Remembered so the test can show that reporting a membership leaves the one held in config
  // alone.
  const int32_t abTestId = config().AbTestId();
  std::vector<bool> outcomes;
  engine::LogCapture log;
  reporting().UpdateAbTestAttributes(7, 2, [&](bool success) { outcomes.push_back(success); });
  ASSERT_TRUE(StepUntil([&] { return outcomes.size() == 1; }, 2));
  EXPECT_TRUE(outcomes[0]);
  EXPECT_TRUE(HasLine(log,
                      "[DEBUG] [KesGm] [UpdateAbTestAttributesCoroutine]: AB Test Attributes "
                      "is updated successfully"));
  const nlohmann::json form = Reports("/updatePlayerAbTestAttributes")[0];
  EXPECT_EQ(form["abTestId"], "7");
  EXPECT_EQ(form["abTestGroup"], "2");
  EXPECT_EQ(config().AbTestId(), abTestId);  // not changed by the call

  Fault("error500", "/updatePlayerAbTestAttributes");
  reporting().UpdateAbTestAttributes(8, 1, [&](bool success) { outcomes.push_back(success); });
  // Fails like the call before it, but must get through the failure path without a callback to
  // invoke.
  reporting().UpdateAbTestAttributes(8, 1, nullptr);  // no callback: nothing to call
  ASSERT_TRUE(StepUntil([&] { return outcomes.size() == 2; }, 2));
  EXPECT_FALSE(outcomes[1]);
  EXPECT_TRUE(HasLine(log, ErrorLine("UpdateAbTestAttributesCoroutine", "AB Test update FAILED!")));
  NetSeconds(11);
  // One accepted and two failed calls; the 11 seconds before it show that a failed update is not
  // retried.
  EXPECT_EQ(Requests("/updatePlayerAbTestAttributes"), 3);
}

TEST_F(ReportingTest, AbTestUpdateBeforeTheClientIsRefusedWithoutCallback) {
  StartClient();
  int calls = 0;
  engine::LogCapture log;
  // The refusal is visible in the log alone. A caller that waits for the callback gets no answer,
  // neither now nor after the client is ready.
  reporting().UpdateAbTestAttributes(7, 2, [&](bool) { ++calls; });
  EXPECT_TRUE(HasLine(
      log, ErrorLine("UpdateAbTestAttributesCoroutine", "Kestrel GM is NOT initialized yet!")));
  WaitForClient();
  NetSeconds(1);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Requests("/updatePlayerAbTestAttributes"), 0);
}

// ---------------------------------------------------------------------------------------------
// Ads

TEST_F(ReportingTest, AdCallsReachTheSessionReporter) {
  // There is no wait for the client, since these calls are checked on the session reporter's own
  // counters without the service.
  StartClient();
  framework::ImpressionData impression;
  impression.AdNetwork = "admob";
  impression.AdUnitFormat = "banner";
  impression.WatchCount = 1;
  reporting().SaveAdWatched(impression);
  // Both overloads add to the impression collection, giving 2, but just this one raises the
  // rewarded count; the banner above does not.
  reporting().SaveAdWatched(framework::AdFormat::RewardedVideo);
  reporting().UpdateEstimatedAdRevenue(2.0, "rewarded");  // legacy off: ignored
  const framework::KesGmSessionReporting& session = reporting().SessionReporting();
  EXPECT_EQ(session.ImpressionDataCollection().Count(), 2u);
  EXPECT_EQ(session.RewardedCountInCurrentSession(), 1);
  EXPECT_EQ(session.EstimatedRewardedRevenue(), 0);
}

}  // namespace
