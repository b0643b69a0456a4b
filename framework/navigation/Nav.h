#pragma once
// Nav: static access to the three managers from anywhere, and the platform back-button rule.
//
// Rules:
// - Panel / Popup / Overlay find the single live manager of their kind in the loaded scene on
//   first use and cache it; a destroyed one is looked up again. Null when there is none.
// - HandleEscapeButton: a shown popup with a close button closes; then, unless no panel is shown,
//   a panel other than "MainMenuPanel" changes to it; on the main menu a second press within
//   1000 ms of UTC time quits (Engine::Quit), the first press only records the time. The Nav
//   component on the navigation root calls it when Escape (the back key) goes down.
// - ResetStaticState forgets the caches and the last press (a fresh engine, tests).
#include "engine/core/Ref.h"
#include "engine/time/DateTime.h"
#include "framework/navigation/ZinNavigation.h"

namespace framework {

class Nav : public ZinNavigation {
 public:
  static framework::PanelManager* Panel();
  static framework::PopupManager* Popup();
  static framework::OverlayManager* Overlay();
  static void HandleEscapeButton();
  static void ResetStaticState();

  // The desktop's Escape key and Android's back key (delivered as Escape) press the back button.
  void Update() override;

 private:
  static inline engine::Ref<framework::PopupManager> _popup;
  static inline engine::Ref<framework::PanelManager> _panel;
  static inline engine::Ref<framework::OverlayManager> _overlay;
  static inline engine::DateTime _lastQuitRequested = engine::DateTime::MinValue();
};

}  // namespace framework
