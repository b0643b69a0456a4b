#include "tests/app/headless/RunHarness.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/resources/ResourcePath.h"

namespace app::test {

namespace {

std::filesystem::path SceneFile(const std::filesystem::path& resourceRoot) {
  const std::filesystem::path root =
      resourceRoot.empty() ? engine::ResourcePath::DefaultRoot() : resourceRoot;
  return root / "Scenes" / "Main.json";
}

}  // namespace

// Searches depth first and returns a pointer into the given tree, so the caller can edit the
// fields in place but must not use the pointer after the tree is gone.
nlohmann::json* LevelListOwner(nlohmann::json& node) {
  if (node.is_object()) {
    if (auto components = node.find("components"); components != node.end())
      for (auto& component : *components)
        if (component.value("type", "") == "InGameController")
          return &component["fields"];
    for (auto& [key, value] : node.items())
      if (nlohmann::json* found = LevelListOwner(value))
        return found;
  } else if (node.is_array()) {
    for (auto& value : node)
      if (nlohmann::json* found = LevelListOwner(value))
        return found;
  }
  return nullptr;
}

std::vector<std::string> SceneLevelList(const std::filesystem::path& resourceRoot) {
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(SceneFile(resourceRoot)));
  const nlohmann::json* fields = LevelListOwner(scene);
  return fields ? fields->value("_levelList", std::vector<std::string>{})
                : std::vector<std::string>{};
}

void SetSceneLevelList(const std::filesystem::path& resourceRoot,
                       const std::vector<std::string>& levels) {
  const std::filesystem::path file = SceneFile(resourceRoot);
  nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
  if (nlohmann::json* fields = LevelListOwner(scene))
    (*fields)["_levelList"] = levels;
  // Opening the stream empties the file, so the scene has to be parsed in full before this. The
  // file is rewritten even when no owner was found.
  std::ofstream(file) << scene.dump(1);
}

Contest ContestOfEntry(const std::string& entry) {
  if (entry.starts_with("Lifting_"))
    return Contest::Lifting;
  if (entry.starts_with("Eating_"))
    return Contest::Eating;
  if (entry.starts_with("SlamDunk_"))
    return Contest::SlamDunk;
  return Contest::Unknown;
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::vector<std::string> RunResult::Lines() const {
  return LinesOf(out);
}

std::vector<std::string> RunResult::ErrorLines() const {
  return LinesOf(err);
}

std::string RunResult::OutWithoutWallTime() const {
  // The last match counts, so an earlier " wall " in the output survives.
  const size_t wall = out.rfind(" wall ");
  return wall == std::string::npos ? out : out.substr(0, wall);
}

std::string RunResult::FirstErrorLine() const {
  return err.substr(0, err.find('\n'));
}

RunResult RunGame(const RunOptions& options) {
  std::ostringstream out, err;
  RunResult result;
  {
    // The block destroys the runner before the streams are read, so text printed by its destructor
    // is kept too.
    HeadlessRunner runner(options, out, err);
    result.exitCode = runner.Run();
    result.reports = runner.Reports();
  }
  result.out = out.str();
  result.err = err.str();
  return result;
}

RunOptions Options(const std::filesystem::path& dataDir, int levels, uint32_t seed) {
  RunOptions options;
  options.headless = true;
  options.dataDir = dataDir.string();
  options.levels = levels;
  options.seed = seed;
  return options;
}

std::filesystem::path CopyResources(const std::filesystem::path& into) {
  const std::filesystem::path copy = into / "resources";
  // Existing files are not overwritten: a second copy into the same folder throws.
  std::filesystem::copy(engine::ResourcePath::DefaultRoot(), copy,
                        std::filesystem::copy_options::recursive);
  return copy;
}

}  // namespace app::test
