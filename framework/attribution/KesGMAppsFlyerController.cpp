#include "framework/attribution/KesGMAppsFlyerController.h"

#include <fmt/format.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/device/Application.h"
#include "engine/json/JsonUtility.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/analytics/SdkClients.h"
#include "framework/runtime/DeviceUtility.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmReporting.h"

SC_REGISTER_COMPONENT(framework::KesGMAppsFlyerController);

namespace framework {
namespace {

constexpr const char* kAppsFlyerDeviceIdKey = "gmDeviceId";

const char* AppsFlyerBoolText(bool value) {
  return value ? "True" : "False";
}

// A callback's JSON object; anything else reads as an empty map.
engine::Json ParseAppsFlyerMap(const std::string& text) {
  engine::Json map = engine::Json::parse(text, nullptr, false);
  return map.is_object() ? map : engine::Json::object();
}

}  // namespace

const std::vector<std::string>& KesGMAppsFlyerController::_excludedFieldList() {
  static const std::vector<std::string> keys = {
      "click_time",     "is_branded_link",   "ts",
      "agency",         "http_referrer",     "af_cpi",
      "cost_cents_USD", "is_universal_link", "install_time",
      "iscache",        "af_click_lookback", "af_r",
      "clickid",        "is_first_launch",   "redirect_response_data",
      "orig_cost",      "match_type",        "retargeting_conversion_type",
      "af_message"};
  return keys;
}

void KesGMAppsFlyerController::Fields(engine::FieldVisitor& f) {
  SingletonBehaviour::Fields(f);
  f("DevToken", DevToken);
  f("_attTimeoutInterval", _attTimeoutInterval);
  f("_universalLinkingConfig", _universalLinkingConfig);
  f("_lastSavedConfig", _lastSavedConfig);
  f("_simulateDeeplink", _simulateDeeplink);
}

void KesGMAppsFlyerController::ResetStaticState() {
  _isAuthorizationInitiatedAtStart = false;
  _authorizationCount = 0;
  _isInitialAuthorization = false;
}

void KesGMAppsFlyerController::Start() {
  engine::Object::DontDestroyOnLoad(&gameObject());
  if (KesGmIDFAController::IsAuthorizationNeeded() &&
      KesGmIDFAController::AuthorizationStatus == IDFAAuthorizationStatus::NotDetermined) {
    _statusChanged = KesGmIDFAController::AuthorizationStatusChanged.Add(
        [this](IDFAAuthorizationStatus status) { OnAuthorizationStatusChanged(status); });
  }
  sdk::AppsFlyerApi* sdk = SdkClients::AppsFlyer();
  if (sdk)
    sdk->SetIsDebug(false);
  const std::string uniqueId = DeviceUtility::GetDeviceUniqueId();
  Log.Debug("Device ID: " + engine::PlayerPrefs::GetString(kAppsFlyerDeviceIdKey, uniqueId),
            "Appsflyer Start");
  if (sdk)
    sdk->SetCustomerUserId(uniqueId);
  const std::string appId = engine::Application::identifier();
  if (appId.empty()) {
    Log.Warning("Appsflyer cannot be initialized since AndroidId cannot be found in the project.");
  } else if (sdk) {
    sdk->SetCollectAndroidId(true);
    sdk->InitSdk(DevToken, appId, this);
    _receiverAttached = true;
  }
  if (sdk)
    sdk->StartSdk();
  KesGmControllerBase::DoAfterInitialized(_life.Guard([this] { ReportFirstSession(); }));
}

void KesGMAppsFlyerController::OnDestroy() {
  // The client must not call back into a destroyed receiver.
  if (sdk::AppsFlyerApi* sdk = _receiverAttached ? SdkClients::AppsFlyer() : nullptr)
    sdk->InitSdk(DevToken, engine::Application::identifier(), nullptr);
  _receiverAttached = false;
}

void KesGMAppsFlyerController::ReportFirstSession() {
  KesGmConfig* config = KesGm::Config();
  if (!config || !config->IsFirstSession())
    return;
  Log.Debug("Sending first session report...");
  Report("FirstSession", sdk::StringParams{{"Source", config->GetNonEmptyRefSource()}});
  Log.Debug("First session report sent!");
}

void KesGMAppsFlyerController::SetIsDeeplinkCheckCompleted(bool value) {
  _isDeeplinkCheckCompleted = value;
  if (value)
    DeeplinkCheckCompleted(_afStatus && !_afStatus->empty());
}

void KesGMAppsFlyerController::Report(const std::string& eventName,
                                      const std::optional<sdk::StringParams>& eventValues) {
  if (sdk::AppsFlyerApi* sdk = SdkClients::AppsFlyer())
    sdk->SendEvent(eventName, eventValues);
}

void KesGMAppsFlyerController::SendLevelReachedEvent(int levelReached) {
  Log.Debug("Sending level reached event: " + std::to_string(levelReached));
  Report(fmt::format("level_reached_{0}", levelReached), std::nullopt);
}

void KesGMAppsFlyerController::onConversionDataSuccess(const std::string& conversionData) {
  sdk::AppsFlyerApi* sdk = SdkClients::AppsFlyer();
  const std::string appsFlyerId = sdk ? sdk->GetAppsFlyerId() : "";
  Log.Debug("didReceiveConversionData", conversionData);
  Log.Debug("AppsFlyerId: " + appsFlyerId);
  engine::Json data = ParseAppsFlyerMap(conversionData);
  const auto firstLaunch = data.find("is_first_launch");
  bool isFirstLaunch =
      firstLaunch != data.end() && firstLaunch->is_boolean() && firstLaunch->get<bool>();
  for (const std::string& key : _excludedFieldList())
    data.erase(key);
  if (!data.contains("appsFlyerId"))
    data["appsFlyerId"] = appsFlyerId;
  KesGmConfig* config = KesGm::Config();
  // Data that missed the first launch (no answer then) still counts as the install's first.
  if (config && !isFirstLaunch && config->ConversionData().empty())
    isFirstLaunch = true;
  if (isFirstLaunch) {
    Log.Debug("First Launch, writing conversion data");
    if (config)
      config->SetConversionData(data.dump());
    else
      Log.Warning("No service configuration yet: the conversion data is not stored.");
  }
  const auto status = data.find("af_status");
  SetAttribution(status != data.end() && status->is_string() ? status->get<std::string>() : "");
}

void KesGMAppsFlyerController::SetAttribution(const std::string& afStatus) {
  _afStatus = afStatus;
  Log.Info(IsDeeplinkSession() ? "Valid Deeplink is FOUND!" : "Valid deeplink could NOT be found!");
  KesGmConfig* config = KesGm::Config();
  if (config && config->IsAttributionUpdated()) {
    Log.Debug("Attribution is ALREADY updated!");
  } else {
    KesGm::DoAfterInitialized([] {
      if (KesGmReporting* reporting = KesGm::Reporting())
        reporting->UpdatePlayerAttribution();
    });
  }
  SetIsDeeplinkCheckCompleted(true);
}

void KesGMAppsFlyerController::onConversionDataFail(const std::string& error) {
  Log.Debug("didReceiveConversionDataWithError", error);
}

void KesGMAppsFlyerController::onAppOpenAttribution(const std::string& attributionData) {
  Log.Debug("onAppOpenAttribution", attributionData);
  (void)ParseAppsFlyerMap(attributionData);
}

void KesGMAppsFlyerController::onAppOpenAttributionFailure(const std::string& error) {
  Log.Debug("onAppOpenAttributionFailure", error);
}

void KesGMAppsFlyerController::OnAuthorizationStatusChanged(IDFAAuthorizationStatus status) {
  const char* decision = ToString(status);
  Log.Debug("Report Authorization status: ", decision);
  ReportAuthorizationEvent(decision);
}

void KesGMAppsFlyerController::OnIDFANativeUiAuthorizationInitiated(bool atStart, bool isInitial,
                                                                    int count) {
  _isAuthorizationInitiatedAtStart = atStart;
  _isInitialAuthorization = isInitial;
  _authorizationCount = count;
  ReportAuthorizationEvent("Initiated");
}

void KesGMAppsFlyerController::ReportAuthorizationEvent(const std::string& decision) {
  KesGm::DoAfterInitialized(_life.Guard([this, decision] {
    KesGmConfig* config = KesGm::Config();
    const std::string abTestId = std::to_string(config ? config->AbTestId() : 0);
    const std::string abTestGroup = std::to_string(config ? config->AbTestGroup() : 0);
    const std::string atStart = AppsFlyerBoolText(_isAuthorizationInitiatedAtStart);
    const std::string isInitial = AppsFlyerBoolText(_isInitialAuthorization);
    const std::string count = std::to_string(_authorizationCount);
    Log.Debug(fmt::format(
        "ATTNativeOverlay event Reported!\nAbTestId: {0}\nAbTestGroup: {1}\nResult: {2}\nAtStart: "
        "{3}\nIsInitial: {4}\nCount: {5}",
        abTestId, abTestGroup, decision, atStart, isInitial, count));
    Report("ATTNativeOverlay", sdk::StringParams{{"AbTestId", abTestId},
                                                 {"AbTestGroup", abTestGroup},
                                                 {"Result", decision},
                                                 {"AtStart", atStart},
                                                 {"IsInitial", isInitial},
                                                 {"Count", count}});
  }));
}

}  // namespace framework
