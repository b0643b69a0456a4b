/*
 * Checks how an overlay manager opens, stacks, refuses and closes overlays by comparing its
 * events, log lines and active view after each call. GoogleTest builds a new fixture for each
 * test, so both overlays start registered and closed. Opening and ActiveViewChanged arrive inside
 * the call to Open, while Opened and Closed wait for the animation unless the parameters turn it
 * off. Calling events.Take() returns what was recorded and empties the list, so the next check
 * sees later events alone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/ui/Button.h"
#include "framework/navigation/OverlayParams.h"
#include "tests/framework/navigation/NavigationTestScene.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::LogType;
using framework::OverlayParams;
using sc::test::EventLog;
using sc::test::OtherTestOverlay;
using sc::test::TestOverlay;
using Lines = std::vector<std::string>;

// Members are built in declaration order, so scene must come before the overlays reference and the
// two views registered through it. The constructor body runs after all of them.
class OverlayManagerTest : public sc::test::EngineTest {
 protected:
  OverlayManagerTest() {
    // Several tests compare "[DEBUG]" lines, which the manager writes only when its threshold lets
    // them through.
    overlays.Log.DebugLevel = framework::DebugLevels::Debug;
    events.Watch(overlays, "overlays");
    Frames(1);  // the first frame of a manual clock lasts no time
  }

  sc::test::DebugModeScope debugMode;
  engine::LogCapture logs;
  sc::test::NavigationTestScene scene;
  framework::OverlayManager& overlays = scene.overlays;
  TestOverlay& x = scene.AddView<TestOverlay>(overlays, "OverlayX");
  OtherTestOverlay& y = scene.AddView<OtherTestOverlay>(overlays, "OverlayY");
  EventLog events;
};

TEST_F(OverlayManagerTest, OpenByContentTypeOpensAnAnimatedOverlay) {
  EXPECT_EQ(overlays.Open("OverlayX"), &x);
  EXPECT_EQ(events.Take(),
            Lines({"overlays.Opening:OverlayX", "overlays.ActiveViewChanged:OverlayX"}));
  // Debug lines are logged with LogType::Warning, so they are looked up under that type.
  EXPECT_EQ(logs.Texts(LogType::Warning),
            Lines({"[DEBUG] [ContentManagerBase] : Opening Overlay: OverlayX"}));
  // Opening by name makes the manager build its own OverlayParams. The cast proves the concrete
  // class, and the checks after it pin the defaults: close button honoured, background shown,
  // animation on.
  auto* params = dynamic_cast<OverlayParams*>(overlays.ActiveParams().get());
  ASSERT_NE(params, nullptr);
  EXPECT_EQ(x.OverlayParams.get(), params);
  EXPECT_FALSE(params->IgnoreCloseButton);
  EXPECT_TRUE(params->ShowBackgroundImage);
  EXPECT_TRUE(params->AnimationEnabled);
  EXPECT_EQ(overlays.ActiveOverlayView(), &x);
  Frames(18);
  EXPECT_EQ(events.Take(), Lines({"overlays.Opened:OverlayX"}));
}

TEST_F(OverlayManagerTest, OpenByContentTypeRefusesWhileAnOverlayIsShown) {
  overlays.Open("OverlayX");
  events.Take();
  logs.Clear();
  // Opening by name refuses while another overlay is active; opening with a parameters object, as
  // in the next test, does not.
  EXPECT_EQ(overlays.Open("OverlayY"), nullptr);
  EXPECT_EQ(logs.Texts(LogType::Error),
            Lines({"[ContentManagerBase] : Can NOT open OverlayY overlay because OverlayX is "
                   "ALREADY active!"}));
  EXPECT_TRUE(events.lines.empty());
  EXPECT_EQ(overlays.ActiveOverlayView(), &x);
  EXPECT_FALSE(y.gameObject().activeSelf());
}

TEST_F(OverlayManagerTest, OpenWithParametersStacksOverTheShownOverlay) {
  overlays.Open("OverlayX");
  events.Take();
  EXPECT_EQ(overlays.Open(std::make_shared<OverlayParams>("OverlayY")), &y);
  EXPECT_EQ(events.Take(),
            Lines({"overlays.Opening:OverlayY", "overlays.ActiveViewChanged:OverlayY"}));
  EXPECT_EQ(overlays.ActiveOverlayView(), &y);
  EXPECT_TRUE(x.gameObject().activeSelf());
  EXPECT_TRUE(y.gameObject().activeSelf());
  Frames(18);
  // Only the active overlay reports to the manager.
  EXPECT_EQ(events.Take(), Lines({"overlays.Opened:OverlayY"}));
  // OverlayX closes itself from underneath OverlayY. It is inactive within 12 frames, yet the
  // manager raises no event and keeps OverlayY as its active view.
  x.CloseOverlay();
  Frames(12);
  EXPECT_TRUE(events.lines.empty());
  EXPECT_FALSE(x.gameObject().activeSelf());
  EXPECT_EQ(overlays.ActiveOverlayView(), &y);
}

TEST_F(OverlayManagerTest, CloseAnimatesOutThenReportsClosed) {
  overlays.Open("OverlayX");
  Frames(18);
  events.Take();
  logs.Clear();
  overlays.Close();
  EXPECT_EQ(events.Take(), Lines({"overlays.Closing:OverlayX"}));
  // The closing overlay stays the active view until its animation ends, so code that reads
  // ActiveOverlayView during Closing still finds it.
  EXPECT_EQ(overlays.ActiveOverlayView(), &x);
  EXPECT_EQ(logs.Texts(LogType::Warning),
            Lines({"[DEBUG] [ContentManagerBase] : Closing Overlay: OverlayX"}));
  Frames(12);
  EXPECT_EQ(events.Take(), Lines({"overlays.Closed:OverlayX"}));
  EXPECT_EQ(overlays.ActiveView(), nullptr);
  EXPECT_EQ(overlays.PreviousOverlayView.get(), &x);
  EXPECT_TRUE(logs.Contains("[DEBUG] [ContentManagerBase] : Overlay Closed: OverlayX"));
}

TEST_F(OverlayManagerTest, WithoutAnimationTheWholeLifeRunsInsideTheCalls) {
  // The three switches are IgnoreCloseButton, ShowBackgroundImage and AnimationEnabled, in that
  // order, so only the last false changes the timing here.
  overlays.Open(std::make_shared<OverlayParams>("OverlayX", false, true, false));
  EXPECT_EQ(events.Take(),
            Lines({"overlays.Opening:OverlayX", "overlays.ActiveViewChanged:OverlayX",
                   "overlays.Opened:OverlayX"}));
  overlays.Close();
  EXPECT_EQ(events.Take(), Lines({"overlays.Closing:OverlayX", "overlays.Closed:OverlayX"}));
  // Free again: the one-overlay rule no longer refuses.
  EXPECT_EQ(overlays.Open("OverlayY"), &y);
}

TEST_F(OverlayManagerTest, CloseWithNothingShownDoesNothing) {
  overlays.Close();
  EXPECT_TRUE(events.lines.empty());
  EXPECT_TRUE(logs.lines().empty());
}

TEST_F(OverlayManagerTest, UnregisteredOverlayLogsAndRaisesNothing) {
  logs.Clear();
  EXPECT_EQ(overlays.Open("Nowhere"), nullptr);
  EXPECT_EQ(logs.Texts(LogType::Error),
            Lines({"[ContentManagerBase] : Content Definition could NOT be found!"}));
  EXPECT_TRUE(events.lines.empty());
}

TEST_F(OverlayManagerTest, CloseButtonClickedForwardsToTheActiveOverlay) {
  logs.Clear();
  overlays.CloseButtonClicked();
  EXPECT_EQ(logs.Texts(LogType::Error), Lines({"[ContentManagerBase] : ActivePopupView is NULL!"}));

  engine::GameObject& buttonObject = engine::GameObject::Create("Close", x.transform());
  // The button is assigned before the overlay opens. With default parameters the overlay animates
  // out, so the forwarded click yields Closing alone within the call and Closed would need more
  // frames.
  x.CloseButton = &buttonObject.AddComponent<engine::Button>();
  overlays.Open("OverlayX");
  Frames(18);
  events.Take();
  overlays.CloseButtonClicked();
  EXPECT_EQ(events.Take(), Lines({"overlays.Closing:OverlayX"}));
}

TEST_F(OverlayManagerTest, GetOverlayView) {
  EXPECT_EQ(overlays.GetOverlayView("OverlayX"), &x);
  // An unknown content type gives null here rather than an exception.
  EXPECT_EQ(overlays.GetOverlayView("Nowhere"), nullptr);
}

}  // namespace
