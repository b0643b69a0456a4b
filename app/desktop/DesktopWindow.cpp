#include "app/desktop/DesktopWindow.h"

#include <SDL.h>

#include <algorithm>

#include "engine/gpu/GlDevice.h"
#include "engine/render/Screen.h"

namespace app {

namespace {

WindowArea UsableDesktop() {
  SDL_Rect bounds{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0)
    SDL_GetDisplayBounds(0, &bounds);
  if (bounds.w <= 0 || bounds.h <= 0)
    bounds = {0, 0, engine::Screen::ReferenceWidth / 2, engine::Screen::ReferenceHeight / 2};
  return {bounds.x, bounds.y, bounds.w, bounds.h};
}

std::string SdlError(const char* what) {
  return std::string(what) + ": " + SDL_GetError();
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::Open(const WindowSettings& wanted, std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SdlError("SDL_Init(video)");
    return nullptr;
  }
  std::unique_ptr<DesktopWindow> window(new DesktopWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  const WindowSettings place = wanted.FitTo(UsableDesktop());
  const int x = place.x.value_or(int(SDL_WINDOWPOS_CENTERED));
  const int y = place.y.value_or(int(SDL_WINDOWPOS_CENTERED));
  window->_window =
      SDL_CreateWindow(Title, x, y, place.width, place.height,
                       SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window->_window) {
    why = SdlError("SDL_CreateWindow");
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window->_window, WindowSettings::MinimumSide,
                           WindowSettings::MinimumSide);
  window->_context = SDL_GL_CreateContext(window->_window);
  if (!window->_context) {
    why = SdlError("SDL_GL_CreateContext (OpenGL 3.3 core)");
    return nullptr;
  }
  window->_device = std::make_unique<engine::gpu::GlDevice>(engine::gpu::GlApi::Core33);
  return window;
}

DesktopWindow::~DesktopWindow() {
  _device.reset();
  if (_context)
    SDL_GL_DeleteContext(_context);
  if (_window)
    SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void DesktopWindow::DrawableSize(int& width, int& height) const {
  SDL_GL_GetDrawableSize(_window, &width, &height);
}

SurfaceRect DesktopWindow::FitPortrait(int drawableWidth, int drawableHeight) {
  const double scale = std::min(double(drawableWidth) / engine::Screen::ReferenceWidth,
                                double(drawableHeight) / engine::Screen::ReferenceHeight);
  const int width = std::max(1, int(engine::Screen::ReferenceWidth * scale));
  const int height = std::max(1, int(engine::Screen::ReferenceHeight * scale));
  return {(drawableWidth - width) / 2, (drawableHeight - height) / 2, width, height};
}

SurfaceRect DesktopWindow::Surface() const {
  int width = 0, height = 0;
  DrawableSize(width, height);
  return FitPortrait(width, height);
}

engine::Vector2 DesktopWindow::WindowToSurface(float x, float y) const {
  int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
  SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
  DrawableSize(drawableWidth, drawableHeight);
  const SurfaceRect surface = FitPortrait(drawableWidth, drawableHeight);
  // High DPI: window coordinates are points, the drawable is pixels.
  const float px = windowWidth > 0 ? x * float(drawableWidth) / float(windowWidth) : x;
  const float py = windowHeight > 0 ? y * float(drawableHeight) / float(windowHeight) : y;
  const float sx = std::clamp(px - float(surface.x), 0.0f, float(surface.width));
  const float sy = std::clamp(py - float(surface.y), 0.0f, float(surface.height));
  return {sx, float(surface.height) - sy};
}

engine::Vector2 DesktopWindow::SurfaceToWindow(engine::Vector2 surface) const {
  int windowWidth = 0, windowHeight = 0, drawableWidth = 0, drawableHeight = 0;
  SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
  DrawableSize(drawableWidth, drawableHeight);
  const SurfaceRect rect = FitPortrait(drawableWidth, drawableHeight);
  const float px = surface.x + float(rect.x);
  const float py = float(rect.height) - surface.y + float(rect.y);
  return {drawableWidth > 0 ? px * float(windowWidth) / float(drawableWidth) : px,
          drawableHeight > 0 ? py * float(windowHeight) / float(drawableHeight) : py};
}

void DesktopWindow::SetSwapInterval(int interval) {
  if (interval == _swapInterval)
    return;
  _swapInterval = interval;
  if (SDL_GL_SetSwapInterval(interval) != 0 && interval > 1)
    SDL_GL_SetSwapInterval(1);
}

void DesktopWindow::Swap() {
  SDL_GL_SwapWindow(_window);
}

WindowSettings DesktopWindow::Placement() const {
  WindowSettings placement;
  int x = 0, y = 0;
  SDL_GetWindowPosition(_window, &x, &y);
  placement.x = x;
  placement.y = y;
  SDL_GetWindowSize(_window, &placement.width, &placement.height);
  return placement;
}

}  // namespace app
