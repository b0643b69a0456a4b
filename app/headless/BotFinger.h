#pragma once
// BotFinger: the autoplay bot's one finger on the screen: press, move, lift, through the same
// engine::PointerInput events a touch screen produces.
//
// Rules:
// - At most one call per frame does anything visible to the game (PointerInput delivers one phase
//   change of a finger per frame); the bot calls one of these per frame at most.
// - Press while down and Move/Release while up are ignored here, as a finger cannot do them.
// - Positions are screen pixels, origin bottom-left; they are clamped onto the screen.
#include "engine/math/Math.h"

namespace engine {
class PointerInput;
}  // namespace engine

namespace app {

class BotFinger {
 public:
  explicit BotFinger(engine::PointerInput& input, int pointerId = 0);

  void Press(engine::Vector2 position);
  void MoveTo(engine::Vector2 position);
  void Release();
  // Lifts the finger where it is without a click (the bot gives up a gesture).
  void Cancel();

  bool isDown() const { return _down; }
  engine::Vector2 position() const { return _position; }
  int presses() const { return _presses; }

 private:
  static engine::Vector2 OnScreen(engine::Vector2 position);

  engine::PointerInput& _input;
  int _pointerId;
  bool _down = false;
  engine::Vector2 _position{0, 0};
  int _presses = 0;
};

}  // namespace app
