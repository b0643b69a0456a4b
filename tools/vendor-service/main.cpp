// vendor-service: the local stand-in for the outside analytics and attribution services. Serves
// them on loopback until SIGINT or SIGTERM, keeping what it receives in the given SQLite file.
#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "tools/vendor-service/VendorService.h"

namespace {

constexpr int BadArguments = 2;

// Writes `text` to a temporary file beside `path` and renames it over `path`, so a reader
// never sees half a file; owner-only access.
bool WriteAtomically(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp." + std::to_string(getpid());
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0)
    return false;
  const bool written =
      ::write(fd, text.data(), text.size()) == ssize_t(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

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

int WaitForStopSignal(const sigset_t& signals) {
  int signal = 0;
  sigwait(&signals, &signal);
  return signal;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{
      "The local stand-in for GameAnalytics, the engine's analytics, Facebook App Events and "
      "AppsFlyer: answers their requests on loopback."};
  std::string configPath, databasePath, host = "127.0.0.1", portFile, clientSettingsFile;
  int port = 0;
  app.add_option("--config", configPath, "The ids and keys the services check (JSON)")->required();
  app.add_option("--db", databasePath, "SQLite database file (created when missing)")->required();
  app.add_option("--host", host, "Address to listen on")->capture_default_str();
  app.add_option("--port", port, "Port to listen on; 0 picks a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--port-file", portFile, "File that receives the chosen port");
  app.add_option("--client-settings", clientSettingsFile,
                 "The game's settings file (JSON, created when missing) whose \"sdk\" object "
                 "receives these services' address and keys");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : BadArguments;
  }

  tools::VendorServiceConfig config;
  std::string error;
  if (!tools::VendorServiceConfig::Load(configPath, config, error)) {
    std::cerr << "vendor-service: " << error << "\n";
    return BadArguments;
  }

  // Stop signals are taken by sigwait below, not by whichever server thread they hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  tools::VendorService service(config, databasePath);
  if (!service.Start(port, host))
    return 1;
  if (!clientSettingsFile.empty()) {
    const auto settings =
        WithSdkSettings(clientSettingsFile, config.SdkSettings(service.BaseUrl()));
    if (!settings || !WriteAtomically(clientSettingsFile, *settings)) {
      std::cerr << "vendor-service: cannot write client settings file " << clientSettingsFile
                << "\n";
      return 1;
    }
  }
  // Last: a port file tells a waiting script that the settings are in place too.
  if (!portFile.empty() && !WriteAtomically(portFile, std::to_string(service.port()) + "\n")) {
    std::cerr << "vendor-service: cannot write port file " << portFile << "\n";
    return 1;
  }
  std::cout << "vendor-service listening on " << service.BaseUrl() << std::endl;

  const int signal = WaitForStopSignal(signals);
  service.Stop();
  std::cout << "vendor-service stopped (" << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ")"
            << std::endl;
  return 0;
}
