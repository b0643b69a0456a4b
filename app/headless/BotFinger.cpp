#include "app/headless/BotFinger.h"

#include <algorithm>

#include "engine/input/PointerInput.h"
#include "engine/render/Screen.h"

namespace app {

BotFinger::BotFinger(engine::PointerInput& input, int pointerId)
    : _input(input), _pointerId(pointerId) {}

engine::Vector2 BotFinger::OnScreen(engine::Vector2 position) {
  // The last valid pixel is size - 1: on a 1080-wide screen, x = 1080 becomes 1079.
  return {std::clamp(position.x, 0.0f, float(engine::Screen::width() - 1)),
          std::clamp(position.y, 0.0f, float(engine::Screen::height() - 1))};
}

void BotFinger::Send(Action action) {
  if (_redirect) {
    _redirect(action, _position);
    return;
  }
  switch (action) {
    case Action::Down:
      _input.Down(_pointerId, _position);
      break;
    case Action::Move:
      _input.Move(_pointerId, _position);
      break;
    case Action::Up:
      _input.Up(_pointerId, _position);
      break;
    case Action::Cancel:
      _input.Cancel(_pointerId);
      break;
  }
}

void BotFinger::Press(engine::Vector2 position) {
  if (_down)
    return;
  _position = OnScreen(position);
  _down = true;
  ++_presses;
  Send(Action::Down);
}

void BotFinger::MoveTo(engine::Vector2 position) {
  if (!_down)
    return;
  _position = OnScreen(position);
  Send(Action::Move);
}

void BotFinger::Release() {
  if (!_down)
    return;
  _down = false;
  Send(Action::Up);
}

void BotFinger::Cancel() {
  if (!_down)
    return;
  _down = false;
  Send(Action::Cancel);
}

}  // namespace app
