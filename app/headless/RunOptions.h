#pragma once
// RunOptions: what one headless run plays (levels, seed, bot skill) and where (data folder,
// resources), read from the command line.
//
// Rules:
// - AddTo registers the options on a CLI11 app; the defaults are the member initialisers.
// - Numbers are decimal text, finite ("nan" and "inf" are refused): --levels a whole number of
//   at least 1, --seed a whole number from 0 to 4294967295, --skill from 0 to 1, --max-seconds
//   above 0. A refused value throws a CLI::ValidationError whose text is the whole message:
//   "--levels must be a whole number of at least 1" (ParseCommandLine turns it into exit 2).
// - No dataDir means the user's data folder (engine::Application::persistentDataPath); one given
//   empty (`--data-dir ''`) is refused by the runner. An empty resourceRoot means the engine's
//   default resources folder.
// - --utc-start fixes the manual clock's UTC wall clock at frame 0 (a replay), as ISO 8601 UTC
//   "YYYY-MM-DDTHH:MM:SSZ" from 1970 on; without it the manual clock starts at the real time. It
//   needs the manual clock: with --real-time it is refused.
// - --deeplink takes a shapeclash:// link (the scheme in any case); any other text is refused
//   ("--deeplink takes a shapeclash:// link, not '<text>'"). The runner opens it on AppsFlyer's
//   client once the attribution controller has started.
// - --trace-outbox FILE appends the UUID of every event the outbox made durable, one a line,
//   each committed batch flushed to the disk (fsync) before the next frame: a kill test's record
//   of what the game may no longer lose.
#include <cstdint>
#include <optional>
#include <string>

namespace CLI {
class App;
}  // namespace CLI

namespace app {

struct RunOptions {
  int levels = 6;
  uint32_t seed = 1;
  float skill = 0.8f;
  std::optional<std::string> dataDir;
  std::string resourceRoot;
  bool realTime = false;
  bool trace = false;
  std::string screenshotDir;  // empty: no pictures
  bool verbose = false;
  double maxSeconds = 300;
  bool headless = false;
  bool autoplay = false;     // in a window: the bot plays (headless it always does)
  bool exitAtStart = false;  // stop at the first GameStarted (start-up timing)
  std::optional<int64_t> utcStartMilliseconds;  // since 1970-01-01 UTC
  std::string deepLink;                         // empty: the game was not opened by a link
  std::string traceOutbox;                      // empty: no record of durable events
  // Whether the command line named them (a window's defaults differ: a person plays on).
  bool levelsGiven = false;
  bool maxSecondsGiven = false;

  void AddTo(CLI::App& app);
};

// "2026-01-01T00:00:00Z" as milliseconds since 1970-01-01 UTC; nothing for any other text (also
// for a date that does not exist, such as February 30).
std::optional<int64_t> ParseUtcStart(const std::string& text);

// Whether `url` is a link to this game: "shapeclash://" (the scheme in any case) and more.
bool IsGameLink(const std::string& url);

}  // namespace app
