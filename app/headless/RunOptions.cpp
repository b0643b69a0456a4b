#include "app/headless/RunOptions.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <ctime>

namespace app {

std::optional<int64_t> ParseUtcStart(const std::string& text) {
  if (text.size() != 20)
    return std::nullopt;
  std::tm utc{};
  char zone = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &utc.tm_year, &utc.tm_mon,
                  &utc.tm_mday, &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &zone) != 7 ||
      zone != 'Z' || utc.tm_year < 1970)
    return std::nullopt;
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  const std::time_t seconds = ::timegm(&utc);
  // timegm normalises what is out of range (month 13, February 30): such a text is refused.
  char again[32];
  std::strftime(again, sizeof again, "%Y-%m-%dT%H:%M:%SZ", &utc);
  if (seconds < 0 || text != again)
    return std::nullopt;
  return int64_t(seconds) * 1000;
}

void RunOptions::AddTo(CLI::App& app) {
  app.add_flag("--headless", headless, "Run without a window; the autoplay bot plays");
  app.add_option("--levels", levels, "Levels to play before exiting")
      ->check(CLI::PositiveNumber)
      ->capture_default_str();
  app.add_option("--seed", seed, "Seed of the game's and the bot's random sources")
      ->capture_default_str();
  app.add_option("--skill", skill, "Bot skill: 0 slow and sloppy, 1 quick and precise")
      ->check(CLI::Range(0.0f, 1.0f))
      ->capture_default_str();
  app.add_option_function<std::string>(
      "--data-dir", [this](const std::string& folder) { dataDir = folder; },
      "Folder for the player's data and the log (default: the user's data directory)");
  app.add_option("--resources", resourceRoot, "Resources folder (default: the game's own)");
  app.add_flag("--real-time", realTime, "Pace frames on the real clock instead of the manual one");
  app.add_option_function<std::string>(
         "--utc-start",
         [this](const std::string& text) {
           utcStartMilliseconds = ParseUtcStart(text);
           if (!utcStartMilliseconds)
             throw CLI::ValidationError(
                 "--utc-start", "'" + text + "' is not a UTC time like 2026-01-01T00:00:00Z");
         },
         "UTC time of the manual clock at the start, to replay a run (default: now)")
      ->type_name("YYYY-MM-DDTHH:MM:SSZ")
      ->excludes("--real-time");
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
