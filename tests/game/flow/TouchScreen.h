#pragma once
// TouchScreen: a full-screen catcher carrying an InputController, fed through the engine's
// pointer queue as a finger (or the autoplay bot) would feed it.
#include "engine/core/Engine.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/flow/InputController.h"
#include "tests/engine/ui/UiTestKit.h"

namespace sc::test {

class TouchScreen {
 public:
  // Over every other canvas, so that presses reach the catcher wherever they land.
  explicit TouchScreen(engine::Engine& engine) : _input(engine::PointerInput::For(engine)) {
    engine::GameObject& canvas = MakeCanvas("TouchCanvas", 1000);
    engine::Image& catcher =
        MakeImage("TouchCatcher", canvas.transform(), {0, 0}, engine::Canvas::ScreenSize());
    catcher.SetColor(engine::Color(1, 1, 1, 0));
    _controller = &catcher.gameObject().AddComponent<game::InputController>();
  }

  // A press and a release at `at`, handled now (two input passes, no frame runs): PointerDown
  // and Pressed(true) are raised before this returns, and no finger stays down.
  void Tap(engine::Vector2 at, int finger = 0) {
    _input.Down(finger, at);
    _input.ProcessFrame();
    _input.Up(finger, at);
    _input.ProcessFrame();
  }

  game::InputController& controller() const { return *_controller; }

 private:
  engine::PointerInput& _input;
  game::InputController* _controller = nullptr;
};

}  // namespace sc::test
