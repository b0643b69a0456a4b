#pragma once
// KesFacebookController: starts the Facebook SDK once at application start-up and tells it
// whether advertiser tracking is enabled, following the tracking-authorization answer.
//
// Rules:
// - Initialize (the application's start-up) initializes the SDK unless it already is; after a
//   successful initialization, on a device that needs tracking authorization and has no answer
//   yet (NotDetermined) it waits for AuthorizationStatusChanged; otherwise it sets advertiser
//   tracking (Authorized only, or true where no authorization exists) and activates the app.
//   The app is activated once per launch.
// - The hide-game callback sets the time scale to 1 (shown) or 0 (hidden).
// - ResetStaticState drops the wait for an answer (a fresh engine, tests).
#include "engine/core/Event.h"
#include "framework/runtime/KesLog.h"
#include "framework/tracking/KesGmIDFAController.h"

namespace framework {

class KesFacebookController {
 public:
  KesFacebookController() = delete;

  static inline KesLog _log{"KesFacebookController", DebugLevels::Debug};

  static void Initialize();
  static void ResetStaticState();

 private:
  static void OnInitComplete();
  static void OnHideUnity(bool isGameShown);
  static void PostInitialization();
  static void OnAuthorizationStatusChanged(IDFAAuthorizationStatus status);
  static void ActivateApp();

  static inline engine::Subscription _statusChanged;
};

}  // namespace framework
