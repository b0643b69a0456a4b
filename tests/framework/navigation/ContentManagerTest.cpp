/*
 * Checks how a content manager keeps its view definitions, makes a view active, and reports
 * opening and closing to listeners. In the main fixture, definitions are added first, then
 * Initialize picks the active view, and the view's own reports of being opened or closed drive the
 * manager's events back. The follow-up of CloseAndDo hangs on that last report plus a short
 * real-time delay, so those tests step frames by hand. Log lines are part of what is checked,
 * which is why the logs are often cleared after the setup. The last test copies a whole navigation
 * root and checks that references inside the copy point at the copy.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/log/LogCapture.h"
#include "engine/time/Time.h"
#include "framework/navigation/ContentManagerBase.h"
#include "tests/framework/navigation/NavigationTestScene.h"
#include "tests/support/EngineFixture.h"

// Instantiate copies components by registered type name.
SC_REGISTER_COMPONENT(sc::test::TestPanel);
// The copy test puts a TestPopup under the copied root, so its type name has to be known as well.
SC_REGISTER_COMPONENT(sc::test::TestPopup);
SC_REGISTER_COMPONENT(sc::test::TestOverlay);

namespace {

using engine::LogType;
using framework::ContentParams;
using sc::test::EventLog;
using sc::test::OtherTestPanel;
using sc::test::TestPanel;
using Lines = std::vector<std::string>;

// The base with the closing a concrete manager adds, and its hooks opened up.
class TestManager : public framework::ContentManagerBase {
 public:
  using ContentManagerBase::_typeDictionary;
  using ContentManagerBase::ContentClosed;
  using ContentManagerBase::ContentOpened;
  using ContentManagerBase::DefinitionsOf;
  // The base call comes first because it raises Closing, and listeners expect that before Closed.
  // The view is then told to close and OnClosed is called by hand, so the whole closing is over
  // when this returns. With nothing shown, ActiveView is null and the view part is skipped.
  void Close() override {
    ContentManagerBase::Close();
    if (framework::ContentBase* view = ActiveView()) {
      view->Close();
      view->OnClosed();
    }
  }
};

// Tests run against one manager on an active object, with debug logging on and an event recorder
// that stays idle until a test calls Watch.
class ContentManagerTest : public sc::test::EngineTest {
 protected:
  // Makes a child object of the manager and registers its view in the Default variation under the
  // object's name. The returned reference is to a component owned by its object, not by the test.
  template <class View>
  View& AddView(const std::string& contentType) {
    engine::GameObject& object = engine::GameObject::Create(contentType, manager.transform());
    // Switched off before the component is added, so the view starts hidden. A later check relies
    // on this to show that Initialize alone does not activate the object.
    object.SetActive(false);
    View& view = object.AddComponent<View>();
    manager.AddDefinition(contentType, &view);
    return view;
  }
  // Goes through the two steps a caller needs: Initialize makes the view active in the manager,
  // then Open shows it with the same parameters. Returns null when Initialize refuses the type.
  // The raw pointer is good only while something else, such as the manager's active parameters,
  // still holds the shared object.
  ContentParams* Open(const std::string& contentType) {
    auto params = std::make_shared<ContentParams>(contentType);
    framework::ContentBase* view = manager.Initialize(params);
    if (view)
      view->Open(params);
    return view ? params.get() : nullptr;
  }

  // Declared before the log capture and the manager, so logging is already on when they are built
  // and is switched back only after the later members are gone.
  sc::test::DebugModeScope debugMode;
  engine::LogCapture logs;
  TestManager& manager = engine::GameObject::Create("Manager").AddComponent<TestManager>();
  EventLog events;
};

// Default has to exist before any definition is added, since lookups with a bad variation name end
// up there.
TEST_F(ContentManagerTest, ANewManagerHasAnEmptyDefaultVariation) {
  ASSERT_EQ(manager.Variations.Count(), 1u);
  ASSERT_TRUE(manager.Variations.ContainsKey("Default"));
  EXPECT_EQ(manager.Variations.At("Default").Count(), 0u);
  EXPECT_EQ(manager.Definitions().Count(), 0u);
  EXPECT_EQ(manager.ActiveView(), nullptr);
  EXPECT_EQ(manager.ActiveParams(), nullptr);
}

// The two variations hold one entry each under different keys, so the key that comes back tells
// which dictionary was used. The same view can stand in both.
TEST_F(ContentManagerTest, DefinitionsFallBackToDefault) {
  auto& panel = AddView<TestPanel>("MainMenuPanel");
  manager.AddDefinition("SummerMenu", &panel, "Summer");
  // Adding to the missing Summer variation has logged already; without this the first case would
  // start with lines from the setup.
  logs.Clear();
  struct Case {
    std::string selected;
    std::vector<std::string> errors;
  };
  const Case cases[] = {
      {"Default", {}},
      {"",
       {"[ContentManagerBase] : Selected variation string is null or empty. Fallback to "
        "Default."}},
      {"Winter",
       {"[ContentManagerBase] : Variation Winter definitions does not exist. Fallback to "
        "Default."}},
      // An existing variation other than the default is not used either.
      {"Summer", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected);
    // For "Summer" a lookup in that variation would give SummerMenu. Finding MainMenuPanel
    // instead, with no error logged, shows that Default was returned.
    const framework::ContentDefinitionDictionary& definitions = manager.DefinitionsOf(c.selected);
    EXPECT_EQ(definitions.Count(), 1u);
    EXPECT_TRUE(definitions.ContainsKey("MainMenuPanel"));
    EXPECT_EQ(logs.Texts(LogType::Error), c.errors);
    // Each case compares the full list of errors, so lines must not carry over into the next one.
    logs.Clear();
  }
}

// Keys are unique within a variation, not across variations: a repeat in Default is refused with
// an error, while the same key in Summer is accepted.
TEST_F(ContentManagerTest, AddDefinitionMakesMissingVariationsAndKeepsTheFirstEntry) {
  auto& first = AddView<TestPanel>("MainMenuPanel");
  auto& second = AddView<OtherTestPanel>("Other");
  logs.Clear();

  // A different view is offered under a taken key, so that the check on the stored pointer can
  // tell keeping from overwriting.
  manager.AddDefinition("MainMenuPanel", &second, "Default");
  EXPECT_EQ(logs.Texts(LogType::Error),
            Lines({"[ContentManagerBase] : MainMenuPanel alreadys EXISTS in definitions!"}));
  EXPECT_EQ(manager.Definitions().At("MainMenuPanel").get(), &first);
  logs.Clear();

  // The missing variation is made on the spot, with a warning and no error, and Default keeps its
  // own entry for the same key.
  manager.AddDefinition("MainMenuPanel", &second, "Summer");
  EXPECT_EQ(logs.Texts(LogType::Warning),
            Lines({"[ContentManagerBase] : Variation Summer does not exist. Adding new."}));
  EXPECT_TRUE(logs.Texts(LogType::Error).empty());
  EXPECT_EQ(manager.Variations.At("Summer").At("MainMenuPanel").get(), &second);
  EXPECT_EQ(manager.Definitions().At("MainMenuPanel").get(), &first);
}

// Lookup by content type works as soon as a definition is added, but lookup by C++ type needs the
// table filled at the manager's first activation. Views that must be found by type have to be
// added before that frame.
TEST_F(ContentManagerTest, TheTypeTableIsBuiltAtFirstActivation) {
  auto& panel = AddView<TestPanel>("MainMenuPanel");
  EXPECT_EQ(manager.GetDefinition<TestPanel>(), nullptr);  // not yet activated
  // One frame is enough for the first activation to run.
  Frames(1);
  EXPECT_EQ(manager.GetDefinition<TestPanel>(), &panel);
  EXPECT_EQ(manager._typeDictionary.size(), 1u);
  // Added after the first activation: registered, but not in the type table.
  auto& later = AddView<OtherTestPanel>("Other");
  EXPECT_EQ(manager.Definitions().At("Other").get(), &later);
  EXPECT_EQ(manager.GetDefinition<OtherTestPanel>(), nullptr);
}

// Both refusals return null, log their own error and leave the manager as it was: no event is
// raised and no view becomes active.
TEST_F(ContentManagerTest, InitializeRefusesNullParametersAndUnknownTypes) {
  AddView<TestPanel>("MainMenuPanel");
  events.Watch(manager, "m");
  logs.Clear();
  EXPECT_EQ(manager.Initialize(nullptr), nullptr);
  EXPECT_EQ(manager.Initialize(std::make_shared<ContentParams>("Nowhere")), nullptr);
  EXPECT_EQ(logs.Texts(LogType::Error),
            Lines({"[ContentManagerBase] : Content Params could NOT be found!",
                   "[ContentManagerBase] : Content Definition could NOT be found!"}));
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(manager.ActiveView(), nullptr);
}

// Pins the order inside Initialize: Opening is raised while there is still no active view, then
// the view and parameters are set, then ActiveViewChanged is raised. The view is watched too, and
// the expected list holds none of its events.
TEST_F(ContentManagerTest, InitializeRaisesOpeningBeforeTouchingTheView) {
  auto& panel = AddView<TestPanel>("MainMenuPanel");
  events.Watch(manager, "m");
  events.Watch(panel, "view");
  // Both variables start at the opposite of what is expected, so a handler that never runs makes
  // the test fail instead of passing by luck.
  framework::ContentBase* activeAtOpening = &panel;
  framework::ContentBase* activeAtChange = nullptr;
  auto a = manager.Opening.Add([&](const std::string&) { activeAtOpening = manager.ActiveView(); });
  auto b = manager.ActiveViewChanged.Add(
      [&](const std::string&) { activeAtChange = manager.ActiveView(); });
  auto params = std::make_shared<ContentParams>("MainMenuPanel");

  EXPECT_EQ(manager.Initialize(params), &panel);
  EXPECT_EQ(events.Take(), Lines({"m.Opening:MainMenuPanel", "m.ActiveViewChanged:MainMenuPanel"}));
  EXPECT_EQ(activeAtOpening, nullptr);
  EXPECT_EQ(activeAtChange, &panel);
  EXPECT_EQ(manager.ActiveParams(), params);
  EXPECT_FALSE(panel.gameObject().activeSelf());  // the caller opens it
}

// The manager raises Opened and Closed in answer to the view's reports. Each report is taken once:
// a second one finds the manager no longer listening.
TEST_F(ContentManagerTest, TheViewsOpenedAndClosedDriveTheManager) {
  auto& panel = AddView<TestPanel>("MainMenuPanel");
  events.Watch(manager, "m");
  Open("MainMenuPanel");
  // Drops the Opening and ActiveViewChanged lines made by Open, so the next check sees only what
  // the report causes.
  events.Take();
  logs.Clear();

  panel.ReportOpened();
  EXPECT_EQ(events.Take(), Lines({"m.Opened:MainMenuPanel"}));
  EXPECT_EQ(logs.Texts(LogType::Info),
            Lines({"[ContentManagerBase] : Content Opened: MainMenuPanel"}));
  panel.ReportOpened();  // the manager listens once per opening
  EXPECT_TRUE(events.lines.empty());

  bool emptyAtClosed = false;
  // A Closed handler must already find the manager empty, so that it can open the next content
  // without meeting the old one.
  auto c = manager.Closed.Add([&](const std::string&) {
    emptyAtClosed = !manager.ActiveView() && !manager.ActiveParams();
  });
  // The view is closed directly, not through the manager's Close, so Closed arrives without a
  // Closing before it.
  panel.ClosePanel();
  EXPECT_EQ(events.Take(), Lines({"m.Closed:MainMenuPanel"}));
  EXPECT_TRUE(emptyAtClosed);
  panel.OnClosed();  // no longer listened to
  EXPECT_TRUE(events.lines.empty());
}

// The hooks are called with no view initialized, as a late report might do. Each logs one error,
// hence the same line twice, and no event reaches the listeners.
TEST_F(ContentManagerTest, HooksWithoutAnActiveViewLogAndDoNothing) {
  events.Watch(manager, "m");
  logs.Clear();
  manager.ContentOpened();
  manager.ContentClosed(true);
  EXPECT_EQ(logs.Texts(LogType::Error), Lines({"[ContentManagerBase] : ActiveView is NULL!",
                                               "[ContentManagerBase] : ActiveView is NULL!"}));
  EXPECT_TRUE(events.lines.empty());
}

// The second view is opened without closing the first. From then on, reports from the first must
// not raise events or clear the active view, or a late closing would end the wrong content.
TEST_F(ContentManagerTest, OpeningAnotherViewDropsTheOldViewsSubscriptions) {
  auto& first = AddView<TestPanel>("MainMenuPanel");
  AddView<OtherTestPanel>("Other");
  Open("MainMenuPanel");
  Open("Other");
  // Watching starts only after both openings, so their events need not be taken off first.
  events.Watch(manager, "m");
  first.ReportOpened();
  first.OnClosed();
  EXPECT_TRUE(events.lines.empty());
  EXPECT_TRUE(manager.CompareActiveContentType("Other"));
}

// Covers the empty case first, then a shown view, where Closing and Closed both come within the
// one call because TestManager closes at once.
TEST_F(ContentManagerTest, CloseRaisesClosingOnlyWithAnActiveView) {
  AddView<TestPanel>("MainMenuPanel");
  events.Watch(manager, "m");
  manager.Close();
  EXPECT_TRUE(events.lines.empty());
  Open("MainMenuPanel");
  events.Take();
  manager.Close();
  EXPECT_EQ(events.Take(), Lines({"m.Closing:MainMenuPanel", "m.Closed:MainMenuPanel"}));
}

TEST_F(ContentManagerTest, CompareActiveContentType) {
  AddView<TestPanel>("MainMenuPanel");
  // With no active view, an empty type must still compare as false, so that "nothing shown" never
  // looks like a match.
  EXPECT_FALSE(manager.CompareActiveContentType(""));
  EXPECT_FALSE(manager.CompareActiveContentType("MainMenuPanel"));
  Open("MainMenuPanel");
  EXPECT_TRUE(manager.CompareActiveContentType("MainMenuPanel"));
  EXPECT_FALSE(manager.CompareActiveContentType("Other"));
}

// There is no closing to wait for, so the action runs inside the call itself and no frame is
// stepped.
TEST_F(ContentManagerTest, CloseAndDoWithNothingShownRunsAtOnce) {
  int calls = 0;
  manager.CloseAndDo([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  manager.CloseAndDo(nullptr);  // harmless
}

// After the closing, one frame gives about 0.0167 s, still short of 0.02 s, and the second gives
// about 0.0333 s, which is past it. The action therefore runs on closedAfterFrame + 2.
TEST_F(ContentManagerTest, CloseAndDoRunsOneFixedStepOfRealTimeAfterTheClosing) {
  AddView<TestPanel>("MainMenuPanel");
  Frames(3);
  Open("MainMenuPanel");
  events.Watch(manager, "m");
  // Storing frame numbers shows both when the action ran and how many times.
  std::vector<int64_t> ranAt;
  manager.CloseAndDo([&] { ranAt.push_back(engine::Time::frameCount()); });
  EXPECT_EQ(events.Take(), Lines({"m.Closing:MainMenuPanel", "m.Closed:MainMenuPanel"}));
  EXPECT_TRUE(ranAt.empty());
  const int64_t closedAfterFrame = engine::Time::frameCount();
  // 0.02 s of real time at 1/60 s per frame: the second frame after the closing.
  Frames(1);
  EXPECT_TRUE(ranAt.empty());
  Frames(1);
  EXPECT_EQ(ranAt, std::vector<int64_t>({closedAfterFrame + 2}));
  // Ten more frames show that the action is dropped after its run and does not repeat.
  Frames(10);
  EXPECT_EQ(ranAt.size(), 1u);
}

// With a time scale of 0, scaled time stands still, so a wait counted in it would never end. The
// follow-up must still run within two frames.
TEST_F(ContentManagerTest, CloseAndDoIgnoresTimeScale) {
  AddView<TestPanel>("MainMenuPanel");
  Frames(1);
  Open("MainMenuPanel");
  engine::Time::SetTimeScale(0);
  int calls = 0;
  manager.CloseAndDo([&] { ++calls; });
  Frames(2);
  EXPECT_EQ(calls, 1);
  // Puts the scale back to 1, so frozen time does not outlast this test.
  engine::Time::SetTimeScale(1);
}

// Only one action can be pending. While the view is still closing, a new action takes the place of
// the old one, so "first" never runs.
TEST_F(ContentManagerTest, ALaterCloseAndDoReplacesThePendingAction) {
  auto& panel = AddView<TestPanel>("MainMenuPanel");
  Lines calls;
  // A view that animates out: the manager's Close only raises Closing here.
  class SlowManager : public framework::ContentManagerBase {};
  // The fixture's manager closes at once and would leave no time in which to replace an action, so
  // a second manager is used with the same view.
  auto& slow = engine::GameObject::Create("Slow").AddComponent<SlowManager>();
  slow.AddDefinition("MainMenuPanel", &panel);
  auto params = std::make_shared<ContentParams>("MainMenuPanel");
  slow.Initialize(params);
  panel.Open(params);
  slow.CloseAndDo([&] { calls.push_back("first"); });
  slow.CloseAndDo(nullptr);  // a null action keeps the pending one
  slow.CloseAndDo([&] { calls.push_back("second"); });
  // The view's report of being closed is what starts the delay; until then the pending action
  // could still be replaced. Three frames then cover the two that the delay takes.
  panel.ClosePanel();
  Frames(3);
  EXPECT_EQ(calls, Lines({"second"}));
}

// The closing itself is over when CloseAndDo returns, so what is left is the delayed action. It
// goes with the manager and does not run once the object is destroyed.
TEST_F(ContentManagerTest, AManagerDestroyedBeforeTheFollowUpDropsIt) {
  AddView<TestPanel>("MainMenuPanel");
  Open("MainMenuPanel");
  int calls = 0;
  manager.CloseAndDo([&] { ++calls; });
  engine::Object::Destroy(&manager.gameObject());
  Frames(3);
  EXPECT_EQ(calls, 0);
}

// Has no manager of its own, so the navigation scene built in the test is the only one present.
class NavigationCopyTest : public sc::test::EngineTest {};

// A copied reference must lead to the copied object wherever it is stored: in a plain field, in a
// list, or in a dictionary inside a dictionary. One that still led to the original would let the
// copy drive the first scene.
TEST_F(NavigationCopyTest, InstantiateRemapsReferencesToTheCopiedManagersAndViews) {
  engine::LogCapture logs;
  sc::test::NavigationTestScene scene;
  auto& panel = scene.AddView<TestPanel>(scene.panels, "MainMenuPanel");
  auto& popup = scene.AddView<sc::test::TestPopup>(scene.popups, "Shop");
  // A child of the popup that is also held in its list, to cover references kept in a vector.
  engine::GameObject& cross = engine::GameObject::Create("Cross", popup.transform());
  popup.CloseButtonElements().push_back(&cross);
  // The overlay manager refers to a panel under another manager, so the copy has to resolve
  // references across branches of the tree, not only within one.
  scene.overlays.AddDefinition("Summer", &panel, "Summer");

  engine::GameObject& copy = engine::Object::Instantiate(scene.root);
  EXPECT_TRUE(logs.Texts(LogType::Error).empty());
  auto* nav = copy.GetComponent<framework::Nav>();
  ASSERT_NE(nav, nullptr);
  framework::PanelManager* panels = nav->PanelManager.get();
  ASSERT_NE(panels, nullptr);
  EXPECT_NE(panels, &scene.panels);
  // Being a different object is not enough: the manager found must also sit under the copied root.
  EXPECT_EQ(&panels->transform().root(), &copy.transform());

  framework::ContentBase* copiedPanel = panels->Definitions().At("MainMenuPanel").get();
  ASSERT_NE(copiedPanel, nullptr);
  EXPECT_NE(copiedPanel, &panel);
  EXPECT_NE(dynamic_cast<TestPanel*>(copiedPanel), nullptr);
  EXPECT_EQ(copiedPanel->transform().parent(), &panels->transform());
  EXPECT_FALSE(copiedPanel->gameObject().activeSelf());

  auto* copiedPopup =
      dynamic_cast<sc::test::TestPopup*>(nav->PopupManager->Definitions().At("Shop").get());
  ASSERT_NE(copiedPopup, nullptr);
  ASSERT_EQ(copiedPopup->CloseButtonElements().size(), 1u);
  // The parent tells which object the entry leads to: an entry still pointing at the original
  // would have the original popup as its parent.
  EXPECT_EQ(copiedPopup->CloseButtonElements()[0]->transform().parent(), &copiedPopup->transform());

  ASSERT_TRUE(nav->OverlayManager->Variations.ContainsKey("Summer"));
  // The same copied panel is reached through two managers, so the original must have been copied
  // once and both references mapped to that one copy.
  EXPECT_EQ(nav->OverlayManager->Variations.At("Summer").At("Summer").get(), copiedPanel);
}

}  // namespace
