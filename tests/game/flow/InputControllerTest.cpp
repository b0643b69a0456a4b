/*
 * Feeds finger events to the InputController on a full-screen catcher and compares the events it
 * raises, as lines of text, in order and with their values. Down, Move and Up queue one pointer
 * event, run one frame and return what that frame raised; Step does the same with no new input.
 * Calls such as Toggle and Reset raise their events at once, so those tests read the log directly.
 * The tests cover the drag threshold, the input modes, camera-relative directions, several fingers
 * and switching the controller off during a gesture.
 */
#include "game/flow/InputController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/camera/Camera.h"
#include "engine/input/Input.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "framework/runtime/CoroutineController.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::PointerInput;
using engine::Vector2;
using engine::Vector3;
using game::InputController;
using game::InputType;
using Log = std::vector<std::string>;

std::string Text(Vector2 v) {
  return fmt::format("{:g},{:g}", v.x, v.y);
}
std::string Text(Vector3 v) {
  // Rotations leave tiny residues (-0, 1e-7): round them away.
  auto round = [](float x) { return std::abs(x) < 1e-4f ? 0.0f : std::round(x * 1000) / 1000; };
  // Three decimals are kept: a push of 10 at 45 degrees gives 7.0710678 and prints as 7.071.
  return fmt::format("{:g},{:g},{:g}", round(v.x), round(v.y), round(v.z));
}

// A full-screen catcher carrying the controller, and a log of every event it raises.
class InputControllerTest : public EngineTest {
 protected:
  InputControllerTest() {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    catcher = &MakeImage("Catcher", canvas.transform(), {0, 0}, engine::Canvas::ScreenSize());
    // Fully transparent, yet it still takes presses, as the tests below show.
    catcher->SetColor(engine::Color(1, 1, 1, 0));
    controller = &catcher->gameObject().AddComponent<InputController>();
    Listen();
    Frames(1);  // Start: the controller takes the screen size
  }
  // Some tests change the screen's dpi, which is shared state; without the reset it would carry
  // over into the next test.
  ~InputControllerTest() override { engine::Screen::Reset(); }

  // Turns each event into one line of its name and arguments. A test can then check order, values
  // and the absence of other events in a single comparison.
  void Listen() {
    subs.push_back(InputController::Pressed.Add(
        [this](bool on) { log.push_back(on ? "Pressed(true)" : "Pressed(false)"); }));
    subs.push_back(InputController::PointerDown.Add(
        [this](Vector2 at) { log.push_back("PointerDown(" + Text(at) + ")"); }));
    subs.push_back(InputController::PointerUp.Add([this] { log.push_back("PointerUp"); }));
    subs.push_back(InputController::DragBegin.Add(
        [this](Vector3 at) { log.push_back("DragBegin(" + Text(at) + ")"); }));
    subs.push_back(InputController::Dragging.Add([this](Vector2 at, Vector2 delta) {
      log.push_back("Dragging(" + Text(at) + "|" + Text(delta) + ")");
    }));
    subs.push_back(InputController::ScaledDragging.Add(
        [this](Vector3 at) { log.push_back("ScaledDragging(" + Text(at) + ")"); }));
    subs.push_back(InputController::DragInProgress.Add([this](Vector3 world, Vector3 input) {
      log.push_back("DragInProgress(" + Text(world) + "|" + Text(input) + ")");
    }));
    subs.push_back(InputController::DragEnd.Add([this](const engine::PointerEventData& e) {
      log.push_back("DragEnd(" + Text(e.position) + ")");
    }));
  }

  // Runs the frame that handles what was fed, and returns (and forgets) what it raised.
  Log Step() {
    // Drops what direct calls have raised since the last step, so the result belongs to this frame
    // alone.
    log.clear();
    Frames(1);
    Log raised = log;
    log.clear();
    return raised;
  }
  Log Down(Vector2 at, int finger = 0) {
    input().Down(finger, at);
    return Step();
  }
  Log Move(Vector2 to, int finger = 0) {
    input().Move(finger, to);
    return Step();
  }
  Log Up(Vector2 at, int finger = 0) {
    input().Up(finger, at);
    return Step();
  }
  PointerInput& input() { return PointerInput::For(engine()); }

  engine::Image* catcher = nullptr;
  InputController* controller = nullptr;
  Log log;
  // Declared after `log` and so destroyed before it: the handlers, which write to the log, are
  // gone first.
  std::vector<engine::Subscription> subs;
};

const Vector2 kCentre{540, 960};

TEST_F(InputControllerTest, TapRaisesPressAndReleaseOnly) {
  EXPECT_EQ(Down(kCentre), (Log{"PointerDown(540,960)", "Pressed(true)"}));
  EXPECT_TRUE(InputController::IsPressed());
  // A finger that never moved ends without a DragEnd.
  EXPECT_EQ(Up(kCentre), (Log{"PointerUp", "Pressed(false)"}));
  EXPECT_FALSE(InputController::IsPressed());
  EXPECT_EQ(Step(), Log{});
  EXPECT_TRUE(controller->Idle());
}

TEST_F(InputControllerTest, DragThresholdIsDpiTimesInitialThreshold) {
  EXPECT_FLOAT_EQ(InputController::DragThresholdPixels(), 420 * 0.005f);  // the reference phone
  // The new dpi counts at once, 400 * 0.005 = 2, although the controller has already started.
  engine::Screen::SetDpi(400);
  EXPECT_FLOAT_EQ(InputController::DragThresholdPixels(), 2);
}

// On a 400 dpi screen a drag needs more than 2 pixels: exactly 2 is still jitter.
TEST_F(InputControllerTest, JoystickIgnoresMovesUpToTheThreshold) {
  engine::Screen::SetDpi(400);
  const float threshold = InputController::DragThresholdPixels();
  struct Case {
    Vector2 offset;
    bool recognized;
  };
  // The length of the offset decides, not its single axes: {1.4, 1.4} and {1.5, 1.5} both stay
  // under 2 on each axis, but only the second is longer than 2. The nextafter case is the smallest
  // step above the threshold.
  const Case cases[] = {
      {{1, 0}, false},         {{2, 0}, false},
      {{0, -2}, false},        {{1.4f, 1.4f}, false},  // 1.98 pixels
      {{threshold, 0}, false}, {{std::nextafter(threshold, 10.0f), 0}, true},
      {{1.5f, 1.5f}, true},  // 2.12 pixels
      {{3, 0}, true},          {{0, -3}, true},
  };
  const Vector2 press{0, 960};  // x from 0 keeps the offsets exact
  for (const Case& c : cases) {
    SCOPED_TRACE(Text(c.offset));
    Down(press);
    const Log moved = Move(press + c.offset);
    EXPECT_EQ(!moved.empty(), c.recognized) << ::testing::PrintToString(moved);
    // Gives a recognized drag the frame in which its begin is announced, so that the release is
    // tested on its own.
    Step();
    const Log ended = Up(press + c.offset);
    // DragEnd closes a gesture that moved, even when the move was too short to be recognized as a
    // drag.
    EXPECT_EQ(ended.back(), "DragEnd(" + Text(press + c.offset) + ")");
  }
}

TEST_F(InputControllerTest, JoystickDragBeginsInTheFrameAfterTheThresholdIsPassed) {
  Down(kCentre);
  EXPECT_EQ(Move({543, 960}), (Log{"Dragging(543,960|3,0)", "DragInProgress(3,0,0|3,0,0)"}));
  EXPECT_TRUE(controller->Idle());  // recognized, not yet announced
  EXPECT_EQ(Step(), Log{"DragBegin(540,960,0)"});
  EXPECT_FALSE(controller->Idle());
  // The first pair is counted from the last position, (0,5), the second from the press, (3,5).
  // With no camera in the scene the push is not turned: screen y simply becomes world z.
  EXPECT_EQ(Move({543, 965}), (Log{"Dragging(543,965|0,5)", "DragInProgress(3,0,5|3,5,0)"}));
  EXPECT_EQ(Step(), Log{});  // a finger that stays still raises nothing
  EXPECT_EQ(Up({543, 965}), (Log{"PointerUp", "Pressed(false)", "DragEnd(543,965)"}));
  EXPECT_TRUE(controller->Idle());
}

TEST_F(InputControllerTest, JoystickJitterRaisesNothingThenEveryUpdateCounts) {
  Down(kCentre);
  // 1 pixel is below the threshold of 2.1, so nothing is raised, but the wait for the drag begins
  // here.
  EXPECT_EQ(Move({541, 960}), Log{});
  EXPECT_EQ(Step(), Log{});
  // The wait was already checking each frame, so the begin follows the first update at once.
  EXPECT_EQ(Move({543, 960}),
            (Log{"Dragging(543,960|2,0)", "DragInProgress(3,0,0|3,0,0)", "DragBegin(540,960,0)"}));
  // Back inside the threshold the drag stays recognized.
  EXPECT_EQ(Move({541, 960}), (Log{"Dragging(541,960|-2,0)", "DragInProgress(1,0,0|1,0,0)"}));
}

TEST_F(InputControllerTest, ScreenSpaceDragsAtOnceAndBeginsAtTheThreshold) {
  controller->InputType = InputType::ScreenSpace;
  Down(kCentre);
  // This mode reports updates without waiting for the threshold; DragBegin alone still waits for
  // it.
  EXPECT_EQ(Move({541, 961}), (Log{"Dragging(541,961|1,1)", "DragInProgress(1,0,1|1,1,0)"}));
  EXPECT_EQ(Step(), Log{});
  EXPECT_EQ(Step(), Log{});
  // The step is measured from (541,961), giving (-101,199), and the offset from the press at
  // (540,960), giving (-100,200).
  EXPECT_EQ(Move({440, 1160}),
            (Log{"Dragging(440,1160|-101,199)", "DragInProgress(-100,0,200|-100,200,0)",
                 "DragBegin(540,960,0)"}));
}

TEST_F(InputControllerTest, ScaledScreenSpaceRaisesOnlyTheScaledPosition) {
  controller->InputType = InputType::ScaledScreenSpace;
  Down(kCentre);
  EXPECT_EQ(Move({1080, 1920}), Log{"ScaledDragging(1,1,0)"});
  // The start of the gesture is announced as in every mode; the updates stay scaled only.
  EXPECT_EQ(Step(), Log{"DragBegin(540,960,0)"});
  // The position is divided by the screen size: 270 / 1080 and 480 / 1920 are both 0.25.
  EXPECT_EQ(Move({270, 480}), Log{"ScaledDragging(0.25,0.25,0)"});
  EXPECT_EQ(Move({0, 0}), Log{"ScaledDragging(0,0,0)"});
  EXPECT_EQ(Up({0, 0}), (Log{"PointerUp", "Pressed(false)", "DragEnd(0,0)"}));
}

TEST_F(InputControllerTest, ScaledDraggingIsRaisedWhileInactive) {
  controller->InputType = InputType::ScaledScreenSpace;
  Down(kCentre);
  controller->Toggle(false);
  // The scaled update passes even when the controller is off, unlike the updates of the other
  // modes.
  EXPECT_EQ(Move({1080, 0}), Log{"ScaledDragging(1,0,0)"});
  EXPECT_EQ(Step(), Log{});  // the drag start is kept, not announced
}

// The joystick pushes in camera-relative directions on the ground plane.
TEST_F(InputControllerTest, WorldDirectionFollowsTheCameraYaw) {
  struct Case {
    float yaw;
    Vector2 push;
    const char* world;
  };
  // At yaw 90 the camera's right is world -z and its forward is world +x, so {10, 10} becomes
  // 10,0,-10. At yaw 45 a forward push of 10 splits into 7.071 on both axes.
  const Case cases[] = {
      {0, {10, 0}, "10,0,0"},   {90, {10, 0}, "0,0,-10"},   {180, {10, 0}, "-10,0,0"},
      {270, {10, 0}, "0,0,10"}, {90, {0, 10}, "10,0,0"},    {45, {0, 10}, "7.071,0,7.071"},
      {-90, {10, 0}, "0,0,10"}, {90, {10, 10}, "10,0,-10"},
  };
  engine::GameObject& camera = engine::GameObject::Create("Main Camera");
  camera.SetTag("MainCamera");
  camera.AddComponent<engine::Camera>();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.yaw << " " << Text(c.push));
    camera.transform().SetEulerAngles({30, c.yaw, 0});  // pitch does not tilt the ground plane
    Down(kCentre);
    const Log moved = Move(kCentre + c.push);
    ASSERT_EQ(moved.size(), 2u);
    // The second half of the line is the push as the finger made it, not turned by the camera.
    EXPECT_EQ(moved[1], fmt::format("DragInProgress({}|{},0)", c.world, Text(c.push)));
    // Ends the gesture, so the next yaw starts from a fresh press.
    Up(kCentre + c.push);
  }
}

TEST_F(InputControllerTest, ReleaseBeforeTheThresholdStopsTheWait) {
  Down(kCentre);
  Move({541, 960});
  // The wait is a coroutine known by its name; the release has to stop it, or a DragBegin could
  // follow the end of the gesture.
  EXPECT_TRUE(framework::CoroutineController::IsCoroutineRunning("WaitForJoystick"));
  EXPECT_EQ(Up({541, 960}), (Log{"PointerUp", "Pressed(false)", "DragEnd(541,960)"}));
  EXPECT_FALSE(framework::CoroutineController::IsCoroutineRunning("WaitForJoystick"));
  EXPECT_EQ(Step(), Log{});
  EXPECT_EQ(Step(), Log{});
}

TEST_F(InputControllerTest, WithMultiTouchOffASecondFingerRaisesNothing) {
  engine::Input::SetMultiTouchEnabled(false);
  Down(kCentre);
  EXPECT_EQ(Down({100, 100}, 1), Log{});
  EXPECT_EQ(Move({200, 100}, 1), Log{});
  EXPECT_EQ(Up({200, 100}, 1), Log{});
  EXPECT_TRUE(InputController::IsPressed());
  // The first finger still owns the gesture and ends it as a plain tap; the other finger's moves
  // count for nothing.
  EXPECT_EQ(Up(kCentre), (Log{"PointerUp", "Pressed(false)"}));
}

// Multi-touch is the game's choice; even with it on, one finger owns the gesture.
TEST_F(InputControllerTest, WithMultiTouchOnOnlyTheFirstFingerCounts) {
  engine::Input::SetMultiTouchEnabled(true);
  Down(kCentre);
  EXPECT_EQ(Down({100, 100}, 1), Log{});
  EXPECT_EQ(Move({200, 100}, 1), Log{});
  EXPECT_EQ(Up(kCentre), (Log{"PointerUp", "Pressed(false)"}));
  // The second finger does not inherit the gesture when the first one lifts; it must be pressed
  // anew to count.
  EXPECT_EQ(Move({300, 100}, 1), Log{});
  EXPECT_EQ(Up({300, 100}, 1), Log{});  // its press was never reported: neither is its release
  EXPECT_FALSE(InputController::IsPressed());
  EXPECT_EQ(Down({100, 100}, 1), (Log{"PointerDown(100,100)", "Pressed(true)"}));
}

TEST_F(InputControllerTest, InactiveControllerOnlyReportsPresses) {
  controller->Toggle(false);
  EXPECT_FALSE(catcher->enabled());
  EXPECT_EQ(Down(kCentre), Log{});  // the catcher is hidden: the press reaches nothing
  Up(kCentre);
  controller->Toggle(true);
  EXPECT_TRUE(catcher->enabled());
  Down(kCentre);
  // Switched off with the finger already down, so the controller still gets this finger's events
  // and has to hold them back itself.
  controller->Toggle(false);
  EXPECT_EQ(Move({560, 960}), Log{});
  EXPECT_EQ(Step(), Log{});
  // The pressed state must not stay stuck, so its end is reported; PointerUp and DragEnd are held
  // back.
  EXPECT_EQ(Up({560, 960}), Log{"Pressed(false)"});
}

TEST_F(InputControllerTest, ResetReleasesAndDeactivates) {
  Down(kCentre);
  log.clear();
  controller->Reset();
  // Raised inside Reset itself, without a frame in between.
  EXPECT_EQ(log, Log{"Pressed(false)"});
  EXPECT_FALSE(InputController::IsPressed());
  EXPECT_FALSE(controller->active());
  EXPECT_EQ(Move({560, 960}), Log{});
}

// Switching on while a drag is under way replays its start and announces it again.
TEST_F(InputControllerTest, ToggleOnDuringADragReplaysItsBegin) {
  Down(kCentre);
  Move({543, 960});
  EXPECT_EQ(Step(), Log{"DragBegin(540,960,0)"});
  controller->Toggle(false);
  // Not raised, but still tracked: later steps are measured from 560.
  EXPECT_EQ(Move({560, 960}), Log{});
  log.clear();
  controller->Toggle(true);
  // The replay repeats the first recognized update, at 543, and not the finger's present place at
  // 560.
  EXPECT_EQ(log, (Log{"Dragging(543,960|3,0)", "DragInProgress(3,0,0|3,0,0)"}));
  // DragBegin comes before the update this time. The step is 570 - 560 = 10, while the offset from
  // the press is 30.
  EXPECT_EQ(Move({570, 960}), (Log{"DragBegin(540,960,0)", "Dragging(570,960|10,0)",
                                   "DragInProgress(30,0,0|30,0,0)"}));
  EXPECT_EQ(Move({580, 960}), (Log{"Dragging(580,960|10,0)", "DragInProgress(40,0,0|40,0,0)"}));
}

// A drag recognized while inactive is announced at the first update after switching on.
TEST_F(InputControllerTest, DragStartedWhileInactiveIsAnnouncedLater) {
  Down(kCentre);
  controller->Toggle(false);
  EXPECT_EQ(Move({550, 960}), Log{});
  // The begin stays pending instead of being lost, and the controller already counts as busy.
  EXPECT_EQ(Step(), Log{});
  EXPECT_FALSE(controller->Idle());
  log.clear();
  controller->Toggle(true);
  EXPECT_EQ(log, Log{});  // no recognized start to replay
  // The step is counted from the unreported 550, giving 5, and the offset from the press, giving
  // 15.
  EXPECT_EQ(Move({555, 960}), (Log{"DragBegin(540,960,0)", "Dragging(555,960|5,0)",
                                   "DragInProgress(15,0,0|15,0,0)"}));
  EXPECT_EQ(Up({555, 960}), (Log{"PointerUp", "Pressed(false)", "DragEnd(555,960)"}));
}

TEST_F(InputControllerTest, ToggleOnWithoutAFingerReplaysNothing) {
  Down(kCentre);
  Move({543, 960});
  Step();
  Up({543, 960});
  // The gesture is over and its recorded start with it, so switching on again finds nothing to
  // replay.
  controller->Toggle(false);
  log.clear();
  controller->Toggle(true);
  EXPECT_EQ(log, Log{});
  Down(kCentre);
  EXPECT_EQ(Move({543, 960}), (Log{"Dragging(543,960|3,0)", "DragInProgress(3,0,0|3,0,0)"}));
  EXPECT_EQ(Step(), Log{"DragBegin(540,960,0)"});  // once: no stale marker
}

TEST_F(InputControllerTest, DisablingTheControllerReleasesItsFinger) {
  Down(kCentre);
  log.clear();
  controller->SetEnabled(false);
  EXPECT_EQ(log, Log{"Pressed(false)"});
  EXPECT_FALSE(InputController::IsPressed());
  controller->SetEnabled(true);
  // The finger was let go when the controller was disabled, so its real release must not be
  // reported a second time.
  EXPECT_EQ(Up(kCentre), Log{});
}

TEST_F(InputControllerTest, IsTheSceneSingleton) {
  EXPECT_EQ(InputController::Instance(), controller);
}

}  // namespace
}  // namespace sc::test
