// vendor-service: the local stand-in for the outside analytics and attribution services. Serves
// them on loopback until SIGINT or SIGTERM, keeping what it receives in the given SQLite file.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "tools/standin/StandInProgram.h"
#include "tools/vendor-service/VendorService.h"

namespace standin = tools::standin;

namespace {

// The settings file with its "sdk" object set for this stand-in; the file's other fields (the
// backend's, written by gm-service) stay as they are. Nothing when the file holds no object.
std::optional<std::string> WithSdkSettings(const std::string& path, const nlohmann::json& sdk) {
  std::ifstream file(path);
  std::stringstream text;
  nlohmann::json settings = nlohmann::json::object();
  if (file && (text << file.rdbuf()) && !text.str().empty())
    settings = nlohmann::json::parse(text.str(), nullptr, false);
  if (!settings.is_object())
    return std::nullopt;
  settings["sdk"] = sdk;
  return settings.dump();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "The local stand-in for GameAnalytics, the engine's analytics, Facebook App Events and "
      "AppsFlyer: answers their requests on loopback."};
  standin::Options options;
  standin::AddOptions(app, options, "The ids and keys the services check (JSON)",
                      "The game's settings file (JSON, created when missing) whose \"sdk\" "
                      "object receives these services' address and keys");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : standin::BadArguments;
  }

  tools::VendorServiceConfig config;
  std::string error;
  if (!tools::VendorServiceConfig::Load(options.configPath, config, error)) {
    std::cerr << "vendor-service: " << error << "\n";
    return standin::BadArguments;
  }

  const sigset_t signals = standin::BlockStopSignals();
  tools::VendorService service(config, options.databasePath);
  if (!service.Start(options.port, options.host))
    return 1;
  if (!options.clientSettingsFile.empty()) {
    const auto settings =
        WithSdkSettings(options.clientSettingsFile, config.SdkSettings(service.BaseUrl()));
    if (!settings || !standin::WriteAtomically(options.clientSettingsFile, *settings)) {
      std::cerr << "vendor-service: cannot write client settings file "
                << options.clientSettingsFile << "\n";
      return 1;
    }
  }
  // Last: a port file tells a waiting script that the settings are in place too.
  if (!options.portFile.empty() &&
      !standin::WriteAtomically(options.portFile, std::to_string(service.port()) + "\n")) {
    std::cerr << "vendor-service: cannot write port file " << options.portFile << "\n";
    return 1;
  }
  std::cout << "vendor-service listening on " << service.BaseUrl() << std::endl;

  const char* signal = standin::WaitForStopSignal(signals);
  service.Stop();
  std::cout << "vendor-service stopped (" << signal << ")" << std::endl;
  return 0;
}
