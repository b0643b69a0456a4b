#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "framework/navigation/OverlayParams.h"
#include "framework/navigation/PanelParams.h"
#include "framework/navigation/PopupParams.h"
#include "tests/framework/navigation/NavigationTestScene.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using framework::ContentParams;
using framework::OverlayParams;
using framework::PanelParams;
using framework::PopupParams;
using sc::test::EventLog;
using sc::test::TestOverlay;
using sc::test::TestPanel;
using sc::test::TestPopup;
using Lines = std::vector<std::string>;

// A close button with two elements shown and hidden with it, all starting inactive.
struct CloseButtonParts {
  // These pointers only refer to objects created under the view; the struct does not own them.
  engine::Button* button = nullptr;
  std::vector<GameObject*> elements;
};

// A template because popups and overlays both take a close button. The button and the elements
// start hidden, so a later visible state can only come from the view.
template <class View>
CloseButtonParts GiveCloseButton(View& view) {
  CloseButtonParts parts;
  GameObject& buttonObject = GameObject::Create("CloseButton", view.transform());
  parts.button = &buttonObject.AddComponent<engine::Button>();
  buttonObject.SetActive(false);
  view.CloseButton = parts.button;
  for (const char* name : {"Cross", "Shade"}) {
    GameObject& element = GameObject::Create(name, view.transform());
    element.SetActive(false);
    view.CloseButtonElements().push_back(&element);
    parts.elements.push_back(&element);
  }
  return parts;
}

// Requires the button and both elements to be in the same state. A mixture fails for true and for
// false, so asking for false is stricter than negating the answer for true.
bool AllActive(const CloseButtonParts& parts, bool active) {
  if (parts.button->gameObject().activeSelf() != active)
    return false;
  for (GameObject* element : parts.elements)
    if (element->activeSelf() != active)
      return false;
  return true;
}

class ViewsTest : public sc::test::EngineTest {
 protected:
  // The first frame of a manual clock lasts no time; tweens are timed from the second on.
  ViewsTest() { Frames(1); }

  // Declared before the log, so the log is destroyed first and the scene after it.
  sc::test::NavigationTestScene scene;
  EventLog log;
};

// -- ContentBase, through a panel ------------------------------------------------------------

TEST_F(ViewsTest, OpenCopiesTheParametersActivatesAndRaisesOpening) {
  auto& panel = scene.AddView<TestPanel>(scene.panels, "MainMenuPanel");
  log.Watch(panel, "view");
  auto params = std::make_shared<ContentParams>("MainMenuPanel");
  Lines calls;
  params->OpenCallback = [&] { calls.push_back("OpenCallback"); };
  params->CloseCallback = [&](bool ok) { calls.push_back(ok ? "Close:true" : "Close:false"); };
  bool activeAtOpening = false;
  auto watch = panel.Opening.Add([&] { activeAtOpening = panel.gameObject().activeSelf(); });

  panel.Open(params);

  EXPECT_TRUE(activeAtOpening);
  EXPECT_EQ(log.Take(), Lines({"view.Opening"}));
  EXPECT_EQ(panel.Params(), params);
  EXPECT_EQ(panel.ContentType, "MainMenuPanel");
  ASSERT_TRUE(panel.OpenCallback);
  ASSERT_TRUE(panel.CloseCallback);
  EXPECT_TRUE(calls.empty());
}

// Listeners hear of a change before the callback from the parameters runs, both on opening and on
// closing. The success value set beforehand reaches the event and the callback alike.
TEST_F(ViewsTest, OnOpenedAndOnClosedRaiseThenCall) {
  auto& panel = scene.AddView<TestPanel>(scene.panels, "MainMenuPanel");
  log.Watch(panel, "view");
  auto params = std::make_shared<ContentParams>("MainMenuPanel");
  params->OpenCallback = [&] { log.lines.push_back("OpenCallback"); };
  params->CloseCallback = [&](bool ok) {
    log.lines.push_back(std::string("CloseCallback:") + (ok ? "true" : "false"));
  };
  panel.Open(params);
  panel.ReportOpened();
  panel.SetSuccess(true);
  panel.OnClosed();
  EXPECT_EQ(log.Take(), Lines({"view.Opening", "view.Opened", "OpenCallback", "view.Closed:true",
                               "CloseCallback:true"}));
}

// On this base level Close hides the object and reports nothing; Closed comes from OnClosed. The
// log is attached after opening, so an empty log covers just the close.
TEST_F(ViewsTest, CloseOnlyDeactivates) {
  auto& panel = scene.AddView<TestPanel>(scene.panels, "MainMenuPanel");
  panel.Open(std::make_shared<ContentParams>("MainMenuPanel"));
  log.Watch(panel, "view");
  panel.Close();
  EXPECT_FALSE(panel.gameObject().activeSelf());
  EXPECT_TRUE(log.lines.empty());
}

// The second parameters have no open callback, and that absence is taken over as well: the first
// callback is dropped, not kept as a fallback.
TEST_F(ViewsTest, EveryOpeningReplacesParametersAndCallbacks) {
  auto& panel = scene.AddView<TestPanel>(scene.panels, "MainMenuPanel");
  int firstCalls = 0;
  auto first = std::make_shared<ContentParams>("MainMenuPanel");
  first->OpenCallback = [&] { ++firstCalls; };
  panel.Open(first);
  auto second = std::make_shared<ContentParams>("Other");
  panel.Open(second);
  panel.ReportOpened();
  EXPECT_EQ(firstCalls, 0);
  EXPECT_FALSE(panel.OpenCallback);
  EXPECT_EQ(panel.Params(), second);
  EXPECT_EQ(panel.ContentType, "Other");
}

// -- PanelView --------------------------------------------------------------------------------

TEST_F(ViewsTest, PanelOpenPanelStoresParametersAndNeverReportsOpenedItself) {
  auto& panel = scene.AddView<TestPanel>(scene.panels, "MainMenuPanel");
  log.Watch(panel, "view");
  auto params = std::make_shared<PanelParams>("MainMenuPanel");
  panel.OpenPanel(params);
  Frames(120);
  EXPECT_EQ(panel.Parameters(), params);
  EXPECT_EQ(panel.Params(), params);
  EXPECT_TRUE(panel.gameObject().activeSelf());
  EXPECT_EQ(log.Take(), Lines({"view.Opening"}));
}

// Before the first opening there is nothing to copy and the result is null. Afterwards a change to
// the copy reaches neither the panel nor the caller's parameters.
TEST_F(ViewsTest, PanelGetParametersIsADistinctCopy) {
  auto& panel = scene.AddView<TestPanel>(scene.panels, "MainMenuPanel");
  EXPECT_EQ(panel.GetParameters(), nullptr);
  auto params = std::make_shared<PanelParams>("MainMenuPanel");
  panel.OpenPanel(params);
  auto copy = panel.GetParameters();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, params);
  EXPECT_EQ(copy->ContentType, "MainMenuPanel");
  copy->ContentType = "InGamePanel";
  EXPECT_EQ(panel.Parameters()->ContentType, "MainMenuPanel");
  EXPECT_EQ(params->ContentType, "MainMenuPanel");
}

// A listener of Closed must find the panel already hidden, so the order of the two steps matters.
TEST_F(ViewsTest, ClosePanelDeactivatesThenReportsClosed) {
  auto& panel = scene.AddView<TestPanel>(scene.panels, "MainMenuPanel");
  panel.OpenPanel(std::make_shared<PanelParams>("MainMenuPanel"));
  bool activeAtClosed = true;
  auto watch = panel.Closed.Add([&](bool) { activeAtClosed = panel.gameObject().activeSelf(); });
  panel.ClosePanel();
  EXPECT_FALSE(activeAtClosed);
}

// -- PopupView --------------------------------------------------------------------------------

class PopupViewTest : public ViewsTest {
 protected:
  // Created once the base fixture has run its first frame, so the popup's animations start on a
  // clock that already moves.
  TestPopup& popup = scene.AddView<TestPopup>(scene.popups, "Shop");
};

// Steps through the opening as 9 + 8 + 1 frames. Opened arrives on the 18th, and the close button
// follows only after the listeners have run.
TEST_F(PopupViewTest, OpeningAnimatesToOneThenReportsOpenedAndShowsTheCloseButton) {
  CloseButtonParts parts = GiveCloseButton(popup);
  popup.transform().SetLocalScale(Vector3(0.3f, 0.3f, 0.3f));
  log.Watch(popup, "view");
  bool buttonAtOpened = true;
  auto watch = popup.Opened.Add([&] { buttonAtOpened = parts.button->gameObject().activeSelf(); });

  EXPECT_TRUE(popup.OpenPopup(std::make_shared<PopupParams>("Shop")));
  EXPECT_EQ(log.Take(), Lines({"view.Opening"}));
  EXPECT_TRUE(AllActive(parts, false));

  Frames(9);  // half way: growing, not yet reported
  EXPECT_GT(popup.transform().localScale().x, 0.3f);
  EXPECT_TRUE(log.lines.empty());
  Frames(8);  // 17 frames: 0.283 s
  EXPECT_TRUE(log.lines.empty());
  Frames(1);  // 18 frames: 0.3 s
  EXPECT_EQ(log.Take(), Lines({"view.Opened"}));
  EXPECT_FALSE(buttonAtOpened);  // shown only after Opened
  EXPECT_TRUE(AllActive(parts, true));
  EXPECT_FLOAT_EQ(popup.transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(popup.transform().localScale().z, 1.0f);
}

TEST_F(PopupViewTest, OpeningStartsFromTheCurrentScale) {
  popup.transform().SetLocalScale(Vector3(0.5f, 0.5f, 0.5f));
  popup.OpenPopup(std::make_shared<PopupParams>("Shop"));
  EXPECT_FLOAT_EQ(popup.transform().localScale().x, 0.5f);
  Frames(1);
  // Out-back overshoots: the first step already moves well past a linear share.
  EXPECT_GT(popup.transform().localScale().x, 0.5f + 0.5f / 18);
}

TEST_F(PopupViewTest, CloseButtonClickDuringTheOpeningAnimationDoesNothing) {
  CloseButtonParts parts = GiveCloseButton(popup);
  log.Watch(scene.popups, "popups");
  ASSERT_NE(scene.popups.Open("Shop"), nullptr);
  log.Take();
  Frames(5);
  parts.button->Press();
  popup.CloseButtonClicked();
  Frames(5);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(popup.gameObject().activeSelf());
  Frames(10);
  EXPECT_EQ(log.Take(), Lines({"popups.Opened:Shop"}));
  parts.button->Press();
  EXPECT_EQ(log.Take(), Lines({"popups.Closing:Shop"}));
  EXPECT_TRUE(AllActive(parts, false));
}

// The extra elements follow the button: with no button set they stay hidden, even when visibility
// is asked for directly. The loop looks after each frame, so a brief appearance would be caught
// too.
TEST_F(PopupViewTest, PopupWithoutCloseButtonNeverShowsItsElements) {
  GameObject& element = GameObject::Create("Cross", popup.transform());
  element.SetActive(false);
  popup.CloseButtonElements().push_back(&element);
  popup.OpenPopup(std::make_shared<PopupParams>("Shop"));
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    ASSERT_FALSE(element.activeSelf()) << "frame " << frame;
  }
  popup.SetCloseButtonVisibility(true);
  EXPECT_FALSE(element.activeSelf());
  popup.CloseButtonClicked();  // no button: nothing to do
  EXPECT_TRUE(popup.gameObject().activeSelf());
}

// The close button goes at once, while the popup stays active for the 12 frames of shrinking.
// Deactivation comes before the Closed report, as with panels.
TEST_F(PopupViewTest, ClosingAnimatesToPointThreeThenDeactivatesAndReportsClosed) {
  CloseButtonParts parts = GiveCloseButton(popup);
  popup.OpenPopup(std::make_shared<PopupParams>("Shop"));
  Frames(18);
  ASSERT_TRUE(AllActive(parts, true));
  log.Watch(popup, "view");
  bool activeAtClosed = true;
  auto watch = popup.Closed.Add([&](bool) { activeAtClosed = popup.gameObject().activeSelf(); });

  popup.ClosePopup();
  EXPECT_TRUE(AllActive(parts, false));
  EXPECT_TRUE(popup.gameObject().activeSelf());
  Frames(11);  // 0.183 s
  EXPECT_TRUE(log.lines.empty());
  Frames(1);  // 0.2 s
  EXPECT_EQ(log.Take(), Lines({"view.Closed:false"}));
  EXPECT_FALSE(activeAtClosed);
  // The scale is left at 0.3 and not set back to 1.
  EXPECT_FLOAT_EQ(popup.transform().localScale().y, 0.3f);

  // The next opening grows from where the closing left the scale.
  popup.OpenPopup(std::make_shared<PopupParams>("Shop"));
  EXPECT_FLOAT_EQ(popup.transform().localScale().x, 0.3f);
}

// Interrupts an opening after 5 of its 18 frames. Event, callback and deactivation all happen
// before the call returns, and the cut-off opening must not report Opened afterwards.
TEST_F(PopupViewTest, ClosePopupNowReportsClosedWithinTheCall) {
  CloseButtonParts parts = GiveCloseButton(popup);
  auto params = std::make_shared<PopupParams>("Shop");
  params->CloseCallback = [&](bool ok) { log.lines.push_back(ok ? "cb:true" : "cb:false"); };
  popup.OpenPopup(params);
  Frames(5);  // still animating in
  log.Watch(popup, "view");
  popup.SetSuccess(true);
  popup.ClosePopupNow();
  EXPECT_EQ(log.Take(), Lines({"view.Closed:true", "cb:true"}));
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_TRUE(AllActive(parts, false));
  // The interrupted opening never reports later.
  Frames(60);
  EXPECT_TRUE(log.lines.empty());
}

// Restoring takes extra arguments but no new parameters, so the popup reopens with those it
// already holds. Their open callback runs a second time, which is why the count reaches 2.
TEST_F(PopupViewTest, RestoreKeepsTheParametersAndCallbacksOfThePreviousOpening) {
  auto params = std::make_shared<PopupParams>("Shop");
  int opened = 0;
  params->OpenCallback = [&] { ++opened; };
  popup.OpenPopup(params);
  Frames(18);
  popup.ClosePopupNow();
  log.Watch(popup, "view");
  EXPECT_TRUE(popup.RestorePopup(std::string("extra")));
  EXPECT_EQ(log.Take(), Lines({"view.Opening"}));
  EXPECT_EQ(popup.Params(), params);
  Frames(18);
  EXPECT_EQ(log.Take(), Lines({"view.Opened"}));
  EXPECT_EQ(opened, 2);
}

// The callback is forgotten by the view alone; the parameters object still has it.
TEST_F(PopupViewTest, CleanCloseCallbackForgetsIt) {
  auto params = std::make_shared<PopupParams>("Shop");
  int closed = 0;
  params->CloseCallback = [&](bool) { ++closed; };
  popup.OpenPopup(params);
  popup.CleanCloseCallback();
  popup.ClosePopupNow();
  EXPECT_EQ(closed, 0);
}

TEST_F(PopupViewTest, ShowingTheCloseButtonTwiceStillClicksOnce) {
  CloseButtonParts parts = GiveCloseButton(popup);
  int clicks = 0;
  log.Watch(scene.popups, "popups");
  ASSERT_NE(scene.popups.Open("Shop"), nullptr);
  Frames(18);
  popup.SetCloseButtonVisibility(true);
  auto count = scene.popups.Closing.Add([&](const std::string&) { ++clicks; });
  parts.button->Press();
  EXPECT_EQ(clicks, 1);
}

// The closing is cut off after 5 of its 12 frames. The 30 frames that follow cover both its
// remaining 7 and the 18 of the new opening, so a leftover end of the closing would show as a
// Closed line or a hidden popup.
TEST_F(PopupViewTest, AReopeningIsNotUndoneByTheClosingItInterrupted) {
  popup.OpenPopup(std::make_shared<PopupParams>("Shop"));
  Frames(18);
  popup.ClosePopup();
  Frames(5);
  log.Watch(popup, "view");
  popup.OpenPopup(std::make_shared<PopupParams>("Shop"));
  Frames(30);
  EXPECT_EQ(log.Take(), Lines({"view.Opening", "view.Opened"}));
  EXPECT_TRUE(popup.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(popup.transform().localScale().x, 1.0f);
}

// The close button is normally shown right after the Opened listeners have run. Here a listener
// has already begun closing by then, so the view must not show the button over a popup that is
// going away.
TEST_F(PopupViewTest, AClosingStartedByAnOpenedListenerKeepsTheCloseButtonHidden) {
  CloseButtonParts parts = GiveCloseButton(popup);
  auto closeAtOnce = popup.Opened.Add([this] { popup.ClosePopup(); });
  popup.OpenPopup(std::make_shared<PopupParams>("Shop"));
  Frames(18);
  EXPECT_TRUE(AllActive(parts, false));
  Frames(12);
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_TRUE(AllActive(parts, false));
}

// A weak pointer watches the first parameters. Once the inner scope ends the test holds no strong
// reference, so they live exactly as long as something else, here the view, keeps them.
TEST_F(PopupViewTest, TheViewKeepsItsLastParametersUntilTheNextOpening) {
  std::weak_ptr<PopupParams> first;
  {
    auto params = std::make_shared<PopupParams>("Shop");
    first = params;
    popup.OpenPopup(params);
  }
  EXPECT_FALSE(first.expired());
  popup.ClosePopupNow();
  EXPECT_FALSE(first.expired());  // a restore reopens with them
  // New parameters replace the old ones, which releases the last reference to them.
  popup.OpenPopup(std::make_shared<PopupParams>("Shop"));
  EXPECT_TRUE(first.expired());
}

// -- OverlayView ------------------------------------------------------------------------------

class OverlayViewTest : public ViewsTest {
 protected:
  TestOverlay& overlay = scene.AddView<TestOverlay>(scene.overlays, "Plates");
};

// With these arguments no frame is needed: opening and closing are complete when each call
// returns. The scale jumps from 0.3 to 1 on opening, and closing leaves it at 1 because nothing
// shrinks.
TEST_F(OverlayViewTest, WithoutAnimationEverythingHappensInsideTheCalls) {
  CloseButtonParts parts = GiveCloseButton(overlay);
  log.Watch(overlay, "view");
  auto params = std::make_shared<OverlayParams>("Plates", false, true, false);
  params->OpenCallback = [&] { log.lines.push_back("OpenCallback"); };
  params->CloseCallback = [&](bool) { log.lines.push_back("CloseCallback"); };
  overlay.transform().SetLocalScale(Vector3(0.3f, 0.3f, 0.3f));

  overlay.OpenOverlay(params);
  EXPECT_EQ(log.Take(), Lines({"view.Opening", "view.Opened", "OpenCallback"}));
  EXPECT_EQ(overlay.OverlayParams, params);
  EXPECT_TRUE(AllActive(parts, true));
  EXPECT_FLOAT_EQ(overlay.transform().localScale().x, 1.0f);

  overlay.CloseOverlay();
  EXPECT_EQ(log.Take(), Lines({"view.Closed:false", "CloseCallback"}));
  EXPECT_FALSE(overlay.gameObject().activeSelf());
  EXPECT_TRUE(AllActive(parts, false));
  EXPECT_FLOAT_EQ(overlay.transform().localScale().x, 1.0f);
}

// Parameters made from the name alone animate. Unlike a popup, which grows from its present scale,
// the overlay is set to 0.3 as it opens. Both directions are tested one frame before their end, at
// 17 of 18 and at 11 of 12.
TEST_F(OverlayViewTest, WithAnimationItGrowsFromPointThree) {
  CloseButtonParts parts = GiveCloseButton(overlay);
  log.Watch(overlay, "view");
  overlay.OpenOverlay(std::make_shared<OverlayParams>("Plates"));
  EXPECT_EQ(log.Take(), Lines({"view.Opening"}));
  EXPECT_FLOAT_EQ(overlay.transform().localScale().x, 0.3f);
  EXPECT_TRUE(AllActive(parts, false));
  Frames(17);
  EXPECT_TRUE(log.lines.empty());
  Frames(1);
  EXPECT_EQ(log.Take(), Lines({"view.Opened"}));
  EXPECT_TRUE(AllActive(parts, true));
  EXPECT_FLOAT_EQ(overlay.transform().localScale().x, 1.0f);

  overlay.Close();
  EXPECT_TRUE(AllActive(parts, false));
  Frames(11);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_TRUE(overlay.gameObject().activeSelf());
  Frames(1);
  EXPECT_EQ(log.Take(), Lines({"view.Closed:false"}));
  EXPECT_FALSE(overlay.gameObject().activeSelf());
  EXPECT_FLOAT_EQ(overlay.transform().localScale().x, 0.3f);
}

TEST_F(OverlayViewTest, CloseButtonClosesThroughTheOverlayManagerOnceVisible) {
  CloseButtonParts parts = GiveCloseButton(overlay);
  log.Watch(scene.overlays, "overlays");
  ASSERT_NE(scene.overlays.Open("Plates"), nullptr);
  log.Take();
  overlay.CloseButtonClicked();  // still animating: the button is hidden
  EXPECT_TRUE(log.lines.empty());
  Frames(18);
  EXPECT_EQ(log.Take(), Lines({"overlays.Opened:Plates"}));
  parts.button->Press();
  EXPECT_EQ(log.Take(), Lines({"overlays.Closing:Plates"}));
  Frames(12);
  EXPECT_EQ(log.Take(), Lines({"overlays.Closed:Plates"}));
}

}  // namespace
