#pragma once
// WindowFrontEnd: the game in a desktop window. It opens the window (DesktopWindow), gives the
// runner the window's events as the game's input (WindowInput), has every frame drawn at the
// render resolution and presents it letterboxed, then swaps.
//
//   std::string why;
//   auto window = app::WindowFrontEnd::Open(options, dataFolder, why);   // null: no window
//   runner.SetFrontEnd(window.get());
//   runner.Run();
//
// Rules:
// - The surface is the window's 9:16 part (Screen::SetSize at attach and on every resize); a
//   render resolution the quality chose keeps its share of the surface across resizes.
// - Pacing: QualitySettings::vSyncCount is the swap interval; without vertical sync, on the real
//   clock, frames are capped at Screen::targetFrameRate (60 when the game sets none). On the
//   manual clock (a replay with --utc-start, the tests) frames run as fast as they draw.
//   SetPaced(false) runs as fast as the frames draw on the real clock too (swap interval 0, no
//   cap, whatever the quality says): a measurement of the frames' own cost.
// - The window's place and size and the quality setting in force are written to window.json in
//   the data folder at detach and read at open (WindowSettings); a quality remembered there is
//   stored for the game's live tune when its own store has none (a cleared store).
// - Overlay (the developer options panel, F1): SetOverlayMaker before the run; the overlay is
//   made at attach, on the engine, the window and its context, and goes at detach, before the
//   engine. It sees every SDL event first and draws over the presented frame, before the swap.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/desktop/DesktopWindow.h"
#include "app/desktop/WindowInput.h"
#include "app/desktop/WindowOverlay.h"
#include "app/desktop/WindowSettings.h"
#include "app/headless/RunOptions.h"
#include "app/headless/RunnerFrontEnd.h"

namespace app {

class WindowFrontEnd final : public RunnerFrontEnd {
 public:
  static constexpr int DefaultFrameRate = 60;

  static std::unique_ptr<WindowFrontEnd> Open(const RunOptions& options,
                                              const std::string& dataFolder, std::string& why);
  ~WindowFrontEnd() override;

  void Attach(engine::Engine& engine) override;
  bool BeforeFrame() override;
  void AfterFrame() override;
  void Detach() override;
  void SetFocusSink(std::function<void(bool focused)> sink) override;

  using OverlayMaker = std::function<std::unique_ptr<WindowOverlay>(
      engine::Engine& engine, SDL_Window* window, void* glContext)>;
  void SetOverlayMaker(OverlayMaker maker) { _makeOverlay = std::move(maker); }
  WindowOverlay* overlay() { return _overlay.get(); }
  void SetPaced(bool paced) { _paced = paced; }
  DesktopWindow& window() { return *_window; }
  engine::Engine* engine() { return _engine; }

 private:
  WindowFrontEnd(std::unique_ptr<DesktopWindow> window, std::string settingsFile,
                 WindowSettings settings, bool realClock);
  void FollowSurface();
  void Pace();

  std::unique_ptr<DesktopWindow> _window;
  std::string _settingsFile;
  WindowSettings _settings;
  bool _realClock;
  bool _paced = true;
  engine::Engine* _engine = nullptr;
  std::unique_ptr<WindowInput> _input;
  OverlayMaker _makeOverlay;
  std::function<void(bool)> _focusSink;
  std::unique_ptr<WindowOverlay> _overlay;
  SurfaceRect _surface;
  std::chrono::steady_clock::time_point _nextFrame;
};

}  // namespace app
