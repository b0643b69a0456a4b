/*
 * Gives navigation tests a small scene, views they can steer and a text record of events. A test
 * builds the scene, adds views to its managers, attaches the recorder, and compares the recorded
 * lines with the order it expects. Nav's lookup cache and the KesLog switch are global, so the
 * scene resets the first and a scope object restores the second, which keeps tests apart.
 */
#pragma once
// NavigationTestScene: a navigation root with Nav and the three managers, test views to register,
// and a recorder of manager and view events.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "framework/navigation/ContentManagerBase.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/OverlayView.h"
#include "framework/navigation/PanelManager.h"
#include "framework/navigation/PanelView.h"
#include "framework/navigation/PopupManager.h"
#include "framework/navigation/PopupView.h"
#include "framework/runtime/KesLog.h"

namespace sc::test {

// Panels that report "opened" only when told, and an outcome to close with.
class TestPanel : public framework::PanelView {
 public:
  // Lets a test choose the moment of the report, so it can check what a manager does before and
  // after it.
  void ReportOpened() { OnOpened(); }
  void SetSuccess(bool success) { IsSuccess = success; }
};
// A second, distinct panel type, needed where views are looked up by type or two different panels
// must be told apart.
class OtherTestPanel : public framework::PanelView {};
class TestPopup : public framework::PopupView {
 public:
  void SetSuccess(bool success) { IsSuccess = success; }
  // Returns the view's own list by reference, so what a test adds goes straight into the view.
  std::vector<engine::Ref<engine::GameObject>>& CloseButtonElements() {
    return _closeButtonElements;
  }
};
class TestOverlay : public framework::OverlayView {
 public:
  std::vector<engine::Ref<engine::GameObject>>& CloseButtonElements() {
    return _closeButtonElements;
  }
};

class OtherTestOverlay : public framework::OverlayView {};

// Turns KesLog output on for a test and restores the switch afterwards.
class DebugModeScope {
 public:
  // Reads the old value and sets the new one in a single step. Keeping the old value lets nested
  // scopes unwind properly: an inner one puts back true, the outer one the value from before.
  DebugModeScope() : _was(framework::KesLog::IsDebugModeOn.exchange(true)) {}
  ~DebugModeScope() { framework::KesLog::IsDebugModeOn = _was; }
  // A copy would restore the switch a second time, perhaps after other code had changed it.
  DebugModeScope(const DebugModeScope&) = delete;
  DebugModeScope& operator=(const DebugModeScope&) = delete;

 private:
  bool _was;
};

// Records "<source>.<event>:<content type>" lines in the order they are raised.
class EventLog {
 public:
  // Subscribes to the manager's five events, giving lines such as "m.Opening:MainMenuPanel". The
  // handlers keep a pointer to this recorder, so it must stay at its address while they are
  // subscribed. The source is copied into each handler because it outlives the call; the event
  // name is a string literal, so its pointer stays good.
  void Watch(framework::ContentManagerBase& manager, const std::string& source) {
    auto add = [this, source](const char* event) {
      return [this, source, event](const std::string& contentType) {
        lines.push_back(source + "." + event + ":" + contentType);
      };
    };
    _subscriptions.push_back(manager.Opening.Add(add("Opening")));
    _subscriptions.push_back(manager.ActiveViewChanged.Add(add("ActiveViewChanged")));
    _subscriptions.push_back(manager.Opened.Add(add("Opened")));
    _subscriptions.push_back(manager.Closing.Add(add("Closing")));
    _subscriptions.push_back(manager.Closed.Add(add("Closed")));
  }
  // View events carry no content type, so their lines are shorter. Closed adds the outcome, as in
  // "view.Closed:true".
  void Watch(framework::ContentBase& view, const std::string& source) {
    _subscriptions.push_back(
        view.Opening.Add([this, source] { lines.push_back(source + ".Opening"); }));
    _subscriptions.push_back(
        view.Opened.Add([this, source] { lines.push_back(source + ".Opened"); }));
    _subscriptions.push_back(view.Closed.Add([this, source](bool isSuccess) {
      lines.push_back(source + ".Closed:" + (isSuccess ? "true" : "false"));
    }));
  }
  // Returns the lines and leaves the list empty, so each check sees only what happened since the
  // last one.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }

  std::vector<std::string> lines;

 private:
  // Held so that the subscriptions last as long as the recorder.
  std::vector<engine::Subscription> _subscriptions;
};

// The navigation root: Nav on the root object, a manager per child object.
class NavigationTestScene {
 public:
  // The members are built in the order they are declared, and the managers need the root as their
  // parent, so root has to stay first.
  NavigationTestScene()
      : root(engine::GameObject::Create("Navigation")),
        nav(root.AddComponent<framework::Nav>()),
        panels(engine::GameObject::Create("Panels", root.transform())
                   .AddComponent<framework::PanelManager>()),
        popups(engine::GameObject::Create("Popups", root.transform())
                   .AddComponent<framework::PopupManager>()),
        overlays(engine::GameObject::Create("Overlays", root.transform())
                     .AddComponent<framework::OverlayManager>()) {
    // Drops any managers cached earlier, so the next lookup searches again and can find these.
    framework::Nav::ResetStaticState();
    nav.PanelManager = &panels;
    nav.PopupManager = &popups;
    nav.OverlayManager = &overlays;
  }
  // Clears the cache again, so that it does not keep this scene's managers once the test is over.
  ~NavigationTestScene() { framework::Nav::ResetStaticState(); }

  // An inactive view object under the manager, registered under `contentType`.
  template <class View>
  View& AddView(framework::ContentManagerBase& manager, const std::string& contentType) {
    engine::GameObject& object = engine::GameObject::Create(contentType, manager.transform());
    // Done before the component is added, so the view starts out hidden and is shown only by being
    // opened.
    object.SetActive(false);
    View& view = object.AddComponent<View>();
    manager.AddDefinition(contentType, &view);
    return view;
  }

  // References to objects held by the engine. This class does not destroy them, and they must not
  // be used after the engine has.
  engine::GameObject& root;
  framework::Nav& nav;
  framework::PanelManager& panels;
  framework::PopupManager& popups;
  framework::OverlayManager& overlays;
};

}  // namespace sc::test
