#include "app/desktop/WindowFrontEnd.h"

#include <SDL.h>

#include <filesystem>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/draw/DrawExtractor.h"
#include "engine/gpu/FrameSubmitter.h"
#include "engine/gpu/GlDevice.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmLiveTune.h"

namespace app {

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::Open(const RunOptions& options,
                                                     const std::string& dataFolder,
                                                     std::string& why) {
  const std::string file = (std::filesystem::path(dataFolder) / WindowSettings::FileName).string();
  WindowSettings settings = WindowSettings::Load(file);
  std::unique_ptr<DesktopWindow> window = DesktopWindow::Open(settings, why);
  if (!window)
    return nullptr;
  return std::unique_ptr<WindowFrontEnd>(
      new WindowFrontEnd(std::move(window), file, std::move(settings), options.realTime));
}

WindowFrontEnd::WindowFrontEnd(std::unique_ptr<DesktopWindow> window, std::string settingsFile,
                               WindowSettings settings, bool realClock)
    : _window(std::move(window)),
      _settingsFile(std::move(settingsFile)),
      _settings(std::move(settings)),
      _realClock(realClock) {}

WindowFrontEnd::~WindowFrontEnd() {
  Detach();
}

void WindowFrontEnd::Attach(engine::Engine& engine) {
  _engine = &engine;
  _input = std::make_unique<WindowInput>(engine, *_window);
  _input->SetFocusSink(_focusSink);
  const char* key = framework::KesGmLiveTune::QualitySettingKey;
  if (_settings.quality >= 0 && !engine::PlayerPrefs::HasKey(key))
    engine::PlayerPrefs::SetInt(key, _settings.quality);
  _surface = {};
  FollowSurface();
  engine::DrawExtractor::Of(engine).SetEveryFrame(true);
  engine::gpu::FrameSubmitter::Of(engine).Attach(&_window->device());
  if (_makeOverlay)
    _overlay = _makeOverlay(engine, _window->window(), _window->glContext());
  _nextFrame = std::chrono::steady_clock::now();
}

void WindowFrontEnd::SetFocusSink(std::function<void(bool focused)> sink) {
  _focusSink = std::move(sink);
  if (_input)
    _input->SetFocusSink(_focusSink);
}

void WindowFrontEnd::Detach() {
  if (!_engine)
    return;
  WindowSettings keep = _settings;
  // A minimised or maximised window's size is not the one to open with next time.
  if (!(SDL_GetWindowFlags(_window->window()) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED))) {
    const WindowSettings placement = _window->Placement();
    keep.x = placement.x;
    keep.y = placement.y;
    keep.width = placement.width;
    keep.height = placement.height;
  }
  const framework::KesGmLiveTune* liveTune = framework::KesGm::LiveTune();
  if (liveTune && liveTune->IsTuningCompleted)
    keep.quality = liveTune->CurrentQualitySetting();
  else if (engine::PlayerPrefs::HasKey(framework::KesGmLiveTune::QualitySettingKey))
    keep.quality = engine::PlayerPrefs::GetInt(framework::KesGmLiveTune::QualitySettingKey, -1);
  keep.Save(_settingsFile);
  _overlay.reset();
  engine::gpu::FrameSubmitter::Of(*_engine).Attach(nullptr);
  engine::DrawExtractor::Of(*_engine).SetEveryFrame(false);
  _input.reset();
  _engine = nullptr;
}

// The game's surface is the window's portrait part; a render resolution below it (the quality
// hook's) keeps its share when the window is resized.
void WindowFrontEnd::FollowSurface() {
  const SurfaceRect surface = _window->Surface();
  if (surface.width == _surface.width && surface.height == _surface.height)
    return;
  const engine::Resolution native = engine::Screen::currentResolution();
  const double share = _surface.width > 0 && native.width > 0
                           ? double(engine::Screen::width()) / double(native.width)
                           : 1.0;
  _surface = surface;
  engine::Screen::SetSize(surface.width, surface.height);
  if (share < 1.0)
    engine::Screen::SetResolution(std::max(1, int(surface.width * share)),
                                  std::max(1, int(surface.height * share)));
}

bool WindowFrontEnd::BeforeFrame() {
  SDL_Event event;
  bool open = true;
  while (SDL_PollEvent(&event)) {
    // Overlay seam: the developer options panel sees every event first.
    if (_overlay && _overlay->ProcessEvent(event))
      continue;
    open = _input->Handle(event) && open;
  }
  FollowSurface();
  engine::DrawExtractor::Of(*_engine).SetTargetSize(engine::Screen::width(),
                                                    engine::Screen::height());
  return open;
}

void WindowFrontEnd::AfterFrame() {
  int width = 0, height = 0;
  _window->DrawableSize(width, height);
  if (engine::gpu::FrameRenderer* renderer = engine::gpu::FrameSubmitter::Of(*_engine).renderer())
    renderer->Present(width, height);
  // Overlay seam: the options panel draws over the presented frame.
  if (_overlay)
    _overlay->Frame();
  const bool paced = _realClock && _paced;
  const int vSync = engine::QualitySettings::vSyncCount();
  _window->SetSwapInterval(paced ? vSync : 0);
  _window->Swap();
  if (paced && vSync == 0)
    Pace();
}

// Without vertical sync the frame-rate cap keeps the loop from spinning.
void WindowFrontEnd::Pace() {
  const int rate =
      engine::Screen::targetFrameRate() > 0 ? engine::Screen::targetFrameRate() : DefaultFrameRate;
  const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / rate));
  const auto now = std::chrono::steady_clock::now();
  _nextFrame = std::max(_nextFrame + step, now - step);
  if (_nextFrame > now)
    std::this_thread::sleep_until(_nextFrame);
}

}  // namespace app
