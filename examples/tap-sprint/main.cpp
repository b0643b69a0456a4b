// tap-sprint: a one-screen game on the Shape Clash framework, built against its installed package.
//
//   tap-sprint --data-dir DIR                       a person plays in a window
//   tap-sprint --headless --rounds 3 --data-dir DIR  the bot races three times, one line a race
//   tap-sprint --autoplay --data-dir DIR             the bot races in the window
//   tap-sprint --screenshot FILE --data-dir DIR      the window's start panel as a PNG, then quits
//                                                    (with --autoplay: the first race's result)
//
// The backend client talks to the service its settings name (SHAPECLASH_GM_SETTINGS, or
// SHAPECLASH_GM_URL / _GAME_ID / _SECRET_KEY); without one it plays offline. The analytics and
// attribution clients read the same file's "sdk" object (or SHAPECLASH_GA_URL and friends); a
// service without one keeps its events in the data folder's outbox for a later launch.
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "SprintBot.h"
#include "SprintSdk.h"
#include "SprintWindow.h"
#include "TapSprint.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/device/Application.h"
#include "engine/math/Random.h"
#include "engine/net/WebRequestPump.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsFiles.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "engine/time/Clock.h"
#include "framework/service/KesGm.h"
#include "framework/stats/PlayerStats.h"

namespace {

struct Options {
  bool headless = false;
  bool autoplay = false;
  int rounds = 3;
  uint32_t seed = 1;
  std::string dataDir;
  std::string screenshot;
  std::string resources = TAPSPRINT_RESOURCES;
};

template <class T>
bool Number(std::string_view text, T& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

std::optional<Options> Parse(int argc, char** argv) {
  Options options;
  bool good = true;
  for (int i = 1; i < argc && good; ++i) {
    const std::string_view arg = argv[i];
    // The option's value: the next argument, or "" (refused below) when there is none.
    const auto value = [&]() -> std::string_view { return i + 1 < argc ? argv[++i] : ""; };
    if (arg == "--headless")
      options.headless = true;
    else if (arg == "--autoplay")
      options.autoplay = true;
    else if (arg == "--rounds")
      good = Number(value(), options.rounds) && options.rounds > 0;
    else if (arg == "--seed")
      good = Number(value(), options.seed);
    else if (arg == "--data-dir" || arg == "--screenshot" || arg == "--resources") {
      const std::string_view text = value();
      (arg == "--data-dir"     ? options.dataDir
       : arg == "--screenshot" ? options.screenshot
                               : options.resources) = text;
      good = !text.empty();
    } else
      good = false;
  }
  if (!good) {
    std::fprintf(stderr,
                 "usage: tap-sprint [--headless --rounds N] [--autoplay] [--screenshot FILE] "
                 "[--seed S] [--data-dir DIR] [--resources DIR]\n");
    return std::nullopt;
  }
  if (options.dataDir.empty())
    options.dataDir = engine::Application::persistentDataPath();
  return options;
}

// On the manual clock a frame takes microseconds: while requests are in flight each frame waits
// (bounded) for their answers, or every request would time out in game time.
void KeepNetworkInStep() {
  if (!framework::KesGm::KesGmTrackerUrl().empty())
    engine::WebRequestPump::ForCurrentEngine().WaitForActivity(5);
}

// The player leaves: the game goes to the background (the client banks the session and pauses
// progress) and what that sends gets a few seconds to reach the service.
void LeaveToBackground(engine::Engine& engine) {
  if (framework::KesGm::KesGmTrackerUrl().empty())
    return;
  engine.SetApplicationPaused(true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  engine::WebRequestPump& pump = engine::WebRequestPump::ForCurrentEngine();
  for (int quiet = 0; quiet < 30 && std::chrono::steady_clock::now() < deadline;) {
    pump.WaitForActivity(5);
    engine.loop().Step();
    quiet = pump.inFlight() == 0 ? quiet + 1 : 0;
  }
}

int RunHeadless(engine::Engine& engine, const Options& options) {
  tapsprint::SprintBot bot(engine, options.seed);
  // Raised after the bot has counted the race.
  auto printed = tapsprint::TapSprint::RaceEnded.Add([&bot](int taps, int rival) {
    std::printf("race %d: you %d rival %d %s\n", bot.racesEnded(), taps, rival,
                taps > rival ? "won" : "lost");
  });
  // Ten minutes of game time is far more than the races need: a bot that stops pressing stops.
  for (int frame = 0; bot.racesEnded() < options.rounds && frame < 60 * 600; ++frame) {
    bot.Act();
    KeepNetworkInStep();
    engine.loop().Step();
  }
  LeaveToBackground(engine);
  std::printf("best %d\n",
              framework::PlayerStats::Get<int32_t>(tapsprint::TapSprint::BestScoreKey));
  if (!framework::KesGm::KesGmTrackerUrl().empty())
    std::printf("service %s: player %lld\n", framework::KesGm::KesGmTrackerUrl().c_str(),
                static_cast<long long>(framework::KesGm::PlayerId()));
  return bot.racesEnded() == options.rounds ? 0 : 3;
}

// The picture waits for the screen to settle: the start panel a second of frames, or with the bot
// playing the first result popup once its button shows.
bool ScreenSettled(int frame, const tapsprint::SprintBot* bot) {
  if (!bot)
    return frame == 60;
  const auto* game = engine::Object::FindObjectOfType<tapsprint::TapSprint>();
  return bot->racesEnded() > 0 && game && game->LiveButton();
}

int RunWindow(engine::Engine& engine, tapsprint::SprintWindow& window, const Options& options) {
  window.Attach(engine);
  std::unique_ptr<tapsprint::SprintBot> bot;
  if (options.autoplay)
    bot = std::make_unique<tapsprint::SprintBot>(engine, options.seed);
  for (int frame = 0; window.BeforeFrame(); ++frame) {
    if (bot)
      bot->Act();
    engine.loop().Step();
    window.AfterFrame();
    if (!options.screenshot.empty() && ScreenSettled(frame, bot.get())) {
      const bool saved = window.SaveScreenshot(options.screenshot);
      window.Detach();
      return saved ? 0 : 1;
    }
    window.Swap();
  }
  window.Detach();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything reads them: the version the service is told, the device id's salt, and a
  // data folder of its own (~/.local/share/tap-sprint), apart from Shape Clash's.
  engine::Application::SetProduct(
      {TAPSPRINT_VERSION, "com.example.tapsprint", "Tap Sprint", "tap-sprint"});
  const std::optional<Options> options = Parse(argc, argv);
  if (!options)
    return 2;
  // One game per data folder: the folder is locked while the game runs.
  if (const auto problem = engine::PrefsFiles::EnsureFolder(options->dataDir)) {
    std::fprintf(stderr, "tap-sprint: cannot use %s: %s\n", problem->folder.c_str(),
                 problem->reason.c_str());
    return 1;
  }
  engine::DataFolderLock::Attempt lock = engine::DataFolderLock::Acquire(options->dataDir);
  if (lock.inUse) {
    std::fprintf(stderr, "tap-sprint: data folder %s is in use\n", options->dataDir.c_str());
    return 2;
  }
  engine::Application::SetPersistentDataPath(options->dataDir);
  (void)engine::PlayerPrefs::Open(
      (std::filesystem::path(options->dataDir) / "tapsprint.db").string());
  engine::Resources::SetRoot(options->resources);

  std::unique_ptr<tapsprint::SprintWindow> window;
  if (!options->headless) {
    std::string why;
    window = tapsprint::SprintWindow::Open(why);
    if (!window) {
      std::fprintf(stderr, "tap-sprint: %s\n", why.c_str());
      return 1;
    }
  }
  std::unique_ptr<engine::Clock> clock;
  if (window)
    clock = std::make_unique<engine::RealClock>();
  else
    clock = std::make_unique<engine::ManualClock>();
  int exitCode = 0;
  {
    engine::Engine engine(std::move(clock));
    engine::Random::InitState(options->seed);
    tapsprint::SprintSdk services(engine, options->dataDir);
    framework::PlayerStats::Initialize(tapsprint::TapSprint::Stats());
    if (!engine::SceneLoader::Load("Scenes/TapSprint")) {
      std::fprintf(stderr, "tap-sprint: %s\n", engine::Resources::lastError().c_str());
      return 2;
    }
    exitCode = window ? RunWindow(engine, *window, *options) : RunHeadless(engine, *options);
    engine.Quit();
    framework::PlayerStats::SaveDirtyStats();
    framework::PlayerStats::Shutdown();
  }
  window.reset();
  engine::PlayerPrefs::Close();
  return exitCode;
}
