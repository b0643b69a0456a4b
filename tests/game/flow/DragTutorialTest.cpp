/*
 * Plays the drag tutorial through the fixture's controller and samples the hand image's position
 * after counted frames, 60 to the second. The tests follow the hand along its path, end the
 * tutorial by a drag and take a point out of the path. Positions are screen pixels, so each can be
 * worked out from the path length.
 */
#include "game/flow/DragTutorial.h"

#include <gtest/gtest.h>

#include "engine/tween/DOTween.h"
#include "tests/game/flow/TutorialFixture.h"

namespace sc::test {
namespace {

using engine::Vector3;
using game::InputController;
using game::TutorialType;

class DragTutorialTest : public TutorialFixture {
 protected:
  Vector3 Hand() { return drag->HandImage->transform().position(); }
};

void ExpectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-2);
  EXPECT_NEAR(actual.y, expected.y, 1e-2);
  EXPECT_NEAR(actual.z, expected.z, 1e-2);
}

// The path (540,960) -> (640,960) -> (640,1160) is 300 pixels long, run in 1 s at any speed.
TEST_F(DragTutorialTest, HandFollowsThePathInOneSecondWhateverTheSpeed) {
  for (float speed : {1.0f, 2.0f, 0.25f}) {
    SCOPED_TRACE(speed);
    // Moves the hand off the path, so the next check proves that Play itself puts it on the first
    // point.
    drag->HandImage->transform().SetPosition({0, 0, 0});
    controller->Play(TutorialType::Drag, nullptr, "Drag", speed);
    ExpectNear(Hand(), {540, 960, 0});
    Frames(10);
    ExpectNear(Hand(), {590, 960, 0});
    Frames(20);
    // 30 frames are half the loop, 150 pixels: 100 along the first leg and 50 up the second.
    ExpectNear(Hand(), {640, 1010, 0});
    Frames(15);
    ExpectNear(Hand(), {640, 1085, 0});
    Frames(15);  // one loop done: the next starts from the first point
    ExpectNear(Hand(), {540, 960, 0});
    Frames(10);
    ExpectNear(Hand(), {590, 960, 0});
    controller->StopActiveTutorial();
    Frames(1);
  }
}

TEST_F(DragTutorialTest, DragStartDismissesButATapDoesNot) {
  // Counted before Play, so the same number afterwards shows that the tutorial dropped its own
  // listener.
  const size_t listeners = InputController::DragBegin.count();
  controller->Play(TutorialType::Drag, countCompletion(), "", 1);
  Tap();
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(drag->gameObject().activeSelf());
  input().Down(0, Screen({0, 0}));
  Frames(1);
  input().Move(0, Screen({30, 0}));
  Frames(1);
  EXPECT_EQ(completed, 0);  // recognized; announced in the next frame
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(InputController::DragBegin.count(), listeners);
  EXPECT_FALSE(drag->gameObject().activeSelf());
  const Vector3 parked = Hand();
  Frames(30);
  ExpectNear(Hand(), parked);
}

TEST_F(DragTutorialTest, DestroyedPathPointsAreSkipped) {
  // Without the middle point the path is one straight line, (540,960) to (640,1160), with its half
  // at (590,1060).
  engine::Object::DestroyImmediate(&drag->pathTransforms()[1]->gameObject());
  controller->Play(TutorialType::Drag, nullptr, "", 1);
  Frames(30);
  ExpectNear(Hand(), {590, 1060, 0});
}

}  // namespace
}  // namespace sc::test
