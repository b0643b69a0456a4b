#include "framework/analytics/KesFacebookController.h"

#include "engine/time/Time.h"
#include "framework/analytics/SdkClients.h"
#include "sdk/api/FacebookApi.h"

namespace framework {
namespace {

const char* BoolText(bool value) {
  return value ? "True" : "False";
}

}  // namespace

void KesFacebookController::Initialize() {
  sdk::FacebookApi* sdk = SdkClients::Facebook();
  if (!sdk)
    return;
  if (sdk->IsInitialized()) {
    PostInitialization();
    _log.Debug("Facebook SDK is already INITIALIZED!", "Initialize");
    return;
  }
  sdk->Init(&KesFacebookController::OnInitComplete, &KesFacebookController::OnHideUnity);
  _log.Debug("Initializing Facebook SDK", "Initialize");
}

void KesFacebookController::ResetStaticState() {
  _statusChanged.Remove();
}

void KesFacebookController::OnInitComplete() {
  sdk::FacebookApi* sdk = SdkClients::Facebook();
  const bool initialized = sdk && sdk->IsInitialized();
  _log.Debug(std::string("Facebook initialize result: ") + BoolText(initialized));
  if (initialized)
    PostInitialization();
  else
    _log.Error("Failed to Initialize the Facebook SDK");
}

void KesFacebookController::OnHideUnity(bool isGameShown) {
  engine::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f);
}

void KesFacebookController::PostInitialization() {
  sdk::FacebookApi* sdk = SdkClients::Facebook();
  if (!sdk)
    return;
  if (KesGmIDFAController::IsAuthorizationNeeded()) {
    const IDFAAuthorizationStatus status = KesGmIDFAController::AuthorizationStatus;
    if (status == IDFAAuthorizationStatus::NotDetermined) {
      _log.Debug("Wait for authorization!");
      _statusChanged = KesGmIDFAController::AuthorizationStatusChanged.Add(
          &KesFacebookController::OnAuthorizationStatusChanged);
      return;
    }
    const bool authorized = status == IDFAAuthorizationStatus::Authorized;
    _log.Debug(std::string("AdvertiserTrackingEnabled: ") + BoolText(authorized));
    sdk->SetAdvertiserTrackingEnabled(authorized);
  } else {
    sdk->SetAdvertiserTrackingEnabled(true);
  }
  ActivateApp();
}

void KesFacebookController::OnAuthorizationStatusChanged(IDFAAuthorizationStatus status) {
  _statusChanged.Remove();
  const bool authorized = status == IDFAAuthorizationStatus::Authorized;
  _log.Debug(std::string("FacebookAdvertiserTrackingEnabled: ") + BoolText(authorized));
  sdk::FacebookApi* sdk = SdkClients::Facebook();
  if (!sdk)
    return;
  sdk->SetAdvertiserTrackingEnabled(authorized);
  ActivateApp();
}

void KesFacebookController::ActivateApp() {
  if (sdk::FacebookApi* sdk = SdkClients::Facebook()) {
    sdk->ActivateApp();
    _log.Info("Facebook activated");
  }
}

}  // namespace framework
