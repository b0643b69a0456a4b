#pragma once
// RunHarness: runs the headless game in-process with a fresh data folder (or a given one) and
// keeps what it printed.
#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/headless/HeadlessRunner.h"
#include "app/headless/RunOptions.h"

namespace app::test {

struct RunResult {
  int exitCode = -1;
  std::string out;
  std::string err;
  std::vector<LevelReport> reports;

  std::vector<std::string> Lines() const;
  std::vector<std::string> ErrorLines() const;
  // stdout without the wall time at the end of the summary line.
  std::string OutWithoutWallTime() const;
  std::string FirstErrorLine() const;
};

// The lines of a text, without their line ends.
std::vector<std::string> LinesOf(const std::string& text);

RunResult RunGame(const RunOptions& options);
RunOptions Options(const std::filesystem::path& dataDir, int levels, uint32_t seed = 1);

// A copy of the game's resources folder that a test may break.
std::filesystem::path CopyResources(const std::filesystem::path& into);

// The level list of Scenes/Main.json under a resources folder (the game's own by default), and
// its replacement in a copy.
std::vector<std::string> SceneLevelList(const std::filesystem::path& resourceRoot = {});
void SetSceneLevelList(const std::filesystem::path& resourceRoot,
                       const std::vector<std::string>& levels);
// The fields of a scene file's InGameController (where `_levelList` lives); null when it has none.
nlohmann::json* LevelListOwner(nlohmann::json& scene);
// The contest a level-list entry names by its prefix ("Eating_2": eating).
Contest ContestOfEntry(const std::string& entry);

}  // namespace app::test
