#pragma once
// WindowInput: the window's SDL events as the game's input and lifecycle, as a phone gives them.
//
// Rules:
// - The left mouse button is finger 0: down, motion while held and up become PointerInput's Down,
//   Move and Up at the surface point mapped to screen pixels (Screen::SurfaceToScreen); motion
//   with the button up moves the hovering mouse. Touch fingers (SDL_FINGER*) take the lowest
//   free pointer ids, so a lone finger is finger 0 as on a phone; the mouse events SDL makes up
//   from touches are dropped. PointerInput ignores a second finger while multi-touch is off.
// - Escape and the Android back key are KeyCode::Escape (Nav presses the back button on it); B,
//   F1-F4, Return, Space, Tab and Backspace are their key codes; key repeats are not new presses.
// - Minimised / restored: application pause on / off; focus lost / gained: application focus,
//   and the focus sink (the outside services' hide-game seam) when one is set.
// - Handle returns false for a quit (SDL_QUIT, the window's close button).
#include <cstdint>
#include <functional>
#include <map>

#include "engine/input/KeyCode.h"

union SDL_Event;

namespace engine {
class Engine;
}

namespace app {

class DesktopWindow;

class WindowInput {
 public:
  WindowInput(engine::Engine& engine, const DesktopWindow& window);

  bool Handle(const SDL_Event& event);
  void SetFocusSink(std::function<void(bool focused)> sink) { _focusSink = std::move(sink); }
  static engine::KeyCode KeyOf(int sdlKey);

 private:
  void Mouse(const SDL_Event& event);
  void Finger(const SDL_Event& event);
  void Window(const SDL_Event& event);
  int FreePointerId() const;

  engine::Engine& _engine;
  const DesktopWindow& _window;
  bool _mouseDown = false;
  bool _paused = false;
  std::map<int64_t, int> _fingers;  // SDL finger id -> pointer id
  std::function<void(bool)> _focusSink;
};

}  // namespace app
