/*
 * Tests the key that toggles the static flag IsPlayerBarActive, using simulated key events and
 * frame steps. The flag outlives each test, so the fixture sets it to true both before and after.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "game/flow/CreativeController.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

class Creative : public sc::test::EngineTest {
 protected:
  Creative() {
    CreativeController::IsPlayerBarActive = true;
    engine::GameObject::Create("Creative").AddComponent<CreativeController>();
    Frames(1);
  }
  ~Creative() override { CreativeController::IsPlayerBarActive = true; }

  // The key is held for one frame and released for one, so a following Press() counts as a new
  // press.
  void Press(engine::KeyCode key) {
    input().KeyDown(key);
    Frames(1);
    input().KeyUp(key);
    Frames(1);
  }
  engine::PointerInput& input() { return engine::PointerInput::For(engine()); }
};

TEST_F(Creative, EachPressOfBFlipsThePlayerBarAndTwoRestoreIt) {
  Press(CreativeController::ToggleKey);
  EXPECT_FALSE(CreativeController::IsPlayerBarActive);
  Press(CreativeController::ToggleKey);
  EXPECT_TRUE(CreativeController::IsPlayerBarActive);
}

TEST_F(Creative, HoldingBFlipsOnceAndOtherKeysDoNothing) {
  input().KeyDown(CreativeController::ToggleKey);
  // The flag would end up true again if each of these 30 frames flipped it.
  Frames(30);
  EXPECT_FALSE(CreativeController::IsPlayerBarActive);
  input().KeyUp(CreativeController::ToggleKey);
  Frames(1);
  Press(engine::KeyCode::Space);
  Press(engine::KeyCode::Escape);
  EXPECT_FALSE(CreativeController::IsPlayerBarActive);
}

}  // namespace
}  // namespace game::test
