#pragma once
// PopupQueueHarness: a navigation scene built in code (panel, popup and overlay managers with
// test views), a driver that runs actions in a given frame's Update, and a recorder that writes
// the managers' events as "event@frame", with "e" appended for the end-of-frame phase.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/routines/Routine.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "framework/navigation/AsyncPopupView.h"
#include "framework/navigation/IPanelAnimationsHandler.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/OverlayView.h"
#include "framework/navigation/PanelManager.h"
#include "framework/navigation/PanelView.h"
#include "framework/navigation/PopupManager.h"
#include "framework/navigation/PopupView.h"
#include "framework/runtime/KesLog.h"
#include "tests/support/EngineFixture.h"

namespace sc::test::popupqueue {

class TestPanel : public framework::PanelView {};
// One view class per content type: a manager's type table takes each class once.
template <char Tag>
class TaggedPanel : public TestPanel {};

// A panel with entrance animations that end when the test says so.
class AnimatedPanel : public framework::PanelView, public framework::IPanelAnimationsHandler {
 public:
  bool IsAnimationsFinished() const override { return finished; }
  void Finish() {
    finished = true;
    RaiseAllAnimationsFinished(false);
  }
  bool finished = false;
};

class TestPopup : public framework::PopupView {
 public:
  // Notes the restore data before the base class handles it. The data must hold a std::string;
  // with another type any_cast throws std::bad_any_cast.
  void Restore(const std::any& info) override {
    restoredWith.push_back(std::any_cast<std::string>(info));
    framework::PopupView::Restore(info);
  }
  std::vector<std::string> restoredWith;
};

template <char Tag>
class TaggedPopup : public TestPopup {};

class TestOverlay : public framework::OverlayView {};

// An asynchronous popup whose content takes `contentSeconds` of real time.
class TestAsyncPopup : public framework::AsyncPopupView {
 public:
  // Read when InitializeContent creates its wait, so a test must set it before the content starts
  // to load.
  float contentSeconds = 1.0f;
  bool conditions = true;
  // Gets one entry per condition check, true when the parameters passed in were not null.
  std::vector<bool> conditionsCalledWithAsyncParams;
  // Goes to 1 when loading starts and 2 when the wait is over. It is not reset, so a second load
  // of the same view continues to 3 and 4.
  int contentSteps = 0;
  const framework::AsyncPopupParams* Parameters() const { return PopupParams.get(); }

 protected:
  bool CheckRequiredConditions(const framework::AsyncPopupParams* params) override {
    conditionsCalledWithAsyncParams.push_back(params != nullptr);
    return conditions;
  }
  engine::Routine InitializeContent() override { return LoadContent(); }

 private:
  engine::NamedRoutine<"TestAsyncPopup", "InitializeContent"> LoadContent() {
    ++contentSteps;
    co_yield engine::WaitForSecondsRealtime(contentSeconds);
    ++contentSteps;
  }
};

// Runs actions in the Update of the frame they were planned for.
class Driver : public engine::MonoBehaviour {
 public:
  // Several actions may share a frame; a multimap keeps equal keys in insertion order, so they run
  // in the order they were planned. An action planned for a frame whose Update has already run is
  // never called.
  void At(int64_t frame, std::function<void()> action) {
    _actions.emplace(frame, std::move(action));
  }
  void Update() override {
    auto range = _actions.equal_range(engine::Time::frameCount());
    // The due actions are copied out first, so an action may call At without affecting this loop.
    // One that it plans for the current frame is too late to run.
    std::vector<std::function<void()>> due;
    for (auto it = range.first; it != range.second; ++it)
      due.push_back(it->second);
    for (auto& action : due)
      action();
  }

 private:
  std::multimap<int64_t, std::function<void()>> _actions;
};

// Writes "source.Event:contentType@frame" ("...@frame e" at the end of a frame).
class Recorder {
 public:
  explicit Recorder(engine::Engine& engine) {
    _hooks.push_back(
        engine.loop().AddHook(engine::FramePhase::InputPlatform, [this] { _endOfFrame = false; }));
    _hooks.push_back(
        engine.loop().AddHook(engine::FramePhase::RenderSubmit, [this] { _endOfFrame = true; }));
    _hooks.push_back(
        engine.loop().AddHook(engine::FramePhase::EndOfFrame, [this] { _endOfFrame = false; }));
  }
  void Watch(const std::string& source, framework::ContentManagerBase& manager) {
    Listen(source + ".Opening", manager.Opening);
    Listen(source + ".Opened", manager.Opened);
    Listen(source + ".Closing", manager.Closing);
    Listen(source + ".Closed", manager.Closed);
  }
  void WatchQueue(framework::PopupManager& popups) {
    _subscriptions.push_back(popups.IncomingPopupScreen.Add([this] { Add("Incoming"); }));
    _subscriptions.push_back(popups.AllPopupsClosed.Add([this] { Add("AllPopupsClosed"); }));
  }
  void Add(const std::string& what) {
    events.push_back(what + "@" + std::to_string(engine::Time::frameCount()) +
                     (_endOfFrame ? "e" : ""));
  }
  // The recorded events that start with `prefix`.
  std::vector<std::string> Only(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& e : events)
      if (e.rfind(prefix, 0) == 0)
        found.push_back(e);
    return found;
  }
  std::vector<std::string> events;

 private:
  template <class ManagerEvent>
  void Listen(const std::string& name, ManagerEvent& event) {
    _subscriptions.push_back(
        event.Add([this, name](const std::string& type) { Add(name + ":" + type); }));
  }
  bool _endOfFrame = false;
  std::vector<engine::Subscription> _hooks;
  std::vector<engine::Subscription> _subscriptions;
};

class PopupQueueTestBase : public sc::test::EngineTest {
 protected:
  static constexpr int PopupLayerOrder = 10;

  PopupQueueTestBase() {
    // Static state outlives a single test, so whatever an earlier one left behind is dropped
    // before the new Nav is added.
    framework::Nav::ResetStaticState();
    framework::KesLog::IsDebugModeOn = true;
    auto& root = engine::GameObject::Create("Navigation");
    root.AddComponent<framework::Nav>();
    auto& panelObject = engine::GameObject::Create("PanelManager", root.transform());
    panels = &panelObject.AddComponent<framework::PanelManager>();
    auto& popupObject = engine::GameObject::Create("PopupManager", root.transform());
    popupObject.AddComponent<engine::Canvas>().SetSortingOrder(PopupLayerOrder);
    popups = &popupObject.AddComponent<framework::PopupManager>();
    auto& overlayObject = engine::GameObject::Create("OverlayManager", root.transform());
    overlays = &overlayObject.AddComponent<framework::OverlayManager>();
    driver = &engine::GameObject::Create("Driver").AddComponent<Driver>();
    AddView<TaggedPanel<'M'>>(*panels, "MenuPanel");
    AddView<TaggedPanel<'G'>>(*panels, "GamePanel");
    popupViews["A"] = &AddView<TaggedPopup<'A'>>(*popups, "A");
    popupViews["B"] = &AddView<TaggedPopup<'B'>>(*popups, "B");
    popupViews["C"] = &AddView<TaggedPopup<'C'>>(*popups, "C");
    popupViews["D"] = &AddView<TaggedPopup<'D'>>(*popups, "D");
    popupViews["E"] = &AddView<TaggedPopup<'E'>>(*popups, "E");
    AddView<TestOverlay>(*overlays, "LoadingOverlay");
    // Listening starts before the first frame runs, so anything the managers raise in that frame
    // is recorded too.
    recorder.Watch("panel", *panels);
    recorder.Watch("popup", *popups);
    recorder.Watch("overlay", *overlays);
    recorder.WatchQueue(*popups);
    Frames(1);  // the managers' first activation
  }
  // This body runs before the members and the base fixture are destroyed, so the static state is
  // reset while the engine still exists.
  ~PopupQueueTestBase() override {
    framework::KesLog::IsDebugModeOn = false;
    framework::Nav::ResetStaticState();
  }

  template <class View>
  View& AddView(framework::ContentManagerBase& manager, const std::string& contentType) {
    auto& object = engine::GameObject::Create(contentType, manager.transform());
    // Switched off before the view is added, so the view starts out on an inactive object.
    object.SetActive(false);
    auto& view = object.AddComponent<View>();
    manager.AddDefinition(contentType, engine::Ref<framework::ContentBase>(&view));
    return view;
  }

  std::shared_ptr<framework::PopupParams> Params(
      const std::string& type,
      framework::NavigationType navigation = framework::NavigationType::Queue,
      bool forceShow = false) {
    return std::make_shared<framework::PopupParams>(type, navigation, forceShow);
  }
  // Lists the content types in the order in which the manager's wait list is iterated.
  std::vector<std::string> Waiting() const {
    std::vector<std::string> types;
    for (const auto& info : popups->WaitStackQueue())
      types.push_back(info->Params->ContentType);
    return types;
  }
  // Runs frames until the popup manager shows nothing and nothing waits (or `limit` frames).
  void RunUntilIdle(int limit = 600) {
    // Both conditions are needed: the wait list is already empty while the last popup is still
    // shown. Nothing reports that the limit was reached, so a test that depends on idleness must
    // check it afterwards.
    engine().loop().RunUntil(
        [this] { return !popups->ActiveView() && popups->IsQueueStackEmpty(); }, limit);
  }
  int64_t Frame() const { return engine::Time::frameCount(); }

  // These pointers do not own anything; the components belong to the game objects created in the
  // constructor.
  framework::PanelManager* panels = nullptr;
  framework::PopupManager* popups = nullptr;
  framework::OverlayManager* overlays = nullptr;
  Driver* driver = nullptr;
  std::map<std::string, TestPopup*> popupViews;
  // Initialised before the constructor body, which already calls Watch on it, and declared last so
  // that it is destroyed before the other members.
  Recorder recorder{engine()};
};

}  // namespace sc::test::popupqueue
