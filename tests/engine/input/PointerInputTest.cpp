/*
 * Queues pointer and key events on PointerInput, steps engine frames, then polls the results
 * through the static Input calls. Events become visible only once a frame's input phase has run,
 * so a test must queue first, call Frames, and then check. One finger or key changes state at most
 * once per frame, so a quick press and release is spread over two frames. Input answers for the
 * current engine, and the last test checks its answers when there is none.
 */
#include "engine/input/PointerInput.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/input/Input.h"
#include "engine/log/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Input;
using engine::KeyCode;
using engine::PointerInput;
using engine::Touch;
using engine::TouchPhase;
using engine::Vector2;

class PointerInputTest : public EngineTest {
 protected:
  static TouchPhase Phase(int index) { return Input::GetTouch(index).phase; }
  // The base class is constructed before this initialiser runs, so engine() can be used here.
  // GoogleTest builds a new fixture for every test, so the reference is bound afresh each time.
  PointerInput& input = PointerInput::For(engine());
};

TEST_F(PointerInputTest, OnePerEngineMadeOnFirstUse) {
  EXPECT_EQ(&PointerInput::For(engine()), &input);
  EXPECT_EQ(&PointerInput::current(), &input);
  EXPECT_EQ(engine::EventSystem::current(), &input.eventSystem());
  // Changes the outer engine's switch from its default, so the checks after the block can tell
  // whether the setting belongs to one engine or is shared.
  input.SetMultiTouchEnabled(false);
  {
    // The newest engine is the current one while it lives. When the block ends, the outer engine
    // is current again, with its switch still off and no touches.
    engine::Engine other;
    PointerInput& second = PointerInput::current();
    EXPECT_NE(&second, &input);
    EXPECT_TRUE(second.multiTouchEnabled());  // a fresh engine starts with defaults
    second.Down(0, {1, 1});
    other.loop().Step();
    EXPECT_EQ(Input::touchCount(), 1);
  }
  EXPECT_EQ(&PointerInput::current(), &input);
  EXPECT_FALSE(Input::multiTouchEnabled());
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PointerInputTest, TouchPhasesAcrossFrames) {
  input.Down(3, {100, 200});
  EXPECT_EQ(Input::touchCount(), 0);  // nothing before the frame's input phase
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  Touch touch = Input::GetTouch(0);
  EXPECT_EQ(touch.fingerId, 3);
  EXPECT_EQ(touch.phase, TouchPhase::Began);
  EXPECT_EQ(touch.position, Vector2(100, 200));
  Frames(1);
  EXPECT_EQ(Phase(0), TouchPhase::Stationary);
  // Both moves fall into one frame and merge. The delta runs from the last frame's (100, 200) to
  // (115, 190), giving (15, -10), while rawPosition stays where the finger went down.
  input.Move(3, {110, 200});
  input.Move(3, {115, 190});
  Frames(1);
  touch = Input::GetTouch(0);
  EXPECT_EQ(touch.phase, TouchPhase::Moved);
  EXPECT_EQ(touch.deltaPosition, Vector2(15, -10));
  EXPECT_EQ(touch.rawPosition, Vector2(100, 200));
  input.Move(3, {115, 190});  // no change: still stationary
  Frames(1);
  EXPECT_EQ(Phase(0), TouchPhase::Stationary);
  // A lifted touch is still listed for one frame as Ended, at the position of the up, and is gone
  // in the next.
  input.Up(3, {120, 190});
  Frames(1);
  EXPECT_EQ(Phase(0), TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(120, 190));
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PointerInputTest, OneFingerChangesPhaseOncePerFrame) {
  // The first frame takes finger 0's down and stops at its up, because that finger has already
  // changed. The queue keeps its order, so finger 1's down cannot overtake the waiting up, and
  // both are handled in the second frame.
  input.Tap(0, {10, 10});
  input.Down(1, {20, 20});  // queued after the tap's up: waits with it
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Phase(0), TouchPhase::Began);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Phase(0), TouchPhase::Ended);
  EXPECT_EQ(Phase(1), TouchPhase::Began);
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(input.queuedCount(), 0u);
}

TEST_F(PointerInputTest, RepeatedAndUnmatchedEventsAreIgnored) {
  input.Up(0, {1, 1});
  input.Move(2, {1, 1});
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
  input.Down(0, {1, 1});
  Frames(1);
  input.Down(0, {5, 5});  // already down
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(1, 1));
  // Stationary rather than Began shows that the repeated down did not restart the touch.
  EXPECT_EQ(Phase(0), TouchPhase::Stationary);
}

TEST_F(PointerInputTest, CancelledTouchEndsCancelled) {
  input.Down(0, {1, 1});
  Frames(1);
  input.Cancel(0);
  Frames(1);
  EXPECT_EQ(Phase(0), TouchPhase::Canceled);
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(PointerInputTest, MultiTouchSwitch) {
  EXPECT_TRUE(Input::multiTouchEnabled());
  input.Down(0, {1, 1});
  input.Down(1, {2, 2});
  Frames(1);
  EXPECT_EQ(Input::touchCount(), 2);
  input.Up(0, {1, 1});
  input.Up(1, {2, 2});
  // The first frame reports both fingers as Ended and the second removes them, so the part below
  // starts with no touches.
  Frames(2);

  Input::SetMultiTouchEnabled(false);
  EXPECT_FALSE(Input::multiTouchEnabled());
  input.Down(0, {1, 1});
  input.Down(1, {2, 2});  // a second finger: ignored while multi-touch is off
  Frames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  input.Up(0, {1, 1});
  input.Move(1, {3, 3});  // the ignored finger stays ignored after the first one lifts
  Frames(2);
  EXPECT_EQ(Input::touchCount(), 0);
  // The up closes the ignored touch. The down after it is accepted although multi-touch is still
  // off, because no other finger is down by then.
  input.Up(1, {3, 3});
  input.Down(1, {4, 4});  // a new touch of that finger counts again
  Frames(2);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(4, 4));
}

TEST_F(PointerInputTest, MouseButtonFollowsThePrimaryFinger) {
  input.Down(0, {10, 20});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(10, 20, 0));
  input.Down(1, {500, 500});  // a second finger does not move the mouse
  input.Move(0, {15, 25});
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(15, 25, 0));
  input.Up(1, {500, 500});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // The release shows for one frame only, and in that frame GetMouseButton is already false. The
  // position of the up, (16, 26), then stays as the mouse position.
  input.Up(0, {16, 26});
  Frames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  Frames(1);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(16, 26, 0));
  input.Move(0, {30, 40});  // hovering
  Frames(1);
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(30, 40, 0));
  EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(PointerInputTest, KeysGoDownAndUpInSeparateFrames) {
  // Both events are queued before one frame, so the release has to wait: the first frame reports
  // down and held, the second reports up.
  input.KeyDown(KeyCode::Escape);
  input.KeyUp(KeyCode::Escape);
  Frames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Return));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
  Frames(1);
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Escape));

  input.KeyDown(KeyCode::Space);
  // Lets the frame of the first press pass, so a true GetKeyDown further on could only come from
  // the repeated event.
  Frames(3);
  input.KeyDown(KeyCode::Space);  // auto-repeat while held: not a new press
  Frames(1);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
}

TEST_F(PointerInputTest, UpdateSeesTheFramesInput) {
  // Input runs before Update: a behaviour polling in Update sees the touch in its first frame.
  struct Poller : engine::MonoBehaviour {
    std::vector<std::string> seen;
    void Update() override {
      seen.push_back(std::to_string(Input::touchCount()) +
                     (Input::GetKeyDown(KeyCode::Escape) ? " back" : ""));
    }
  };
  Poller& poller = engine::GameObject::Create("Poller").AddComponent<Poller>();
  Frames(1);
  input.Down(0, {1, 1});
  input.KeyDown(KeyCode::Escape);
  Frames(1);
  input.Up(0, {1, 1});
  Frames(2);
  // The third entry is "1" because the lifted touch still counts during its Ended frame. Escape is
  // never released here, yet " back" appears once, since GetKeyDown holds only in the frame of the
  // press.
  EXPECT_EQ(poller.seen, (std::vector<std::string>{"0", "1 back", "1", "0"}));
}

TEST_F(PointerInputTest, TouchIndexOutOfRangeIsLogged) {
  engine::LogCapture log;
  const Touch touch = Input::GetTouch(0);
  // The returned touch has fingerId 0, which is also a valid finger, so callers must check
  // touchCount rather than the result.
  EXPECT_EQ(touch.fingerId, 0);
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            std::vector<std::string>{"Input: touch index 0 out of range (0 touches)"});
}

TEST(InputWithoutEngineTest, ReadsAsNothingPressed) {
  // Uses no fixture, so no engine should exist. A leftover one would make the checks below
  // meaningless, hence the assert.
  ASSERT_EQ(engine::Engine::currentOrNull(), nullptr);
  EXPECT_EQ(PointerInput::currentOrNull(), nullptr);
  EXPECT_EQ(engine::EventSystem::current(), nullptr);
  EXPECT_EQ(Input::touchCount(), 0);
  // Without an engine the setter has no effect, and the switch keeps reading as true.
  Input::SetMultiTouchEnabled(false);
  EXPECT_TRUE(Input::multiTouchEnabled());
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Input::mousePosition(), engine::Vector3(0, 0, 0));
}

}  // namespace
}  // namespace sc::test
