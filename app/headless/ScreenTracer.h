#pragma once
// ScreenTracer: prints every screen change (panel, popup or overlay opened or closed, by content
// type) and every tutorial hint shown or stopped, each with the game time, for --trace.
//
//   trace 1.02 panel opened InGamePanel
//   trace 2.50 popup opened CharCustomization
//   trace 14.27 hint shown Tap "Tap to Lift"
//   trace 15.10 hint stopped Tap
//
// Rules:
// - Attach after the scene is loaded: it listens to the three managers (Nav) and reports the
//   views already shown at that moment as opened. "opened" is the manager's Opening, "closed"
//   its Closed.
// - Poll once per frame: hints have no events, so changes of the active hint are seen per frame.
// - Without a stream it prints nothing; `opened` hears every view opened ("popup opened
//   CharCustomization") and every hint shown (the contests), for screenshots.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless/SceneLookup.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace framework {
class ContentManagerBase;
}  // namespace framework

namespace game {
class TutorialController;
class TutorialBase;
}  // namespace game

namespace app {

class ScreenTracer {
 public:
  explicit ScreenTracer(std::ostream* out, std::function<void(const std::string&)> opened = nullptr)
      : _out(out), _opened(std::move(opened)) {}

  void Attach();
  void Poll();

 private:
  void Listen(framework::ContentManagerBase* manager, const char* kind);
  void Line(const std::string& text);
  void Opened(const std::string& text);
  static std::string HintName(const game::TutorialBase& hint);

  std::ostream* _out;
  std::function<void(const std::string&)> _opened;
  std::vector<engine::Subscription> _subscriptions;
  SceneLookup<game::TutorialController> _tutorials;
  engine::Ref<game::TutorialBase> _hint;
  std::string _hintName;
};

}  // namespace app
