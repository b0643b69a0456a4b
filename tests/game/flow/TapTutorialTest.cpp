/*
 * Plays the tap hint through the controller and checks what a player would see: label, pulsing
 * hand and dismissal. PointerDown is a static event shared with other listeners, so the tests
 * compare its count with a baseline instead of a fixed number. A dismissal drops the hint's
 * listener at once, but hiding it and running the completion callback take one more frame.
 */
#include "game/flow/TapTutorial.h"

#include <gtest/gtest.h>

#include "engine/log/LogCapture.h"
#include "engine/tween/DOTween.h"
#include "tests/game/flow/TutorialFixture.h"

namespace sc::test {
namespace {

using engine::Vector3;
using game::InputController;
using game::TutorialType;

class TapTutorialTest : public TutorialFixture {};

TEST_F(TapTutorialTest, PlayShowsTheHintWithItsText) {
  controller->Play(TutorialType::Tap, nullptr, "Tap to Dunk", 1);
  EXPECT_TRUE(tap->gameObject().activeSelf());
  EXPECT_EQ(tap->Text->text(), "Tap to Dunk");
  EXPECT_EQ(controller->activeTutorial(), tap);
  EXPECT_FALSE(tap->IsClicked);
  EXPECT_FLOAT_EQ(tap->SpeedMultiplier, 1);
}

// The hand pulses to 0.8 of its scale and back, 0.6 s each way at speed 1.
TEST_F(TapTutorialTest, HandPulsesAtTheSpeedMultiplier) {
  struct Case {
    float speed;
    int frames;
    float scale;
  };
  // At 60 frames a second one 0.6 s leg is 36 frames, so speed 1 is half way down at 18, lowest at
  // 36 and back at 72. Speed 2 halves those counts, and speed 0.5 needs 72 frames per leg, which
  // puts frame 36 at 0.9.
  const Case cases[] = {
      {1, 18, 0.9f}, {1, 36, 0.8f}, {1, 54, 0.9f}, {1, 72, 1.0f},
      {2, 9, 0.9f},  {2, 18, 0.8f}, {2, 36, 1.0f}, {0.5f, 36, 0.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.speed << " x " << c.frames);
    tap->HandImage->transform().SetLocalScale({0.5f, 0.5f, 0.5f});  // reset by Play
    controller->Play(TutorialType::Tap, nullptr, "Tap to Lift", c.speed);
    Frames(c.frames);
    const Vector3 scale = HandScale(*tap);
    EXPECT_NEAR(scale.x, c.scale, 1e-4);
    EXPECT_NEAR(scale.y, c.scale, 1e-4);
    EXPECT_NEAR(scale.z, c.scale, 1e-4);
    controller->StopActiveTutorial();
    // The controller refuses a new Play until the dismissed hint is cleared, which takes this
    // frame.
    Frames(1);
  }
}

TEST_F(TapTutorialTest, FirstTapDismissesTheHintOnce) {
  const size_t listeners = InputController::PointerDown.count();
  controller->Play(TutorialType::Tap, countCompletion(), "Tap to Lift", 1);
  EXPECT_EQ(InputController::PointerDown.count(), listeners + 1);
  Frames(20);
  input().Down(0, Screen({0, 0}));  // on the hand itself: the hint lets it through
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(InputController::PointerDown.count(), listeners);
  EXPECT_FALSE(tap->gameObject().activeSelf());
  EXPECT_EQ(HandScale(*tap), Vector3(1, 1, 1));
  EXPECT_FALSE(engine::DOTween::IsTweening(&tap->HandImage->transform()));
  EXPECT_EQ(controller->activeTutorial(), nullptr);
  // Ends the first touch so that the Tap below is a new press, which must not complete the hint
  // again.
  input().Up(0, Screen({0, 0}));
  Frames(1);
  Tap();
  Frames(10);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(HandScale(*tap), Vector3(1, 1, 1));
}

// The slam dunk stops the hint from its own tap handler: one dismissal, both listeners done.
TEST_F(TapTutorialTest, TapThatAlsoStopsTheHintDismissesItOnce) {
  // Listeners run in either order relative to the hint's own, so both orders of subscribing are
  // tried.
  for (bool gameListensFirst : {true, false}) {
    SCOPED_TRACE(gameListensFirst);
    const size_t listeners = InputController::PointerDown.count();
    int gameTaps = 0;
    engine::Subscription gameTap;
    auto listen = [&] {
      gameTap = InputController::PointerDown.Add([&](engine::Vector2) {
        ++gameTaps;
        controller->StopActiveTutorial();
      });
    };
    completed = 0;
    if (gameListensFirst)
      listen();
    controller->Play(TutorialType::Tap, countCompletion(), "Tap to Dunk", 1);
    if (!gameListensFirst)
      listen();
    // Capture starts after Play, so a warning from stopping a hint that is no longer active would
    // show up here.
    engine::LogCapture logs;
    Tap();
    EXPECT_EQ(gameTaps, 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(InputController::PointerDown.count(), listeners + 1);  // only the game's
    EXPECT_TRUE(logs.lines().empty()) << ::testing::PrintToString(logs.Texts());
    EXPECT_FALSE(tap->gameObject().activeSelf());
  }
}

TEST_F(TapTutorialTest, StoppedHintNoLongerListensForTaps) {
  const size_t listeners = InputController::PointerDown.count();
  controller->Play(TutorialType::Tap, countCompletion(), "Tap to Lift", 1);
  controller->StopActiveTutorial();
  // Checked before any frame runs: stopping unsubscribes immediately, while the callback waits for
  // the next frame.
  EXPECT_EQ(InputController::PointerDown.count(), listeners);
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(tap->gameObject().activeSelf());
}

}  // namespace
}  // namespace sc::test
