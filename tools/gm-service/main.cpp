// gm-service: the local GM service program. Serves the backend endpoints on loopback until
// SIGINT or SIGTERM, keeping what it receives in the given SQLite file.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>

#include "tools/gm-service/GmService.h"
#include "tools/standin/StandInProgram.h"

namespace standin = tools::standin;

namespace {

// What the game needs to reach this service: the address and the first game's id and key.
std::string ClientSettings(const tools::GmServiceConfig& config, const std::string& url) {
  const nlohmann::json& game = config.games.at(0);
  return nlohmann::json{{"url", url}, {"gameId", game["gameId"]}, {"secretKey", game["secretKey"]}}
      .dump();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The local GM service: answers the game's backend requests on loopback."};
  standin::Options options;
  standin::AddOptions(
      app, options, "Games the service knows (JSON)",
      "File that receives the game's settings for this service (url, game id, key)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : standin::BadArguments;
  }

  tools::GmServiceConfig config;
  std::string error;
  if (!tools::GmServiceConfig::Load(options.configPath, config, error)) {
    std::cerr << "gm-service: " << error << "\n";
    return standin::BadArguments;
  }

  const sigset_t signals = standin::BlockStopSignals();
  tools::GmService service(config, options.databasePath);
  if (!service.Start(options.port, options.host))
    return 1;
  if (!options.portFile.empty() &&
      !standin::WriteAtomically(options.portFile, std::to_string(service.port()) + "\n")) {
    std::cerr << "gm-service: cannot write port file " << options.portFile << "\n";
    return 1;
  }
  if (!options.clientSettingsFile.empty() &&
      !standin::WriteAtomically(options.clientSettingsFile,
                                ClientSettings(config, service.BaseUrl()))) {
    std::cerr << "gm-service: cannot write client settings file " << options.clientSettingsFile
              << "\n";
    return 1;
  }
  std::cout << "gm-service listening on " << service.BaseUrl() << std::endl;

  const char* signal = standin::WaitForStopSignal(signals);
  service.Stop();
  std::cout << "gm-service stopped (" << signal << ")" << std::endl;
  return 0;
}
