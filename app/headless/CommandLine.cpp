#include "app/headless/CommandLine.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <algorithm>

#include "app/headless/HeadlessRunner.h"
#include "engine/device/Application.h"
#include "engine/device/DataFolder.h"
#include "engine/log/Debug.h"
#include "engine/resources/ResourcePath.h"
#include "framework/service/ServiceSettings.h"

namespace app {

namespace {

// Where a new user looks when something goes wrong: nothing here makes or opens a folder.
std::string HelpFooter() {
  const std::string resources = engine::ResourcePath::DefaultRoot().string();
  return fmt::format(
      "Environment:\n"
      "  SHAPECLASH_DATA_DIR       data folder (else $XDG_DATA_HOME/shapeclash, else\n"
      "                            ~/.local/share/shapeclash); --data-dir comes first\n"
      "  SHAPECLASH_RESOURCES      resources folder; --resources comes first\n"
      "  SHAPECLASH_GM_SETTINGS    service settings file (default: <data folder>/{})\n"
      "  SHAPECLASH_GM_URL, SHAPECLASH_GM_GAME_ID, SHAPECLASH_GM_SECRET_KEY\n"
      "                            override the settings file's url, gameId and secretKey\n"
      "  SHAPECLASH_GM_OFF=1       scripts/run.sh plays offline, without its local services\n"
      "Files:\n"
      "  <data folder>/prefs.sqlite    the player's progress\n"
      "  <data folder>/outbox.sqlite   analytics and attribution events waiting for their service\n"
      "  <data folder>/shapeclash.log  the log (UTC times; at {} MiB it moves to "
      "shapeclash.log.1)\n"
      "  <data folder>/window.json     the window's place, size and quality, kept between runs\n"
      "  data folder now: {}\n"
      "  resources folder now: {}\n"
      "Exit codes:\n"
      "  {} done; {} the environment (data folder, log, resources folder, progress not saved);\n"
      "  {} bad input (an option, a scene or level, the data folder in use); {} a level over\n"
      "  --max-seconds; {} SIGINT; {} SIGTERM\n",
      framework::ServiceSettings::FileName, engine::Debug::DefaultLogFileBytes >> 20,
      engine::DefaultDataFolder(), resources.empty() ? "none found" : resources,
      HeadlessRunner::ExitOk, HeadlessRunner::ExitEnvironment, HeadlessRunner::ExitBadInput,
      HeadlessRunner::ExitTimeLimit, HeadlessRunner::ExitSignalBase + 2,
      HeadlessRunner::ExitSignalBase + 15);
}

// One line whatever CLI11's text holds.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

}  // namespace

std::optional<int> ParseCommandLine(std::vector<std::string> args, RunOptions& options,
                                    std::ostream& out, std::ostream& err) {
  CLI::App cli{
      "Shape Clash: a window where there is a display (the mouse is your finger, Escape the "
      "back key, B the creative controller); else, or with --headless, the autoplay bot "
      "plays the game's levels",
      "shapeclash"};
  options.AddTo(cli);
  cli.set_version_flag("--version", "shapeclash " + engine::Application::version());
  cli.footer(HelpFooter());
  std::reverse(args.begin(), args.end());  // CLI11 takes them last first
  try {
    cli.parse(args);
  } catch (const CLI::Success& done) {
    return cli.exit(done, out, err);
  } catch (const CLI::ParseError& refused) {
    err << "shapeclash: " << OneLine(refused.what()) << '\n';
    return HeadlessRunner::ExitBadInput;
  }
  options.levelsGiven = cli.count("--levels") > 0;
  options.maxSecondsGiven = cli.count("--max-seconds") > 0;
  return std::nullopt;
}

}  // namespace app
