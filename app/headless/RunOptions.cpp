/*
 * Binds command-line options to the members of a RunOptions object, so that parsing writes
 * straight into it.
 */
#include "app/headless/RunOptions.h"

#include <CLI/CLI.hpp>

namespace app {

// CLI11 keeps references to the members, so this object must stay alive and in place until parsing
// is done. An option that is not given leaves its member unchanged. capture_default_str copies the
// current value into the help text, so a different default has to be set before this call.
void RunOptions::AddTo(CLI::App& app) {
  app.add_flag("--headless", headless, "Run without a window; the autoplay bot plays");
  app.add_option("--levels", levels, "Levels to play before exiting")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--seed", seed, "Seed of the game's and the bot's random sources")
      ->capture_default_str();
  // Both ends of the range are accepted: 0 and 1 pass, 1.1 is refused.
  app.add_option("--skill", skill, "Bot skill: 0 slow and sloppy, 1 quick and precise")
      ->check(CLI::Range(0.0f, 1.0f))
      ->capture_default_str();
  app.add_option("--data-dir", dataDir,
                 "Folder for the player's data and the log (default: the user's data directory)");
  app.add_option("--resources", resourceRoot, "Resources folder (default: the game's own)");
  app.add_flag("--real-time", realTime, "Pace frames on the real clock instead of the manual one");
  app.add_flag("--trace", trace, "Print every screen change and tutorial hint with the game time");
  app.add_flag("--verbose", verbose, "Copy every engine log line to stderr (default: errors only)");
  app.add_option("--max-seconds", maxSeconds,
                 "Game seconds one level may last before the run fails")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_flag("--exit-at-start", exitAtStart,
               "Stop at the first GameStarted and shut down as usual (start-up timing)");
}

}  // namespace app
