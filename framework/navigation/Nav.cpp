/*
 * Finds the managers on demand and turns the back key into navigation. One press can act twice:
 * after closing a popup it goes on to the panel step, where it changes the panel or counts towards
 * quitting.
 */
#include "framework/navigation/Nav.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "framework/navigation/CommonContentTypes.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/PanelManager.h"
#include "framework/navigation/PopupManager.h"
#include "framework/navigation/PopupView.h"

SC_REGISTER_COMPONENT(framework::Nav);

namespace framework {

namespace {
constexpr int64_t QuitPressWindowMilliseconds = 1000;

template <class T>
T* Cached(engine::Ref<T>& cache) {
  // A destroyed manager makes the Ref read null, which triggers a new search; a failed search is
  // repeated on the next call.
  if (!cache)
    cache = engine::Object::FindObjectOfType<T>();
  return cache.get();
}
}  // namespace

framework::PanelManager* Nav::Panel() {
  return Cached(_panel);
}
framework::PopupManager* Nav::Popup() {
  return Cached(_popup);
}
framework::OverlayManager* Nav::Overlay() {
  return Cached(_overlay);
}

void Nav::HandleEscapeButton() {
  if (framework::PopupManager* popups = Popup()) {
    // The cast gives null when no popup is shown, so that case falls through to the panels.
    auto* popup = dynamic_cast<PopupView*>(popups->ActiveView());
    if (popup && popup->CloseButton)
      popups->Close();
  }
  framework::PanelManager* panels = Panel();
  if (!panels || !panels->ActiveView())
    return;
  if (!panels->CompareActiveContentType(CommonContentTypes::MainMenuPanel)) {
    panels->ChangePanel(CommonContentTypes::MainMenuPanel);
    return;
  }
  const engine::DateTime now = engine::DateTime::UtcNow();
  const int64_t sinceLastPress = now.Ticks() - _lastQuitRequested.Ticks();
  // A wall clock set back never counts as a quick second press.
  if (sinceLastPress >= 0 &&
      sinceLastPress < QuitPressWindowMilliseconds * engine::DateTime::TicksPerMillisecond) {
    engine::Engine::current().Quit();
    return;
  }
  // A late press becomes the new first press: with presses at 0, 1500 and 2200 ms, the second is
  // recorded and the third, 700 ms later, quits.
  _lastQuitRequested = now;
}

void Nav::Update() {
  if (engine::Input::GetKeyDown(engine::KeyCode::Escape))
    HandleEscapeButton();
}

void Nav::ResetStaticState() {
  _popup.Reset();
  _panel.Reset();
  _overlay.Reset();
  _lastQuitRequested = engine::DateTime::MinValue();
}

}  // namespace framework
