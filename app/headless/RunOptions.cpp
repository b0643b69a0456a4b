#include "app/headless/RunOptions.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <string_view>
#include <type_traits>

namespace app {

namespace {

// Decimal digits only, the whole text, within [least, most].
std::optional<int64_t> ReadWholeNumber(const std::string& text, int64_t least, int64_t most) {
  int64_t value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  if (text.empty() || problem != std::errc() || stop != end || value < least || value > most)
    return std::nullopt;
  return value;
}

// A finite decimal number, the whole text, within [least, most] (above `least` when
// `aboveLeast`): "nan" and "inf" are read by from_chars but are never a count or a time.
std::optional<double> ReadNumber(const std::string& text, double least, double most,
                                 bool aboveLeast = false) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  if (text.empty() || problem != std::errc() || stop != end || !std::isfinite(value) ||
      value < least || value > most || (aboveLeast && value == least))
    return std::nullopt;
  return value;
}

// A numeric option whose every refusal states its rule in one line, "--levels must be a whole
// number of at least 1" (CLI11's own range text prints the double's 309-digit maximum).
template <typename Number, typename Read>
CLI::Option* AddNumber(CLI::App& app, const std::string& name, Number& field, Read read,
                       const std::string& rule, const std::string& description) {
  return app
      .add_option_function<std::string>(
          name,
          [&field, read, refusal = name + " must be " + rule](const std::string& text) {
            const auto value = read(text);
            if (!value)
              throw CLI::ValidationError(refusal);
            field = Number(*value);
          },
          description + " (" + rule + ")")
      ->type_name(std::is_integral_v<Number> ? "INT" : "NUMBER")
      ->default_str(fmt::format("{}", field));
}

}  // namespace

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

bool IsGameLink(const std::string& url) {
  constexpr std::string_view Scheme = "shapeclash://";
  if (url.size() <= Scheme.size())
    return false;
  for (size_t i = 0; i < Scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != Scheme[i])
      return false;
  return true;
}

void RunOptions::AddTo(CLI::App& app) {
  constexpr double Largest = std::numeric_limits<double>::max();
  app.add_flag("--headless", headless, "Run without a window; the autoplay bot plays");
  app.add_flag("--autoplay", autoplay, "In the window, the autoplay bot plays while you watch");
  AddNumber(
      app, "--levels", levels,
      [](const std::string& text) {
        return ReadWholeNumber(text, 1, std::numeric_limits<int>::max());
      },
      "a whole number of at least 1", "Levels to play before exiting");
  AddNumber(
      app, "--seed", seed,
      [](const std::string& text) {
        return ReadWholeNumber(text, 0, std::numeric_limits<uint32_t>::max());
      },
      "a whole number from 0 to 4294967295", "Seed of the game's and the bot's random sources");
  AddNumber(
      app, "--skill", skill, [](const std::string& text) { return ReadNumber(text, 0, 1); },
      "a number from 0 to 1", "Bot skill: 0 slow and sloppy, 1 quick and precise");
  app.add_option_function<std::string>(
      "--data-dir", [this](const std::string& folder) { dataDir = folder; },
      "Folder for the player's data and the log (default: the user's data directory)");
  app.add_option("--resources", resourceRoot, "Resources folder (default: the game's own)");
  app.add_option("--screenshot-dir", screenshotDir,
                 "Render offscreen and write one PNG per screen change into this folder");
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
  app.add_flag("--verbose", verbose,
               "Copy every engine log line to stderr (default: errors only) and switch the "
               "components' debug log on");
  AddNumber(
      app, "--max-seconds", maxSeconds,
      [](const std::string& text) { return ReadNumber(text, 0, Largest, true); },
      "a number of seconds above 0", "Game seconds one level may last before the run fails");
  app.add_option_function<std::string>(
         "--deeplink",
         [this](const std::string& url) {
           if (!IsGameLink(url))
             throw CLI::ValidationError("--deeplink takes a shapeclash:// link, not '" + url + "'");
           deepLink = url;
         },
         "Open the game on this link (what the desktop's shapeclash:// handler passes)")
      ->type_name("URL");
  app.add_option("--trace-outbox", traceOutbox,
                 "Append the UUID of every event made durable to FILE (kill tests)")
      ->type_name("FILE");
  app.add_flag("--exit-at-start", exitAtStart,
               "Stop at the first GameStarted and shut down as usual (start-up timing)");
}

}  // namespace app
