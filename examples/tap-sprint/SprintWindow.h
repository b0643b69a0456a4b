#pragma once
// SprintWindow: the game in a desktop window, for a person. An SDL2 window with an OpenGL 3.3
// core context; the engine's GPU backend draws each frame into its target and presents it onto
// the window; mouse buttons are the finger. What a front end owes the engine is all here: the
// surface size (Screen::SetSize), the pointer events, and a device for the frame submitter.
#include <memory>
#include <string>

struct SDL_Window;

namespace engine {
class Engine;
namespace gpu {
class GlDevice;
}
}  // namespace engine

namespace tapsprint {

class SprintWindow {
 public:
  // Null with the reason when no window can be opened (no display, no GL 3.3).
  static std::unique_ptr<SprintWindow> Open(std::string& why);
  ~SprintWindow();

  void Attach(engine::Engine& engine);
  void Detach();
  // Takes the window's events; false once the window was closed.
  bool BeforeFrame();
  // Presents the frame; Swap shows it. A screenshot in between reads what is shown.
  void AfterFrame();
  void Swap();
  bool SaveScreenshot(const std::string& path) const;

 private:
  SprintWindow() = default;

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  std::unique_ptr<engine::gpu::GlDevice> _device;
  engine::Engine* _engine = nullptr;
  int _width = 0;
  int _height = 0;
};

}  // namespace tapsprint
