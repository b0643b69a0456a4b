// shapeclash: the game's command-line front end. For now it opens the player's stat store in the
// data directory, prints the six stats, saves and exits.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/log/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Clock.h"
#include "game/flow/PlayerData.h"
#include "game/flow/PlayerStats.h"
#include "game/flow/StatKeys.h"

namespace {

struct Options {
  std::string dataDir;
  bool headless = false;
};

// A folder we make for the player's data is private to the user (0700).
bool PrepareDataDir(const std::string& dir) {
  std::error_code error;
  if (std::filesystem::create_directories(dir, error))
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, error);
  if (error) {
    std::fprintf(stderr, "shapeclash: cannot create data directory %s: %s\n", dir.c_str(),
                 error.message().c_str());
    return false;
  }
  engine::Application::SetPersistentDataPath(dir);
  return true;
}

void PrintStats() {
  using game::PlayerData;
  std::printf("CurrencyAmount: %d\n", PlayerData::CurrencyAmount());
  std::printf("PlayerLevel: %d\n", PlayerData::PlayerLevel());
  std::printf("FirstLevelCompleted: %s\n", PlayerData::FirstLevelCompleted() ? "true" : "false");
  std::printf("Vibration: %s\n", PlayerData::Vibration() ? "true" : "false");
  std::printf("LeaderboardLeagueTypeIndex: %d\n", PlayerData::LeaderboardLeagueIndex());
  std::printf("LeaderboardPosition: %d\n", PlayerData::LeaderboardPosition());
}

int Run(const Options& options) {
  if (!PrepareDataDir(options.dataDir))
    return 1;
  const std::filesystem::path dir(options.dataDir);
  if (!engine::Debug::OpenLogFile((dir / "shapeclash.log").string()))
    return 1;
  // A store that cannot be opened has been reported; the game still starts, with defaults.
  (void)engine::PlayerPrefs::Open((dir / "prefs.sqlite").string());
  {
    engine::Engine engine(std::make_unique<engine::ManualClock>());
    const bool stored = engine::PlayerPrefs::HasKey(game::StatKeys::PlayerLevel);
    game::PlayerStats::Initialize(game::PlayerData::Stats());
    std::printf("Stats %s %s\n", stored ? "read back from" : "written with their defaults to",
                engine::PlayerPrefs::path().c_str());
    engine.loop().Step();
    PrintStats();
    game::PlayerStats::SaveDirtyStats();
    game::PlayerStats::Shutdown();
  }
  engine::PlayerPrefs::Close();
  engine::Debug::CloseLogFile();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Shape Clash"};
  Options options;
  app.add_option("--data-dir", options.dataDir,
                 "Folder for the player's data and the log (default: the user's data directory)");
  app.add_flag("--headless", options.headless, "Run without a window");
  CLI11_PARSE(app, argc, argv);
  if (options.dataDir.empty())
    options.dataDir = engine::Application::persistentDataPath();
  return Run(options);
}
