/*
 * Checks how Nav finds the managers and what the escape button does with whatever is on screen.
 * Lookups are cached in static state, so each fixture makes sure that state is reset around a
 * test. The back button tests build a full navigation scene, open panels or popups, press, and
 * read the recorded events to see what changed at once and what came some frames later. Two
 * presses on the main menu less than a second apart quit the application.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "framework/navigation/CommonContentTypes.h"
#include "tests/framework/navigation/NavigationTestScene.h"
#include "tests/support/EngineFixture.h"

namespace {

using framework::Nav;
using sc::test::EventLog;
using sc::test::OtherTestPanel;
using sc::test::TestPanel;
using sc::test::TestPopup;
using Lines = std::vector<std::string>;

class NavLookupTest : public sc::test::EngineTest {
 protected:
  // The cache is static and so outlives a single test. Clearing it on both sides keeps managers of
  // one test from being looked up in another.
  NavLookupTest() { Nav::ResetStaticState(); }
  ~NavLookupTest() override { Nav::ResetStaticState(); }
};

// Escape must cope with all three lookups being null and must not take the empty screen as a
// reason to quit.
TEST_F(NavLookupTest, WithoutManagersEveryLookupIsNull) {
  EXPECT_EQ(Nav::Panel(), nullptr);
  EXPECT_EQ(Nav::Popup(), nullptr);
  EXPECT_EQ(Nav::Overlay(), nullptr);
  Nav::HandleEscapeButton();  // nothing to act on
  EXPECT_FALSE(engine().isQuitting());
}

// A cached manager that has been destroyed must read as null, and a new search must then pick up
// its replacement. The other two lookups are unaffected.
TEST_F(NavLookupTest, FindsEachManagerAndLooksAgainOnceItIsDestroyed) {
  auto& panels = engine::GameObject::Create("Panels").AddComponent<framework::PanelManager>();
  auto& popups = engine::GameObject::Create("Popups").AddComponent<framework::PopupManager>();
  auto& overlays = engine::GameObject::Create("Overlays").AddComponent<framework::OverlayManager>();
  EXPECT_EQ(Nav::Panel(), &panels);
  EXPECT_EQ(Nav::Popup(), &popups);
  EXPECT_EQ(Nav::Overlay(), &overlays);

  // Destroyed at once, not at the end of the frame, so the very next lookup already meets the dead
  // entry.
  engine::Object::DestroyImmediate(&panels.gameObject());
  EXPECT_EQ(Nav::Panel(), nullptr);
  auto& replacement = engine::GameObject::Create("Panels2").AddComponent<framework::PanelManager>();
  EXPECT_EQ(Nav::Panel(), &replacement);
  EXPECT_EQ(Nav::Popup(), &popups);
}

TEST_F(NavLookupTest, KeepsTheCachedManagerWhileItLives) {
  auto& first = engine::GameObject::Create("Panels").AddComponent<framework::PanelManager>();
  EXPECT_EQ(Nav::Panel(), &first);
  // Another one found first in hierarchy order would not replace the cached one.
  auto& root = engine::GameObject::Create("Earlier");
  root.transform().SetSiblingIndex(0);
  auto& earlier = root.AddComponent<framework::PanelManager>();
  // Confirms the setup: a fresh search would now return the other manager. Only then does the next
  // check prove that the cached one was used.
  ASSERT_EQ(engine::Object::FindObjectOfType<framework::PanelManager>(), &earlier);
  EXPECT_EQ(Nav::Panel(), &first);
}

// The members are built in the order they are declared, so the scene must come before the views
// added to it. The recorder comes last and is destroyed first, while the managers it listens to
// still exist.
class BackButtonTest : public sc::test::EngineTest {
 protected:
  BackButtonTest() {
    events.Watch(scene.panels, "panels");
    events.Watch(scene.popups, "popups");
    // Runs after the views are registered, so the managers' first activation already finds them.
    Frames(1);
  }
  void Press() { Nav::HandleEscapeButton(); }

  sc::test::NavigationTestScene scene;
  TestPanel& mainMenu = scene.AddView<TestPanel>(scene.panels, "MainMenuPanel");
  OtherTestPanel& inGame = scene.AddView<OtherTestPanel>(scene.panels, "InGamePanel");
  TestPopup& shop = scene.AddView<TestPopup>(scene.popups, "Shop");
  EventLog events;
};

// Goes through real key input, where the other tests call the handler directly. The closing shows
// up in the frame of the press, the main menu opens some frames later, and releasing the key adds
// nothing.
TEST_F(BackButtonTest, TheEscapeKeyPressesTheBackButton) {
  scene.panels.Open("InGamePanel");
  // Opening the panel is only setup, so its events are dropped before the press.
  events.Take();
  engine::PointerInput::For(engine()).KeyDown(engine::KeyCode::Escape);
  Frames(1);
  EXPECT_EQ(events.Take(), Lines({"panels.Closing:InGamePanel", "panels.Closed:InGamePanel"}));
  engine::PointerInput::For(engine()).KeyUp(engine::KeyCode::Escape);
  Frames(4);  // the key stays up: only the change begun by the one press happens
  EXPECT_TRUE(scene.panels.CompareActiveContentType("MainMenuPanel"));
  EXPECT_EQ(events.Take(),
            Lines({"panels.Opening:MainMenuPanel", "panels.ActiveViewChanged:MainMenuPanel"}));
}

// The presses are 3 frames, or 0.05 s, apart, which would quit on the main menu. Without a panel
// they neither quit nor open anything.
TEST_F(BackButtonTest, WithNoPanelShownNothingHappens) {
  Press();
  Frames(3);
  Press();
  EXPECT_TRUE(events.lines.empty());
  EXPECT_FALSE(engine().isQuitting());
}

// One gap between presses and its outcome. The name becomes part of the test name, so it must be
// unique and made of letters, digits and underscores.
struct QuitCase {
  const char* name;
  int gapMilliseconds;  // UTC time between the two presses
  bool quits;
};

// Adds the parameter to the existing fixture, so these cases share its scene and recorder.
class MainMenuBackButtonTest : public BackButtonTest,
                               public ::testing::WithParamInterface<QuitCase> {};

// Only the time since the last press counts. A press that comes too late does not quit but starts
// a new second of its own.
TEST_P(MainMenuBackButtonTest, ASecondPressWithinOneSecondQuits) {
  const QuitCase& c = GetParam();
  scene.panels.Open(framework::CommonContentTypes::MainMenuPanel);
  Press();
  EXPECT_FALSE(engine().isQuitting());  // the first press never quits
  // For 500 ms the clock jumps about 483.3 ms and the frame adds the other 16.7 ms. With a gap of
  // 0 the jump would be negative, so the step is skipped and both presses fall on the same
  // instant.
  if (c.gapMilliseconds > 0) {
    // The wall clock moves with frames: the gap is made of extra time and one frame.
    clock().Advance(c.gapMilliseconds / 1000.0 - clock().step());
    Frames(1);
  }
  Press();
  EXPECT_EQ(engine().isQuitting(), c.quits);
  // After a gap of 1000 ms, for example, the second press is the new starting point, so a third
  // one 0.5 s later quits.
  if (!c.quits) {
    // That press only recorded the time again: one more within the second quits.
    Seconds(0.5);
    Press();
    EXPECT_TRUE(engine().isQuitting());
  }
  // The presses on the main menu change no panel, whatever the gap: the recorder holds just the
  // two lines from opening it.
  EXPECT_TRUE(scene.panels.CompareActiveContentType("MainMenuPanel"));
  EXPECT_EQ(events.Take(),
            Lines({"panels.Opening:MainMenuPanel", "panels.ActiveViewChanged:MainMenuPanel"}));
}

// The limit is strict, as 999 ms still quits and 1000 ms does not. The last function turns each
// case's name into the test's suffix.
INSTANTIATE_TEST_SUITE_P(Gaps, MainMenuBackButtonTest,
                         ::testing::Values(QuitCase{"same_instant", 0, true},
                                           QuitCase{"half_a_second", 500, true},
                                           QuitCase{"just_under_a_second", 999, true},
                                           QuitCase{"one_second", 1000, false},
                                           QuitCase{"one_and_a_half_seconds", 1500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Here the gap is made by Seconds alone, without a jump set on the clock, so the time must add up
// over ordinary running.
TEST_F(BackButtonTest, PressesAreTimedOnTheWallClockAcrossFrames) {
  scene.panels.Open(framework::CommonContentTypes::MainMenuPanel);
  Press();
  Seconds(0.5);
  Press();
  EXPECT_TRUE(engine().isQuitting());
}

// The old panel closes within the press, but the main menu opens only after the manager's short
// follow-up delay, here within two frames.
TEST_F(BackButtonTest, OnAnotherPanelItChangesToTheMainMenu) {
  scene.panels.Open("InGamePanel");
  events.Take();
  Press();
  EXPECT_EQ(events.Take(), Lines({"panels.Closing:InGamePanel", "panels.Closed:InGamePanel"}));
  Frames(2);
  EXPECT_EQ(events.Take(),
            Lines({"panels.Opening:MainMenuPanel", "panels.ActiveViewChanged:MainMenuPanel"}));
  EXPECT_EQ(scene.panels.ActivePanelView(), &mainMenu);
  // The press that left the other panel does not count towards quitting.
  Press();
  // This is the first press made on the main menu, so there is no earlier time to measure against.
  EXPECT_FALSE(engine().isQuitting());
}

// One press acts on both layers, popup first. The panel closes completely within the call, while
// the popup has only begun to close, so there is no popups.Closed line yet.
TEST_F(BackButtonTest, APopupWithACloseButtonClosesAndThePanelChangesInTheSameCall) {
  engine::GameObject& buttonObject = engine::GameObject::Create("Close", shop.transform());
  shop.CloseButton = &buttonObject.AddComponent<engine::Button>();
  scene.panels.Open("InGamePanel");
  ASSERT_NE(scene.popups.Open("Shop"), nullptr);
  Frames(2);  // still animating in: the close button is hidden, and that does not matter
  events.Take();
  Press();
  EXPECT_EQ(events.Take(), Lines({"popups.Closing:Shop", "panels.Closing:InGamePanel",
                                  "panels.Closed:InGamePanel"}));
}

// Without a close button the popup is not closed by escape, and the press raises no event on
// either manager.
TEST_F(BackButtonTest, APopupWithoutACloseButtonStaysOpen) {
  scene.panels.Open("MainMenuPanel");
  ASSERT_NE(scene.popups.Open("Shop"), nullptr);
  events.Take();
  Press();
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(scene.popups.ActiveView(), &shop);
}

// Such a press does two jobs: it closes the popup and also records the time for quitting.
TEST_F(BackButtonTest, APopupOverTheMainMenuClosesAndThePressCountsTowardsQuitting) {
  engine::GameObject& buttonObject = engine::GameObject::Create("Close", shop.transform());
  shop.CloseButton = &buttonObject.AddComponent<engine::Button>();
  scene.panels.Open("MainMenuPanel");
  ASSERT_NE(scene.popups.Open("Shop"), nullptr);
  events.Take();
  Press();
  EXPECT_EQ(events.Take(), Lines({"popups.Closing:Shop"}));
  EXPECT_FALSE(engine().isQuitting());
  // Six frames are 0.1 s, well within the second, so the next press is the one that quits.
  Frames(6);
  Press();
  EXPECT_TRUE(engine().isQuitting());
}

}  // namespace
