#include "framework/service/KesGmReporting.h"

#include <utility>

#include "engine/net/WebRequest.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/runtime/CoroutineWorker.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmConfig.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmHelper.h"
#include "framework/service/KesGmSessionReporting.h"

namespace framework {

namespace {

// Status 200 and an accepted envelope; `result` holds the parsed answer (or null).
bool Accepted(const engine::WebRequest& request, engine::Json& result) {
  // Cleared first because any code other than 200 skips GetServerResult, and the caller must not
  // see an older value.
  result = nullptr;
  return request.responseCode() == 200 && KesGmHelper::GetServerResult(request.text(), result);
}

}  // namespace

KesGmReporting::KesGmReporting() {
  _advertisingIdReceived =
      KesGmConfig::AdvertisingIdReceived.Add([this] { OnAdvertisingIdReceived(); });
  // The handler is added only while the user's choice is still open; once it has been made, no
  // change is awaited.
  if (KesGmIDFAController::AuthorizationStatus == IDFAAuthorizationStatus::NotDetermined) {
    _authorizationStatusChanged = KesGmIDFAController::AuthorizationStatusChanged.Add(
        [this](IDFAAuthorizationStatus status) { OnAuthorizationStatusChanged(status); });
  }
  _sessionReporting = std::make_unique<KesGmSessionReporting>();
}

KesGmReporting::~KesGmReporting() = default;

const engine::Json& KesGmReporting::AppsFlyerAttributionParameters() {
  return _appsFlyerAttributionParameters;
}

// Drops the answer kept by UpdatePlayerAttributionRoutine; neither the constructor body nor the
// destructor does this.
void KesGmReporting::ResetStaticState() {
  _appsFlyerAttributionParameters = engine::Json::object();
}

void KesGmReporting::Retry(std::function<void()> action) {
  CoroutineController::DoAfterGivenTime(float(_retryInterval), _life.Guard(std::move(action)),
                                        std::nullopt, false, true);
}

// ---- Ads ----

void KesGmReporting::SaveAdWatched(const ImpressionData& impressionData) {
  _sessionReporting->SaveAdWatched(impressionData);
}

void KesGmReporting::SaveAdWatched(AdFormat adFormat) {
  _sessionReporting->SaveAdWatched(adFormat);
}

void KesGmReporting::UpdateEstimatedAdRevenue(double revenue, const std::string& adFormat) {
  _sessionReporting->UpdateEstimatedAdRevenue(revenue, adFormat);
}

// ---- Advertising id ----

void KesGmReporting::OnAdvertisingIdReceived() {
  KesGmControllerBase::DoAfterInitialized(_life.Guard([this] {
    const KesGmConfig* config = KesGm::Config();
    if (config && config->IsFirstSession())
      ReportAdvertisingId(false);
    else
      Log.Debug("Not First Session, Skip Advertiser Id Update");
  }));
}

void KesGmReporting::OnAuthorizationStatusChanged(IDFAAuthorizationStatus status) {
  // One-shot: the first change ends the listening, whichever status it brings.
  _authorizationStatusChanged.Remove();
  // Passes true because the first session may already have sent an id and set the updated flag;
  // the id available after consent must go out all the same.
  if (status == IDFAAuthorizationStatus::Authorized)
    ReportAdvertisingId(true);
}

void KesGmReporting::ReportAdvertisingId(bool skipFlag) {
  KesGmHelper::StartUnkeyed(ReportAdvertisingIdCoroutine(skipFlag));
}

engine::Routine KesGmReporting::ReportAdvertisingIdCoroutine(bool skipFlag) {
  const engine::WeakToken alive = _life.weak();
  KesGmConfig* config = KesGm::Config();
  const std::string advertisingId = config ? config->AdvertisingId() : std::string();
  if (advertisingId.empty() || advertisingId == ZeroAdvertisingId)
    co_return;
  if (!KesGm::IsInitialized()) {
    Log.Error(KesGmHelper::NotInitialized, "ReportAdvertisingIdCoroutine");
    KesGm::DoAfterInitialized(_life.Guard([this, skipFlag] { ReportAdvertisingId(skipFlag); }));
    co_return;
  }
  if (!skipFlag && config->IsAdvertisingIdUpdated()) {
    Log.Info("Advertising Id is ALREADY Sent!", "ReportAdvertisingIdCoroutine");
    co_return;
  }
  engine::WWWForm form = KesGm::CreatePlayerRequest();
  form.AddField("advertiserId", advertisingId);
  Log.Debug("Sending updatePlayerAdvertiserId request", "ReportAdvertisingIdCoroutine");
  const std::unique_ptr<engine::WebRequest> request =
      KesGm::Post("/updatePlayerAdvertiserId", form, 10, false);
  co_yield request->UntilDone();
  if (!alive.alive())
    co_return;
  if (request->responseCode() == 200) {
    Log.Debug("Player Advertising Id is updated successfully", "ReportAdvertisingIdCoroutine");
    if (KesGmConfig* current = KesGm::Config())
      current->SetIsAdvertisingIdUpdated(true);
    co_return;
  }
  Log.Error("Player Advertising Id could NOT be updated! Retrying...",
            "ReportAdvertisingIdCoroutine");
  Retry([this, skipFlag] { ReportAdvertisingId(skipFlag); });
}

// ---- Payment ----

void KesGmReporting::Payment(bool isSubscription, std::string receipt, bool userInitiated,
                             std::optional<double> price, std::optional<std::string> currency,
                             PaymentCallback callback) {
  KesGm::DoAfterInitialized(
      _life.Guard([this, isSubscription, receipt = std::move(receipt), userInitiated, price,
                   currency = std::move(currency), callback = std::move(callback)] {
        if (receipt.empty()) {
          Log.Error("Receipt is EMPTY!", "Payment");
          if (callback)
            callback(false, engine::Json());
          return;
        }
        Log.Debug("Payment is started", "Payment");
        engine::WWWForm form = KesGm::CreatePlayerRequest();
        form.AddField("isSubscription", isSubscription ? "1" : "0");
        form.AddField("receipt", receipt);
        if (price)
          form.AddField("price", KesGmHelper::NumberText(*price));
        if (currency)
          form.AddField("currency", *currency);
        form.AddField("userInitiated", userInitiated ? "1" : "0");
        _paymentRoutine = std::make_shared<bool>(true);
        KesGmHelper::StartUnkeyed(PaymentRoutine(std::move(form), callback, _paymentRoutine));
      }));
}

engine::Routine KesGmReporting::PaymentRoutine(engine::WWWForm form, PaymentCallback callback,
                                               std::shared_ptr<bool> running) {
  const engine::WeakToken alive = _life.weak();
  struct Finish {
    std::shared_ptr<bool> running;
    ~Finish() { *running = false; }
  } finish{std::move(running)};
  if (!KesGm::IsInitialized()) {
    Log.Error(KesGmHelper::NotInitialized, "PaymentRoutine");
    co_return;
  }
  std::string values;
  for (const auto& [name, value] : form.fields())
    if (name != "secretKey")
      values += "\n" + name + ": " + value;
  Log.Debug("Payment values:" + values, "PaymentRoutine");
  Log.Debug("Sending PAYMENT request", "PaymentRoutine");
  const std::unique_ptr<engine::WebRequest> request = KesGm::Post("/payment", form, 0, false);
  co_yield request->UntilDone();
  if (!alive.alive())
    co_return;
  if (request->responseCode() != 200) {
    Log.Error("Payment REJECTED! responseCode: " + std::to_string(request->responseCode()) +
                  " errorCode: " + request->text(),
              "PaymentRoutine");
    if (callback)
      callback(false, engine::Json());
    co_return;
  }
  engine::Json result;
  if (KesGmHelper::GetServerResult(request->text(), result)) {
    if (callback)
      callback(true, result);
    Log.Info("Payment APPROVED!", "PaymentRoutine");
  } else if (callback) {
    callback(false, result);
  }
}

// ---- Attribution ----

void KesGmReporting::UpdatePlayerAttribution() {
  KesGmHelper::StartUnkeyed(UpdatePlayerAttributionRoutine());
}

engine::Routine KesGmReporting::UpdatePlayerAttributionRoutine() {
  constexpr const char* context = "UpdatePlayerAdjustAttributionRoutine";
  const engine::WeakToken alive = _life.weak();
  if (!KesGm::IsInitialized()) {
    Log.Error(KesGmHelper::NotInitialized, context);
    co_return;
  }
  KesGmConfig* config = KesGm::Config();
  const std::string conversionData = config->ConversionData();
  if (conversionData.empty()) {
    Log.Error("Conversion Data is EMPTY!", context);
    co_return;
  }
  if (config->IsAttributionUpdated()) {
    Log.Error("Player Attribution data is ALREADY updated!", context);
    co_return;
  }
  engine::WWWForm form = KesGm::CreatePlayerRequest();
  form.AddField("conversionData", conversionData);
  Log.Debug("Sending UpdatePlayerAppsFlyerAttributes request", context);
  const std::unique_ptr<engine::WebRequest> request =
      KesGm::Post("/updatePlayerAppsFlyerAttributes", form, 10, false);
  co_yield request->UntilDone();
  if (!alive.alive())
    co_return;
  engine::Json result;
  config = KesGm::Config();
  if (!config || !Accepted(*request, result)) {
    Log.Error(KesGmHelper::FailureText("UpdatePlayerAppsFlyerAttribution FAILED!", *request),
              context);
    Retry([this] { UpdatePlayerAttribution(); });
    co_return;
  }
  _appsFlyerAttributionParameters = result;
  {
    // The flag and the answer's values commit together: after a kill between them the flag
    // would keep the attribution from being asked for again, its values lost.
    engine::PlayerPrefs::Batch attributed;
    config->SetIsAttributionUpdated(true);
    const auto store = [&result](const char* key, void (KesGmConfig::*set)(const std::string&),
                                 KesGmConfig& target) {
      if (const auto it = result.find(key); it != result.end() && !it->is_null())
        (target.*set)(KesGmHelper::ValueText(*it));
    };
    store("refSource", &KesGmConfig::SetRefSource, *config);
    store("refCampaign", &KesGmConfig::SetRefCampaign, *config);
    store("refAdGroup", &KesGmConfig::SetRefAdGroup, *config);
    store("refCreative", &KesGmConfig::SetRefCreative, *config);
  }
  Log.Debug("Player Attribution data is updated successfully:\nRefSource:" + config->RefSource() +
                "\nRefCampaign:" + config->RefCampaign() + "\nRefAdGroup:" + config->RefAdGroup() +
                "\nRefCreative:" + config->RefCreative(),
            context);
}

// ---- Push token ----

void KesGmReporting::UpdatePushToken(std::string pushToken, std::string oneSignalId) {
  Log.Debug("UpdatePushToken is called. PushToken: " + pushToken, "UpdatePushToken");
  KesGm::DoAfterInitialized(
      _life.Guard([this, pushToken = std::move(pushToken), oneSignalId = std::move(oneSignalId)] {
        KesGmHelper::StartUnkeyed(UpdatePushTokenRoutine(pushToken, oneSignalId));
      }));
}

engine::Routine KesGmReporting::UpdatePushTokenRoutine(std::string pushToken,
                                                       std::string oneSignalId) {
  constexpr const char* context = "UpdatePushTokenRoutine";
  const engine::WeakToken alive = _life.weak();
  if (pushToken.empty()) {
    Log.Error("Push token can NOT be empty", context);
    co_return;
  }
  KesGmConfig* config = KesGm::Config();
  if (config && config->IsPushTokenSent()) {
    Log.Error("PushToken is ALREADY updated!", context);
    co_return;
  }
  if (!KesGm::IsInitialized() || !config) {
    Log.Error(KesGmHelper::NotInitialized, context);
    co_return;
  }
  engine::WWWForm form = KesGm::CreatePlayerRequest();
  form.AddField("pushToken", pushToken);
  const std::unique_ptr<engine::WebRequest> request =
      KesGm::Post("/updatePlayerPushAttributes", form, 10, false);
  co_yield request->UntilDone();
  if (!alive.alive())
    co_return;
  engine::Json result;
  config = KesGm::Config();
  if (config && Accepted(*request, result)) {
    Log.Debug("Push Token is updated successfully", context);
    config->SetIsPushTokenSent(true);
    co_return;
  }
  Log.Error(KesGmHelper::FailureText("Push Attributes Update FAILED!", *request), context);
  Retry([this, pushToken, oneSignalId] { UpdatePushToken(pushToken, oneSignalId); });
}

// ---- A/B test ----

void KesGmReporting::UpdateAbTestAttributes(int32_t abTestId, int32_t abTestGroup,
                                            AbTestCallback callback) {
  KesGmHelper::StartUnkeyed(
      UpdateAbTestAttributesCoroutine(abTestId, abTestGroup, std::move(callback)));
}

engine::Routine KesGmReporting::UpdateAbTestAttributesCoroutine(int32_t abTestId,
                                                                int32_t abTestGroup,
                                                                AbTestCallback callback) {
  constexpr const char* context = "UpdateAbTestAttributesCoroutine";
  const engine::WeakToken alive = _life.weak();
  if (!KesGm::IsInitialized()) {
    Log.Error(KesGmHelper::NotInitialized, context);
    co_return;
  }
  engine::WWWForm form = KesGm::CreatePlayerRequest();
  form.AddField("abTestId", std::to_string(abTestId));
  form.AddField("abTestGroup", std::to_string(abTestGroup));
  Log.Debug("Sending updatePlayerAbTestAttributes request", context);
  const std::unique_ptr<engine::WebRequest> request =
      KesGm::Post("/updatePlayerAbTestAttributes", form, 10, false);
  co_yield request->UntilDone();
  if (!alive.alive())
    co_return;
  const bool success = request->responseCode() == 200;
  if (success)
    Log.Debug("AB Test Attributes is updated successfully", context);
  else
    Log.Error("AB Test update FAILED!", context);
  if (callback)
    callback(success);
}

}  // namespace framework
