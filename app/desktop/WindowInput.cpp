#include "app/desktop/WindowInput.h"

#include <SDL.h>

#include "app/desktop/DesktopWindow.h"
#include "engine/core/Engine.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Screen.h"

namespace app {

WindowInput::WindowInput(engine::Engine& engine, const DesktopWindow& window)
    : _engine(engine), _window(window) {}

engine::KeyCode WindowInput::KeyOf(int sdlKey) {
  using engine::KeyCode;
  switch (sdlKey) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      return KeyCode::Escape;
    case SDLK_b:
      return KeyCode::B;
    case SDLK_F1:
      return KeyCode::F1;
    case SDLK_F2:
      return KeyCode::F2;
    case SDLK_F3:
      return KeyCode::F3;
    case SDLK_F4:
      return KeyCode::F4;
    case SDLK_RETURN:
      return KeyCode::Return;
    case SDLK_SPACE:
      return KeyCode::Space;
    case SDLK_TAB:
      return KeyCode::Tab;
    case SDLK_BACKSPACE:
      return KeyCode::Backspace;
    default:
      return KeyCode::None;
  }
}

bool WindowInput::Handle(const SDL_Event& event) {
  engine::PointerInput& input = engine::PointerInput::For(_engine);
  switch (event.type) {
    case SDL_QUIT:
      return false;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE)
        return false;
      Window(event);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
      Mouse(event);
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      Finger(event);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const engine::KeyCode key = KeyOf(event.key.keysym.sym);
      if (key == engine::KeyCode::None || event.key.repeat)
        break;
      if (event.type == SDL_KEYDOWN)
        input.KeyDown(key);
      else
        input.KeyUp(key);
      break;
    }
    default:
      break;
  }
  return true;
}

void WindowInput::Mouse(const SDL_Event& event) {
  // Touches come as SDL_FINGER* too; SDL's mouse copies of them would press finger 0 twice.
  const uint32_t which = event.type == SDL_MOUSEMOTION ? event.motion.which : event.button.which;
  if (which == SDL_TOUCH_MOUSEID)
    return;
  engine::PointerInput& input = engine::PointerInput::For(_engine);
  if (event.type == SDL_MOUSEMOTION) {
    const engine::Vector2 at = engine::Screen::SurfaceToScreen(
        _window.WindowToSurface(float(event.motion.x), float(event.motion.y)));
    input.Move(0, at);  // with the button up: the hovering mouse
    return;
  }
  if (event.button.button != SDL_BUTTON_LEFT)
    return;
  const engine::Vector2 at = engine::Screen::SurfaceToScreen(
      _window.WindowToSurface(float(event.button.x), float(event.button.y)));
  const bool down = event.type == SDL_MOUSEBUTTONDOWN;
  if (down == _mouseDown)
    return;
  _mouseDown = down;
  if (down)
    input.Down(0, at);
  else
    input.Up(0, at);
}

int WindowInput::FreePointerId() const {
  for (int id = _mouseDown ? 1 : 0;; ++id) {
    bool used = false;
    for (const auto& [finger, pointer] : _fingers)
      used = used || pointer == id;
    if (!used)
      return id;
  }
}

void WindowInput::Finger(const SDL_Event& event) {
  int windowWidth = 0, windowHeight = 0;
  SDL_GetWindowSize(_window.window(), &windowWidth, &windowHeight);
  const engine::Vector2 at = engine::Screen::SurfaceToScreen(_window.WindowToSurface(
      event.tfinger.x * float(windowWidth), event.tfinger.y * float(windowHeight)));
  engine::PointerInput& input = engine::PointerInput::For(_engine);
  const int64_t finger = event.tfinger.fingerId;
  const auto known = _fingers.find(finger);
  if (event.type == SDL_FINGERDOWN) {
    if (known != _fingers.end())
      return;
    const int id = FreePointerId();
    _fingers[finger] = id;
    input.Down(id, at);
    return;
  }
  if (known == _fingers.end())
    return;
  if (event.type == SDL_FINGERMOTION) {
    input.Move(known->second, at);
    return;
  }
  input.Up(known->second, at);
  _fingers.erase(known);
}

void WindowInput::Window(const SDL_Event& event) {
  switch (event.window.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      if (!_paused)
        _engine.SetApplicationPaused(_paused = true);
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
      if (_paused)
        _engine.SetApplicationPaused(_paused = false);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
    case SDL_WINDOWEVENT_FOCUS_GAINED: {
      const bool focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
      _engine.SetApplicationFocus(focused);
      if (_focusSink)
        _focusSink(focused);
      break;
    }
    default:
      break;
  }
}

}  // namespace app
