#pragma once
// DesktopWindow: the SDL2 window "Shape Clash" with its OpenGL 3.3 core context and the GlDevice
// on it. High-DPI aware: the drawable (GL pixels) may be larger than the window's size in
// screen coordinates; the game's surface is the largest 9:16 rectangle inside the drawable,
// centred (letterboxed), which is also where FrameRenderer::Present scales the frame.
//
// Rules:
// - Open returns null, with why, when SDL's video, the window or the context cannot be made;
//   nothing of SDL stays initialised then.
// - The context is current on the opening thread for the window's life; the device goes before
//   the context, the context before the window.
#include <memory>
#include <string>

#include "app/desktop/WindowSettings.h"
#include "engine/math/Math.h"

struct SDL_Window;

namespace engine::gpu {
class GlDevice;
}

namespace app {

struct SurfaceRect {
  int x = 0, y = 0, width = 0, height = 0;  // in drawable pixels, origin top-left
};

class DesktopWindow {
 public:
  static constexpr const char* Title = "Shape Clash";

  static std::unique_ptr<DesktopWindow> Open(const WindowSettings& wanted, std::string& why);
  ~DesktopWindow();
  DesktopWindow(const DesktopWindow&) = delete;
  DesktopWindow& operator=(const DesktopWindow&) = delete;

  SDL_Window* window() const { return _window; }
  void* glContext() const { return _context; }
  engine::gpu::GlDevice& device() { return *_device; }

  // GL pixels of the window, and the game's letterboxed 9:16 part of them.
  void DrawableSize(int& width, int& height) const;
  SurfaceRect Surface() const;
  static SurfaceRect FitPortrait(int drawableWidth, int drawableHeight);
  // A point in window coordinates (SDL's mouse, origin top-left) in surface pixels, origin
  // bottom-left, clamped onto the surface.
  engine::Vector2 WindowToSurface(float x, float y) const;
  // The other way: a surface pixel (origin bottom-left) in window coordinates.
  engine::Vector2 SurfaceToWindow(engine::Vector2 surface) const;

  // 0 = no vertical sync; n = wait for n blanks (n > 1 as 1 where the driver knows no more).
  void SetSwapInterval(int interval);
  // The interval last asked for (-1: none yet), whether or not the driver could honour it.
  int swapInterval() const { return _swapInterval; }
  void Swap();
  // Where the window is and how large, for the next run.
  WindowSettings Placement() const;

 private:
  DesktopWindow() = default;

  SDL_Window* _window = nullptr;
  void* _context = nullptr;
  std::unique_ptr<engine::gpu::GlDevice> _device;
  int _swapInterval = -1;
};

}  // namespace app
