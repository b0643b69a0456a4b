// shapeclash: the game. With a screen it opens the window and a person plays (the bot with
// --autoplay); without one, or with --headless, the autoplay bot plays the wanted levels, one line
// per level and a summary on stdout (see app/headless/HeadlessRunner.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>

#include "app/desktop/OptionsPanel.h"
#include "app/desktop/WindowFrontEnd.h"
#include "app/headless/CommandLine.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/QuitSignals.h"
#include "app/headless/RunOptions.h"
#include "engine/device/Application.h"

namespace {

bool HasScreen() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

// The window's run: on the real clock unless a replay fixes the date; a person plays on until
// the window closes and takes the time a level needs.
void ForTheWindow(app::RunOptions& options) {
  options.realTime = !options.utcStartMilliseconds;
  if (!options.levelsGiven)
    options.levels = std::numeric_limits<int>::max();
  if (!options.autoplay && !options.maxSecondsGiven)
    options.maxSeconds = std::numeric_limits<double>::infinity();
}

std::unique_ptr<app::WindowFrontEnd> OpenWindow(app::RunOptions& options) {
  if (options.headless)
    return nullptr;
  if (!HasScreen()) {
    std::fprintf(stderr,
                 "shapeclash: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                 "playing headless\n");
    return nullptr;
  }
  app::RunOptions windowed = options;
  ForTheWindow(windowed);
  std::string why;
  auto window = app::WindowFrontEnd::Open(
      windowed, options.dataDir.value_or(engine::Application::persistentDataPath()), why);
  if (!window) {
    std::fprintf(stderr, "shapeclash: no window (%s); playing headless\n", why.c_str());
    return nullptr;
  }
  options = windowed;
  // The developer options panel, over the game, toggled by F1.
  window->SetOverlayMaker([](engine::Engine& engine, SDL_Window* sdl, void* context) {
    return std::unique_ptr<app::WindowOverlay>(
        std::make_unique<app::OptionsPanel>(engine, sdl, context));
  });
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  app::RunOptions options;
  if (const std::optional<int> exitCode = app::ParseCommandLine(
          {argv + std::min(argc, 1), argv + argc}, options, std::cout, std::cerr))
    return *exitCode;
  const std::unique_ptr<app::WindowFrontEnd> window = OpenWindow(options);
  app::QuitSignals::Install();
  app::HeadlessRunner runner(options, std::cout, std::cerr);
  runner.SetFrontEnd(window.get());
  return runner.Run();
}
