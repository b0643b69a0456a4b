#pragma once
// KesGmIDFAController: the tracking-authorization status, its remote switches and persisted
// counters, and the events the reporters, attribution and the pre-prompt listen to.
//
// Rules: on a platform without tracking authorization (the desktop, Android) the status stays
// NotNecessary, IsAuthorizationNeeded() is false (with its Debug line) and
// TryToInitiateAuthorization runs its callback before returning. The remote variables are made
// by CreateRemoteVariables (application start-up: the service host calls it with its maker).
// ResetStaticState forgets the status, the callback, the variables and the installed platform
// (a fresh engine, tests); persisted counters stay in the preferences store.
//
// Platform side: a device that needs authorization installs an AuthorizationPlatform (its
// current status and the system prompt); without one this is a platform without tracking
// authorization. Installing one reads its status.
//
// Scheduling when authorization is needed: an attempt while the status is NotDetermined, not
// yet requested and enabled counts one try ("idfaAuthorizationTotalTryCount"). It is due when
// overrideInterval is set; else, in game (atStart false) before the initial in-game prompt,
// once the tries reach "idfaAuthorizationInitialThreshold"; else when the tries past that
// threshold are a multiple of "idfaAuthorizationInterval". A due in-game attempt before the
// initial prompt is the initial one (sets "idfaAuthorizationInGameInitialShown"). An attempt
// that is not due or not possible runs the callback at once; a due one runs
// TriggerRequestAuthorization, and the callback after the system's answer (or the pre-prompt's
// "Later", which calls ExecuteCallback).
#include <functional>
#include <memory>
#include <optional>

#include "engine/core/OwnedEvent.h"
#include "framework/runtime/KesLog.h"
#include "framework/tracking/RemoteSwitchMaker.h"

namespace framework {

enum class IDFAAuthorizationStatus : int {
  NotNecessary = -1,
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  Authorized = 3,
};
// The status's name as the reports write it ("NotDetermined", "Authorized", ...).
const char* ToString(IDFAAuthorizationStatus status);

class KesGmIDFAController {
 public:
  KesGmIDFAController() = delete;

  struct AuthorizationPlatform {
    std::function<IDFAAuthorizationStatus()> currentStatus;
    // Shows the system prompt; calls `answer(status)` when the user has answered.
    std::function<void(std::function<void(IDFAAuthorizationStatus)> answer)> requestAuthorization;
  };
  static void SetAuthorizationPlatform(std::optional<AuthorizationPlatform> platform);

  static inline IDFAAuthorizationStatus AuthorizationStatus = IDFAAuthorizationStatus::NotNecessary;
  static inline engine::OwnedEvent<KesGmIDFAController, IDFAAuthorizationStatus>
      AuthorizationStatusChanged;
  static inline engine::OwnedEvent<KesGmIDFAController, bool, bool>
      IDFACustomUiAuthorizationInitiated;
  static inline engine::OwnedEvent<KesGmIDFAController, bool, bool, int>
      IDFANativeUiAuthorizationInitiated;
  static inline KesLog _log{"KesGmIDFAController", DebugLevels::Debug};

  static bool IDFAAuthorizationRequested();
  static void SetIDFAAuthorizationRequested(bool value);
  static int IDFAAuthorizationTotalTryCount();
  static void SetIDFAAuthorizationTotalTryCount(int value);
  static bool IDFAAuthorizationInGameInitialShown();
  static void SetIDFAAuthorizationInGameInitialShown(bool value);

  static void CreateRemoteVariables(const RemoteSwitchMaker& maker);
  static bool IsAuthorizationNeeded();
  static void TryToInitiateAuthorization(bool overrideInterval, bool atStart,
                                         std::function<void()> callback);
  static void ExecuteCallback();
  static void RequestAuthorization(bool atStart, bool isInitial);
  static void TriggerRequestAuthorization(bool atStart, bool isInitial);
  static void ResetStaticState();

  // The remote switches (their defaults until CreateRemoteVariables).
  static int AuthorizationInterval();
  static int AuthorizationInitialThreshold();
  static bool AuthorizationEnabled();
  static bool AuthorizationWithCustomUi();

 private:
  static bool IsAttemptDue(bool overrideInterval, bool atStart, bool& isInitial);
  static void OnAuthorizationAnswer(IDFAAuthorizationStatus status);

  static inline std::function<void()> _callback;
};

}  // namespace framework
