#include "SprintWindow.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/draw/DrawExtractor.h"
#include "engine/gpu/FrameSubmitter.h"
#include "engine/gpu/GlDevice.h"
#include "engine/gpu/PngWriter.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Screen.h"

namespace tapsprint {

std::unique_ptr<SprintWindow> SprintWindow::Open(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("SDL_Init(video): ") + SDL_GetError();
    return nullptr;
  }
  std::unique_ptr<SprintWindow> window(new SprintWindow());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A portrait phone at half the reference size; the layouts scale to whatever it is.
  window->_window = SDL_CreateWindow("Tap Sprint", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     engine::Screen::ReferenceWidth / 2,
                                     engine::Screen::ReferenceHeight / 2, SDL_WINDOW_OPENGL);
  if (!window->_window || !(window->_context = SDL_GL_CreateContext(window->_window))) {
    why = std::string("no OpenGL 3.3 window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GL_SetSwapInterval(1);
  window->_device = std::make_unique<engine::gpu::GlDevice>(engine::gpu::GlApi::Core33);
  return window;
}

SprintWindow::~SprintWindow() {
  Detach();
  _device.reset();
  if (_context)
    SDL_GL_DeleteContext(_context);
  if (_window)
    SDL_DestroyWindow(_window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SprintWindow::Attach(engine::Engine& engine) {
  _engine = &engine;
  SDL_GL_GetDrawableSize(_window, &_width, &_height);
  engine::Screen::SetSize(_width, _height);
  engine::DrawExtractor::Of(engine).SetEveryFrame(true);
  engine::DrawExtractor::Of(engine).SetTargetSize(_width, _height);
  engine::gpu::FrameSubmitter::Of(engine).Attach(_device.get());
}

void SprintWindow::Detach() {
  if (!_engine)
    return;
  engine::gpu::FrameSubmitter::Of(*_engine).Attach(nullptr);
  engine::DrawExtractor::Of(*_engine).SetEveryFrame(false);
  _engine = nullptr;
}

bool SprintWindow::BeforeFrame() {
  bool open = true;
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    if (event.type == SDL_QUIT)
      open = false;
    if (event.type != SDL_MOUSEBUTTONDOWN && event.type != SDL_MOUSEBUTTONUP)
      continue;
    // Window points, origin top-left, to screen pixels, origin bottom-left.
    int windowWidth = 0, windowHeight = 0;
    SDL_GetWindowSize(_window, &windowWidth, &windowHeight);
    const float x = float(event.button.x) * float(_width) / float(std::max(1, windowWidth));
    const float y = float(event.button.y) * float(_height) / float(std::max(1, windowHeight));
    const engine::Vector2 point = engine::Screen::SurfaceToScreen({x, float(_height) - y});
    engine::PointerInput& input = engine::PointerInput::For(*_engine);
    if (event.type == SDL_MOUSEBUTTONDOWN)
      input.Down(0, point);
    else
      input.Up(0, point);
  }
  return open;
}

void SprintWindow::AfterFrame() {
  if (engine::gpu::FrameRenderer* renderer = engine::gpu::FrameSubmitter::Of(*_engine).renderer())
    renderer->Present(_width, _height);
}

void SprintWindow::Swap() {
  SDL_GL_SwapWindow(_window);
}

bool SprintWindow::SaveScreenshot(const std::string& path) const {
  const std::vector<uint8_t> pixels = _device->ReadPixels({}, _width, _height);
  return engine::gpu::WritePng(path, _width, _height, pixels);
}

}  // namespace tapsprint
