/*
 * Opens the weight selection overlay through the overlay manager and checks how it follows the
 * player's barbell. Plates placed on the bar change its load, and the gauge tweens towards load
 * divided by maximum weight, pinned at 1; growth beyond that shakes the indicator instead. Tapping
 * the start button closes the overlay and then raises OnWeightSelectionEnd. Some tests open the
 * same overlay instance more than once, so closing has to leave it fit for reuse.
 */
#include "game/minigames/lifting/WeightSelectionOverlay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/PointerInput.h"
#include "engine/log/LogCapture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "game/flow/GameContentTypes.h"
#include "game/flow/InputController.h"
#include "game/minigames/lifting/WeightSelectionOverlayParams.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/game/minigames/BarbellTestKit.h"

namespace sc::test {
namespace {

using game::Side;
using game::WeightSelectionOverlay;
using game::WeightSelectionOverlayParams;

// The navigation root with the overlay template registered under its content type, over the
// full-screen input catcher; a player barbell in the scene.
class WeightSelectionTest : public BarbellTest {
 protected:
  // Static navigation state is reset here and again in the destructor, so nothing carries over
  // between tests. The overlay is registered under its content type, the same one Open puts in the
  // params.
  WeightSelectionTest() {
    framework::Nav::ResetStaticState();
    engine::GameObject& input = MakeCanvas("InputCanvas");
    MakeImage("Catcher", input.transform(), {0, 0}, engine::Canvas::ScreenSize())
        .gameObject()
        .AddComponent<game::InputController>();
    engine::GameObject& root = MakeCanvas("Navigation", 30);
    nav = &root.AddComponent<framework::Nav>();
    engine::GameObject& overlaysObject = engine::GameObject::Create("Overlays", root.transform());
    engine::RequireRectTransform(overlaysObject);
    overlays = &overlaysObject.AddComponent<framework::OverlayManager>();
    nav->OverlayManager = overlays;
    const engine::GameObject* authored = engine::Resources::Load("UI/WeightSelectionOverlay");
    EXPECT_TRUE(authored) << engine::Resources::lastError();
    overlay = engine::Object::Instantiate(*authored, &overlaysObject.transform())
                  .GetComponent<WeightSelectionOverlay>();
    overlays->AddDefinition(game::GameContentTypes::WeightSelectionOverlay, overlay);
    bar->SetPlayerBarbell(true);
    ends = WeightSelectionOverlay::OnWeightSelectionEnd.Add([this] { ++endCount; });
    Frames(1);
  }
  ~WeightSelectionTest() override { framework::Nav::ResetStaticState(); }

  // Takes animated before dimmed, while the params take them the other way round.
  void Open(float fatFitFactor, int levelWeight, bool animated = true, bool dimmed = true) {
    overlays->Open(std::make_shared<WeightSelectionOverlayParams>(
        game::GameContentTypes::WeightSelectionOverlay, fatFitFactor, levelWeight, false, dimmed,
        animated));
  }
  float Gauge() const { return overlay->Gauge()->value(); }
  engine::Vector3 IndicatorAt() const { return overlay->Indicator()->position(); }
  // Whether the indicator leaves its place at any frame during `seconds`.
  bool IndicatorMovesFor(double seconds) {
    // The place at the time of the call counts as rest, so a shake already running would be
    // reported as movement. A duration of 1.0 runs 60 frames, even after a movement is seen.
    const engine::Vector3 rest = IndicatorAt();
    bool moved = false;
    for (int frame = 0; frame < int(seconds * 60); ++frame) {
      Frames(1);
      moved = moved || engine::Vector3(IndicatorAt() - rest) != engine::Vector3(0, 0, 0);
    }
    return moved;
  }

  framework::Nav* nav = nullptr;
  framework::OverlayManager* overlays = nullptr;
  WeightSelectionOverlay* overlay = nullptr;
  engine::Subscription ends;
  int endCount = 0;
};

// Rounding up comes after the multiplication: 0.49 gives 9.8, so 10 and a maximum of 110, while
// -0.01 gives -0.2, so 0 and 50. A factor of -0.5 lowers 100 to 90.
TEST_F(WeightSelectionTest, MaxWeightIsLevelWeightPlusTwentyPerFatFitUnitRoundedUp) {
  const struct {
    float fatFit;
    int levelWeight;
    int max;
  } cases[] = {{-0.5f, 100, 90}, {0.49f, 100, 110}, {0, 100, 100}, {3, 60, 120}, {-0.01f, 50, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fatFit << " / " << c.levelWeight);
    Open(c.fatFit, c.levelWeight, false);
    EXPECT_EQ(overlay->MaxWeight(), c.max);
    EXPECT_EQ(overlay->PlayerBarbell(), bar);
    overlays->Close();
    EXPECT_EQ(overlays->ActiveOverlayView(), nullptr);
  }
}

TEST_F(WeightSelectionTest, GaugeFollowsTheLoadWithAnOutBackTween) {
  Open(0, 100);
  EXPECT_TRUE(overlay->gameObject().activeSelf());
  // The dimming image must not catch touches, or taps beside the controls would stop at it.
  EXPECT_FALSE(overlay->BackgroundBlacken()->raycastTarget());
  EXPECT_TRUE(overlay->BackgroundBlacken()->gameObject().activeInHierarchy());
  EXPECT_FLOAT_EQ(Gauge(), 0);
  Place(20, Side::Left);  // 40 of 100
  Frames(1);
  // One frame in, the tween has left 0 but is still short of 40 / 100.
  const float early = Gauge();
  EXPECT_GT(early, 0);
  EXPECT_LT(early, 0.4f);
  bool overshot = false;
  for (int frame = 0; frame < 30; ++frame) {
    Frames(1);
    overshot = overshot || Gauge() > 0.4f + 1e-3f;
  }
  EXPECT_TRUE(overshot) << "out-back passes the target before settling";
  EXPECT_NEAR(Gauge(), 0.4f, 1e-4);
  // A plate counts twice because it is mirrored: 40 plus 2 times 25 is 90.
  Place(25, Side::Right);  // 90
  Seconds(0.6);
  EXPECT_NEAR(Gauge(), 0.9f, 1e-4);
  Place(25, Side::Right);  // 140: pinned at 1
  Seconds(0.6);
  EXPECT_FLOAT_EQ(Gauge(), 1);
}

TEST_F(WeightSelectionTest, PinnedGaugeShakesTheIndicatorWhenTheLoadGrows) {
  // With a factor of 0 the maximum is 40, so one mirrored 20 fills the gauge.
  Open(0, 40);
  Seconds(0.4);
  Place(20, Side::Left);  // 40 of 40
  Seconds(0.6);
  ASSERT_FLOAT_EQ(Gauge(), 1);
  const engine::Vector3 rest = IndicatorAt();

  Place(5, Side::Left);  // 50, with the gauge already at the top
  bool beyond = false;
  bool moved = false;
  // Looks at every frame, because the shake could go past its strength for just one of them.
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    const engine::Vector3 offset = IndicatorAt() - rest;
    moved = moved || offset != engine::Vector3(0, 0, 0);
    beyond = beyond || std::fabs(offset.x) > 10 + 1e-3f || std::fabs(offset.y) > 10 + 1e-3f;
  }
  EXPECT_TRUE(moved);
  EXPECT_FALSE(beyond) << "the shake keeps within its strength of 10";
  Frames(2);
  EXPECT_NEAR(IndicatorAt().x, rest.x, 1e-3);
  EXPECT_NEAR(IndicatorAt().y, rest.y, 1e-3);
  EXPECT_FLOAT_EQ(Gauge(), 1);
}

// The load goes 50, 60, 50 against a maximum of 40, so the gauge is pinned before and after the
// removal and only the direction of the change differs.
TEST_F(WeightSelectionTest, SmallerWeightOnAPinnedGaugeDoesNotShake) {
  Open(0, 40);
  Seconds(0.4);
  Place(25, Side::Left);                                    // 50: pinned
  game::WeightPlateBehaviour* five = Place(5, Side::Left);  // 60: pinned and growing
  // Lets the shake started by the last plate die out, since it would otherwise be taken for one
  // caused by the removal.
  Seconds(1.2);
  ASSERT_FLOAT_EQ(Gauge(), 1);
  five->OnRemovedFromBar();
  bar->RemoveWeight(five);  // 50: still at the top, but lighter
  EXPECT_FALSE(IndicatorMovesFor(1.0));
  EXPECT_FLOAT_EQ(Gauge(), 1);
}

TEST_F(WeightSelectionTest, StartButtonClosesTheOverlayThenEndsTheSelection) {
  Open(0, 100);
  Seconds(0.4);  // opened
  // One list for both events shows their order, which separate counters could not.
  std::vector<std::string> order;
  engine::Subscription closing = overlays->Closing.Add(
      [&order](const std::string& type) { order.push_back("close " + type); });
  engine::Subscription end =
      WeightSelectionOverlay::OnWeightSelectionEnd.Add([&order] { order.push_back("end"); });
  // The tap goes through pointer input at the button's own place, so it also shows that nothing
  // above the button catches it.
  const engine::Vector3 button = overlay->StartButton()->transform().position();
  engine::PointerInput::For(engine()).Tap(0, {button.x, button.y});
  Frames(3);
  EXPECT_EQ(order, (std::vector<std::string>{"close WeightSelectionOverlay", "end"}));
  EXPECT_EQ(endCount, 1);
  // Time for the animated close to finish before the overlay is expected to be inactive with its
  // gauge back at 0.
  Seconds(0.3);
  EXPECT_FALSE(overlay->gameObject().activeSelf());
  EXPECT_EQ(overlays->ActiveOverlayView(), nullptr);
  EXPECT_FLOAT_EQ(Gauge(), 0);
  Place(10, Side::Left);
  Frames(2);
  EXPECT_FLOAT_EQ(Gauge(), 0) << "a closed overlay no longer follows the bar";
  EXPECT_TRUE(overlay->StartButton()->onClick.empty()) << "nor its button";
}

TEST_F(WeightSelectionTest, TouchesOutsideTheControlsReachTheScene) {
  Open(0, 100);
  Seconds(0.4);
  int downs = 0;
  engine::Subscription down =
      game::InputController::PointerDown.Add([&downs](engine::Vector2) { ++downs; });
  // A point with no overlay control; the tap has to get past the dimming image to the input
  // catcher underneath.
  engine::PointerInput::For(engine()).Tap(0, {540, 960});
  Frames(3);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(endCount, 0);
}

TEST_F(WeightSelectionTest, DimmingShowsOnlyWhenAsked) {
  Open(0, 100, false, false);
  EXPECT_FALSE(overlay->BackgroundBlacken()->gameObject().activeSelf());
  overlays->Close();
  // The same instance opens again, so the image hidden by the first opening has to be switched
  // back on.
  Open(0, 100, false, true);
  EXPECT_TRUE(overlay->BackgroundBlacken()->gameObject().activeSelf());
}

TEST_F(WeightSelectionTest, OverlayWithNoBarbellClosesItself) {
  // The bar is gone from here on, so the fixture's bar pointer must not be used in the rest of
  // this test.
  engine::Object::DestroyImmediate(&bar->gameObject());
  int opened = 0;
  engine::Subscription openedListener = overlay->Opened.Add([&opened] { ++opened; });
  engine::LogCapture logs;
  // Both ways of opening must end closed. The second look after half a second catches an opening
  // animation that would turn the overlay on late.
  for (bool animated : {true, false}) {
    SCOPED_TRACE(animated);
    Open(0, 100, animated);
    EXPECT_FALSE(overlay->gameObject().activeSelf());
    EXPECT_EQ(overlays->ActiveOverlayView(), nullptr);
    Seconds(0.5);
    EXPECT_FALSE(overlay->gameObject().activeSelf());
  }
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(endCount, 0);
  EXPECT_TRUE(logs.Contains("WeightSelectionOverlay: no barbell in the scene"));
}

TEST(WeightSelectionOverlayParamsTest, CarriesItsValues) {
  // Only the first flag is true, so mixing it up with either of the other two would show.
  const WeightSelectionOverlayParams params("WeightSelectionOverlay", 1.5f, 80, true, false, false);
  EXPECT_EQ(params.ContentType, "WeightSelectionOverlay");
  EXPECT_FLOAT_EQ(params.FatFitFactor, 1.5f);
  EXPECT_EQ(params.LevelWeight, 80);
  EXPECT_TRUE(params.IgnoreCloseButton);
  EXPECT_FALSE(params.ShowBackgroundImage);
  EXPECT_FALSE(params.AnimationEnabled);
}

}  // namespace
}  // namespace sc::test
