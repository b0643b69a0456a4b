// gm-service: the local GM service program. Serves the backend endpoints on loopback until
// SIGINT or SIGTERM, keeping what it receives in the given SQLite file.
#include <fcntl.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "tools/gm-service/GmService.h"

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

// What the game needs to reach this service: the address and the first game's id and key.
std::string ClientSettings(const tools::GmServiceConfig& config, const std::string& url) {
  const nlohmann::json& game = config.games.at(0);
  return nlohmann::json{{"url", url}, {"gameId", game["gameId"]}, {"secretKey", game["secretKey"]}}
      .dump();
}

int WaitForStopSignal(const sigset_t& signals) {
  int signal = 0;
  sigwait(&signals, &signal);
  return signal;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"The local GM service: answers the game's backend requests on loopback."};
  std::string configPath, databasePath, host = "127.0.0.1", portFile, clientSettingsFile;
  int port = 0;
  app.add_option("--config", configPath, "Games the service knows (JSON)")->required();
  app.add_option("--db", databasePath, "SQLite database file (created when missing)")->required();
  app.add_option("--host", host, "Address to listen on")->capture_default_str();
  app.add_option("--port", port, "Port to listen on; 0 picks a free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  app.add_option("--port-file", portFile, "File that receives the chosen port");
  app.add_option("--client-settings", clientSettingsFile,
                 "File that receives the game's settings for this service (url, game id, key)");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : BadArguments;
  }

  tools::GmServiceConfig config;
  std::string error;
  if (!tools::GmServiceConfig::Load(configPath, config, error)) {
    std::cerr << "gm-service: " << error << "\n";
    return BadArguments;
  }

  // Stop signals are taken by sigwait below, not by whichever server thread they hit.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  tools::GmService service(config, databasePath);
  if (!service.Start(port, host))
    return 1;
  if (!portFile.empty() && !WriteAtomically(portFile, std::to_string(service.port()) + "\n")) {
    std::cerr << "gm-service: cannot write port file " << portFile << "\n";
    return 1;
  }
  if (!clientSettingsFile.empty() &&
      !WriteAtomically(clientSettingsFile, ClientSettings(config, service.BaseUrl()))) {
    std::cerr << "gm-service: cannot write client settings file " << clientSettingsFile << "\n";
    return 1;
  }
  std::cout << "gm-service listening on " << service.BaseUrl() << std::endl;

  const int signal = WaitForStopSignal(signals);
  service.Stop();
  std::cout << "gm-service stopped (" << (signal == SIGINT ? "SIGINT" : "SIGTERM") << ")"
            << std::endl;
  return 0;
}
