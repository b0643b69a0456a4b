// shapeclash: the game's command-line front end. Without a window front end (not built yet) it
// always plays headless: the autoplay bot plays the wanted levels, one line per level and a
// summary go to stdout (see app/headless/HeadlessRunner.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "app/headless/CommandLine.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/QuitSignals.h"
#include "app/headless/RunOptions.h"

namespace {

bool HasScreen() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
  app::RunOptions options;
  if (const std::optional<int> exitCode = app::ParseCommandLine(
          {argv + std::min(argc, 1), argv + argc}, options, std::cout, std::cerr))
    return *exitCode;
  if (!options.headless && HasScreen())
    std::fprintf(stderr, "shapeclash: the window front end is not built yet; running headless\n");
  app::QuitSignals::Install();
  app::HeadlessRunner runner(options, std::cout, std::cerr);
  return runner.Run();
}
