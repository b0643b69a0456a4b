#include "framework/tracking/KesGmIDFAController.h"

#include <utility>

#include "engine/prefs/PlayerPrefs.h"

namespace framework {

const char* ToString(IDFAAuthorizationStatus status) {
  switch (status) {
    case IDFAAuthorizationStatus::NotNecessary:
      return "NotNecessary";
    case IDFAAuthorizationStatus::NotDetermined:
      return "NotDetermined";
    case IDFAAuthorizationStatus::Restricted:
      return "Restricted";
    case IDFAAuthorizationStatus::Denied:
      return "Denied";
    case IDFAAuthorizationStatus::Authorized:
      return "Authorized";
  }
  return "Unknown";
}

namespace {

constexpr const char* kRequestedKey = "idfaAuthorizationRequested";
constexpr const char* kTotalTryCountKey = "idfaAuthorizationTotalTryCount";
constexpr const char* kInGameInitialShownKey = "idfaAuthorizationInGameInitialShown";

constexpr int kDefaultInterval = 3;
constexpr int kDefaultInitialThreshold = 1;
constexpr bool kDefaultEnabled = true;
constexpr bool kDefaultWithCustomUi = false;

// Readers of the remote variables; each owns its variable.
struct RemoteVariables {
  std::function<int()> interval;
  std::function<int()> initialThreshold;
  std::function<bool()> enabled;
  std::function<bool()> withCustomUi;
};

RemoteVariables& Variables() {
  static RemoteVariables variables;
  return variables;
}

std::optional<KesGmIDFAController::AuthorizationPlatform>& Platform() {
  static std::optional<KesGmIDFAController::AuthorizationPlatform> platform;
  return platform;
}

}  // namespace

bool KesGmIDFAController::IDFAAuthorizationRequested() {
  return engine::PlayerPrefs::GetInt(kRequestedKey, 0) == 1;
}

void KesGmIDFAController::SetIDFAAuthorizationRequested(bool value) {
  engine::PlayerPrefs::SetInt(kRequestedKey, value ? 1 : 0);
}

int KesGmIDFAController::IDFAAuthorizationTotalTryCount() {
  return engine::PlayerPrefs::GetInt(kTotalTryCountKey, 0);
}

void KesGmIDFAController::SetIDFAAuthorizationTotalTryCount(int value) {
  engine::PlayerPrefs::SetInt(kTotalTryCountKey, value);
}

bool KesGmIDFAController::IDFAAuthorizationInGameInitialShown() {
  return engine::PlayerPrefs::GetInt(kInGameInitialShownKey, 0) == 1;
}

void KesGmIDFAController::SetIDFAAuthorizationInGameInitialShown(bool value) {
  engine::PlayerPrefs::SetInt(kInGameInitialShownKey, value ? 1 : 0);
}

void KesGmIDFAController::CreateRemoteVariables(const RemoteSwitchMaker& maker) {
  RemoteVariables& v = Variables();
  if (v.interval)
    return;
  v.interval = maker.Int("idfaAuthorizationInterval", kDefaultInterval);
  v.initialThreshold = maker.Int("idfaAuthorizationInitialThreshold", kDefaultInitialThreshold);
  v.enabled = maker.Bool("idfaAuthorizationEnabled", kDefaultEnabled);
  v.withCustomUi = maker.Bool("idfaAuthorizationWithCustomUi", kDefaultWithCustomUi);
}

int KesGmIDFAController::AuthorizationInterval() {
  return Variables().interval ? Variables().interval() : kDefaultInterval;
}

int KesGmIDFAController::AuthorizationInitialThreshold() {
  return Variables().initialThreshold ? Variables().initialThreshold() : kDefaultInitialThreshold;
}

bool KesGmIDFAController::AuthorizationEnabled() {
  return Variables().enabled ? Variables().enabled() : kDefaultEnabled;
}

bool KesGmIDFAController::AuthorizationWithCustomUi() {
  return Variables().withCustomUi ? Variables().withCustomUi() : kDefaultWithCustomUi;
}

void KesGmIDFAController::SetAuthorizationPlatform(std::optional<AuthorizationPlatform> platform) {
  Platform() = std::move(platform);
  // Listeners that look at the status before the first attempt see the platform's.
  AuthorizationStatus = Platform() && Platform()->currentStatus
                            ? Platform()->currentStatus()
                            : IDFAAuthorizationStatus::NotNecessary;
}

bool KesGmIDFAController::IsAuthorizationNeeded() {
  if (!Platform()) {
    _log.Debug("Request Authorization is ONLY avaliable in iOS");
    return false;
  }
  return true;
}

void KesGmIDFAController::TryToInitiateAuthorization(bool overrideInterval, bool atStart,
                                                     std::function<void()> callback) {
  _callback = std::move(callback);
  if (!IsAuthorizationNeeded()) {
    ExecuteCallback();
    return;
  }
  // Read afresh on each attempt, since the stored status may date from when the platform was
  // installed.
  if (Platform()->currentStatus)
    AuthorizationStatus = Platform()->currentStatus();
  bool isInitial = false;
  // IsAttemptDue must stay last: it changes the stored counters, and the short circuit keeps
  // attempts that cannot prompt from being counted.
  if (AuthorizationStatus != IDFAAuthorizationStatus::NotDetermined ||
      IDFAAuthorizationRequested() || !AuthorizationEnabled() ||
      !IsAttemptDue(overrideInterval, atStart, isInitial)) {
    ExecuteCallback();
    return;
  }
  TriggerRequestAuthorization(atStart, isInitial);
}

// Counts the try and then decides. With threshold 1 and interval 3, the first in-game try is due
// (1 >= 1), and later ones at 4, 7 and 10. At start, try 1 is not due, because that branch needs
// tries above the threshold.
bool KesGmIDFAController::IsAttemptDue(bool overrideInterval, bool atStart, bool& isInitial) {
  const int tries = IDFAAuthorizationTotalTryCount() + 1;
  SetIDFAAuthorizationTotalTryCount(tries);
  const bool beforeInitial = !atStart && !IDFAAuthorizationInGameInitialShown();
  const int threshold = AuthorizationInitialThreshold();
  const int interval = AuthorizationInterval();
  bool due = overrideInterval;
  if (!due && beforeInitial)
    due = tries >= threshold;
  else if (!due)
    due = interval > 0 && tries > threshold && (tries - threshold) % interval == 0;
  // An overridden in-game attempt also counts as the initial one if none was shown before.
  isInitial = due && beforeInitial;
  if (isInitial)
    SetIDFAAuthorizationInGameInitialShown(true);
  return due;
}

void KesGmIDFAController::ExecuteCallback() {
  // Forgotten before the call: the callback may start the next attempt.
  std::function<void()> callback = std::exchange(_callback, nullptr);
  if (callback)
    callback();
}

void KesGmIDFAController::RequestAuthorization(bool atStart, bool isInitial) {
  if (!AuthorizationEnabled() || IDFAAuthorizationRequested())
    return;
  // Stored before the prompt is shown, so later attempts stop at this flag even if no answer
  // arrives.
  SetIDFAAuthorizationRequested(true);
  if (!IsAuthorizationNeeded() || !Platform()->requestAuthorization)
    return;
  // Raised before the platform call, which may answer before it returns; listeners thus hear of
  // the prompt first.
  IDFANativeUiAuthorizationInitiated(atStart, isInitial, IDFAAuthorizationTotalTryCount());
  Platform()->requestAuthorization(&KesGmIDFAController::OnAuthorizationAnswer);
}

void KesGmIDFAController::OnAuthorizationAnswer(IDFAAuthorizationStatus status) {
  _log.Debug("Authorization status: " + std::to_string(static_cast<int>(status)));
  // The event is raised only on a change, with the status already updated, while the callback runs
  // after either outcome.
  if (status != AuthorizationStatus) {
    AuthorizationStatus = status;
    AuthorizationStatusChanged(status);
  }
  ExecuteCallback();
}

// With the custom UI the callback stays stored here until ExecuteCallback is called, directly or
// through the system's answer.
void KesGmIDFAController::TriggerRequestAuthorization(bool atStart, bool isInitial) {
  if (!AuthorizationWithCustomUi())
    RequestAuthorization(false, false);
  else
    IDFACustomUiAuthorizationInitiated(atStart, isInitial);
}

void KesGmIDFAController::ResetStaticState() {
  AuthorizationStatus = IDFAAuthorizationStatus::NotNecessary;
  _callback = nullptr;
  // Destroying the variables ends their subscriptions and lets CreateRemoteVariables build them
  // again. Subscribers of the static events are kept.
  Variables() = RemoteVariables();
  Platform().reset();
}

}  // namespace framework
