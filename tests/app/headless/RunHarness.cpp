#include "tests/app/headless/RunHarness.h"

#include "engine/resources/ResourcePath.h"

namespace app::test {

std::vector<std::string> RunResult::Lines() const {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

std::string RunResult::OutWithoutWallTime() const {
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
  std::filesystem::copy(engine::ResourcePath::DefaultRoot(), copy,
                        std::filesystem::copy_options::recursive);
  return copy;
}

}  // namespace app::test
