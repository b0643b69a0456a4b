#pragma once
// CommonUiController: turns framework signals into common screens: the service host's
// UpdateRequired into the update popup, the tracking controller's pre-prompt request into the
// pre-prompt overlay.
//
// Rules:
// - Initialize (once, at application start-up) subscribes to both signals; a second call does
//   nothing. ResetStaticState unsubscribes and forgets the stored request (a fresh engine, tests).
// - RequestPrePrompt stores the two flags; opens the pre-prompt at once when no overlay is shown,
//   else when the shown overlay has closed (with the flags stored last).
#include "engine/core/Event.h"

namespace framework {

class CommonUiController {
 public:
  CommonUiController() = delete;

  static constexpr const char* UpdateRequiredPopupType = "UpdateRequiredPopup";

  static void Initialize();
  static void ResetStaticState();
  static void RequestPrePrompt(bool openedAtStart, bool isInitial);

 private:
  static void OnUpdateRequired();
  static void OpenPrePrompt();

  static inline bool _openedAtStart = false;
  static inline bool _isInitial = false;
  static inline engine::Subscription _updateRequired;
  static inline engine::Subscription _prePromptRequested;
  static inline engine::Subscription _overlayClosed;
};

}  // namespace framework
