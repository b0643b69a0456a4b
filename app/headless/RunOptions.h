#pragma once
// RunOptions: what one headless run plays (levels, seed, bot skill) and where (data folder,
// resources), read from the command line.
//
// Rules:
// - AddTo registers the options on a CLI11 app; the defaults are the member initialisers.
// - --skill is 0..1 and --levels, --max-seconds are positive: values outside are refused by the
//   parser with CLI11's message and a non-zero exit code (CLI11_PARSE).
// - An empty dataDir means the user's data folder (engine::Application::persistentDataPath);
//   an empty resourceRoot means the engine's default resources folder.
#include <cstdint>
#include <string>

namespace CLI {
class App;
}  // namespace CLI

namespace app {

struct RunOptions {
  int levels = 6;
  uint32_t seed = 1;
  float skill = 0.8f;
  std::string dataDir;
  std::string resourceRoot;
  bool realTime = false;
  bool trace = false;
  bool verbose = false;
  double maxSeconds = 300;
  bool headless = false;
  bool exitAtStart = false;  // stop at the first GameStarted (start-up timing)

  void AddTo(CLI::App& app);
};

}  // namespace app
