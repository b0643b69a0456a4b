#pragma once
// BotFinger: the autoplay bot's one finger on the screen: press, move, lift, through the same
// engine::PointerInput events a touch screen produces.
//
// Rules:
// - At most one call per frame does anything visible to the game (PointerInput delivers one phase
//   change of a finger per frame); the bot calls one of these per frame at most.
// - Press while down and Move/Release while up are ignored here, as a finger cannot do them.
// - Positions are screen pixels, origin bottom-left; they are clamped onto the screen.
// - Redirect sends the finger's events elsewhere instead (a test that plays through a window's
//   own events); the finger's state is kept the same either way.
#include <functional>
#include <utility>

#include "engine/math/Math.h"

namespace engine {
class PointerInput;
}  // namespace engine

namespace app {

class BotFinger {
 public:
  enum class Action { Down, Move, Up, Cancel };
  using Redirect = std::function<void(Action action, engine::Vector2 position)>;

  explicit BotFinger(engine::PointerInput& input, int pointerId = 0);
  void SetRedirect(Redirect redirect) { _redirect = std::move(redirect); }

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
  void Send(Action action);

  engine::PointerInput& _input;
  int _pointerId;
  bool _down = false;
  engine::Vector2 _position{0, 0};
  int _presses = 0;
  Redirect _redirect;
};

}  // namespace app
