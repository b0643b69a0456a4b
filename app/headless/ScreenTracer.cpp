#include "app/headless/ScreenTracer.h"

#include <fmt/format.h>

#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/PanelManager.h"
#include "framework/navigation/PopupManager.h"
#include "game/flow/DragTutorial.h"
#include "game/flow/HoldTutorial.h"
#include "game/flow/TapTutorial.h"
#include "game/flow/TutorialController.h"

namespace app {

void ScreenTracer::Attach() {
  Listen(framework::Nav::Panel(), "panel");
  Listen(framework::Nav::Popup(), "popup");
  Listen(framework::Nav::Overlay(), "overlay");
}

void ScreenTracer::Listen(framework::ContentManagerBase* manager, const char* kind) {
  if (!manager)
    return;
  const std::string name = kind;
  if (const framework::ContentBase* shown = manager->ActiveView())
    Opened(name + " opened " + shown->ContentType);
  _subscriptions.push_back(manager->Opening.Add(
      [this, name](const std::string& contentType) { Opened(name + " opened " + contentType); }));
  _subscriptions.push_back(manager->Closed.Add(
      [this, name](const std::string& contentType) { Line(name + " closed " + contentType); }));
}

void ScreenTracer::Poll() {
  game::TutorialController* tutorials = _tutorials.get();
  game::TutorialBase* active = tutorials ? tutorials->activeTutorial() : nullptr;
  if (active == _hint.get())
    return;
  if (!_hintName.empty())
    Line("hint stopped " + _hintName);
  _hint = active;
  _hintName.clear();
  if (!active)
    return;
  _hintName = HintName(*active);
  const std::string text = active->Text ? active->Text->text() : std::string();
  // A hint shows during a contest: its picture is the contest's.
  Opened(fmt::format("hint shown {} \"{}\"", _hintName, text));
}

std::string ScreenTracer::HintName(const game::TutorialBase& hint) {
  if (dynamic_cast<const game::TapTutorial*>(&hint))
    return "Tap";
  if (dynamic_cast<const game::HoldTutorial*>(&hint))
    return "Hold";
  if (dynamic_cast<const game::DragTutorial*>(&hint))
    return "Drag";
  return hint.name();
}

void ScreenTracer::Opened(const std::string& text) {
  Line(text);
  if (_opened)
    _opened(text);
}

void ScreenTracer::Line(const std::string& text) {
  // Flushed: someone watching the trace (a pipe, a test) sees each change as it happens.
  if (_out)
    *_out << fmt::format("trace {:.2f} {}\n", engine::Time::timeAsDouble(), text) << std::flush;
}

}  // namespace app
