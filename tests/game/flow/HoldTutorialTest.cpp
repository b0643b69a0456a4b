/*
 * Plays the hold tutorial and samples the scales of the hand and the ring after counted frames, 60
 * to the second. The tests check the looped animation, the effect of the speed factor, dismissal
 * by a touch and a clean second start.
 */
#include "game/flow/HoldTutorial.h"

#include <gtest/gtest.h>

#include "engine/tween/DOTween.h"
#include "tests/game/flow/TutorialFixture.h"

namespace sc::test {
namespace {

using engine::Vector3;
using game::InputController;
using game::TutorialType;

class HoldTutorialTest : public TutorialFixture {
 protected:
  float Ring() { return hold->holdPoint->transform().localScale().x; }
  float Hand() { return HandScale(*hold).x; }
};

// Frame 27 is 0.45 s, half of the hand's first step, hence 0.95. Frame 81 is 1.35 s, halfway
// through the ring's growth, hence 1.25. The loop lasts 2.9 s, so frame 201 repeats frame 27.
TEST_F(HoldTutorialTest, HandPressesTheRingInALoop) {
  controller->Play(TutorialType::Hold, nullptr, "Hold to Eat & Release to Drink", 1);
  EXPECT_EQ(hold->Text->text(), "Hold to Eat & Release to Drink");
  struct Point {
    int frame;  // since Play
    float hand;
    float ring;
  };
  // hand 1 -> 0.9 (0.9 s); ring 1 -> 1.5 (0.9 s); 0.5 s pause; both back to 1 (0.6 s); again.
  const Point points[] = {
      {27, 0.95f, 1.0f}, {54, 0.9f, 1.0f},    {81, 0.9f, 1.25f}, {108, 0.9f, 1.5f},
      {138, 0.9f, 1.5f}, {156, 0.95f, 1.25f}, {174, 1.0f, 1.0f}, {201, 0.95f, 1.0f},
      {228, 0.9f, 1.0f}, {282, 0.9f, 1.5f},
  };
  int at = 0;
  for (const Point& p : points) {
    SCOPED_TRACE(p.frame);
    // The table counts from Play but Frames counts from now, so only the difference is run.
    Frames(p.frame - at);
    at = p.frame;
    EXPECT_NEAR(Hand(), p.hand, 1e-4);
    EXPECT_NEAR(Ring(), p.ring, 1e-4);
  }
}

TEST_F(HoldTutorialTest, SpeedMultiplierShortensTheSteps) {
  // At double speed the loop ends after 27 + 27 + 30 + 18 = 102 frames, not 174.
  controller->Play(TutorialType::Hold, nullptr, "", 2);
  Frames(27);  // 0.45 s: the hand's first step is over
  EXPECT_NEAR(Hand(), 0.9f, 1e-4);
  Frames(27);
  EXPECT_NEAR(Ring(), 1.5f, 1e-4);
  Frames(30 + 18);  // the 0.5 s pause does not scale; then 0.3 s back
  EXPECT_NEAR(Hand(), 1.0f, 1e-4);
  EXPECT_NEAR(Ring(), 1.0f, 1e-4);
}

TEST_F(HoldTutorialTest, TouchDismissesAndStopsTheWholeLoop) {
  const size_t listeners = InputController::PointerDown.count();
  controller->Play(TutorialType::Hold, countCompletion(), "Hold to Eat & Release to Drink", 1);
  // 1.5 s in, the hand is down and the ring is still growing, so both have something to stop.
  Frames(90);
  input().Down(0, Screen({0, 0}));
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(InputController::PointerDown.count(), listeners);
  EXPECT_FALSE(hold->gameObject().activeSelf());
  // The hand goes back to full size on dismissal; the ring just has to stay where it stopped.
  EXPECT_FLOAT_EQ(Hand(), 1.0f);
  const float ring = Ring();
  Frames(120);
  EXPECT_FLOAT_EQ(Ring(), ring);
  // No tween may live on behind the hidden tutorial.
  EXPECT_EQ(engine::DOTween::TotalActiveTweens(), 0);
}

TEST_F(HoldTutorialTest, ReplayStartsTheRingFromItsInitialScale) {
  controller->Play(TutorialType::Hold, nullptr, "", 1);
  Frames(81);  // the ring half grown
  controller->StopActiveTutorial();
  Frames(1);
  controller->Play(TutorialType::Hold, nullptr, "", 1);
  // Read before any frame runs: Play itself must undo the 1.25 left by the stopped loop.
  EXPECT_FLOAT_EQ(Ring(), 1.0f);
  Frames(108);
  EXPECT_NEAR(Ring(), 1.5f, 1e-4);
}

}  // namespace
}  // namespace sc::test
