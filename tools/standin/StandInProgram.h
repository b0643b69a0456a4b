#pragma once
// StandInProgram: what the local stand-in programs (gm-service, vendor-service) share around
// their service: the command line, the atomic port and settings files, and the stop signals.
#include <csignal>
#include <string>

namespace CLI {
class App;
}

namespace tools::standin {

constexpr int BadArguments = 2;

struct Options {
  std::string configPath, databasePath, host = "127.0.0.1", portFile, clientSettingsFile;
  int port = 0;
};

// --config, --db, --host, --port, --port-file and --client-settings, with the program's own
// words for the two files that differ.
void AddOptions(CLI::App& app, Options& options, const char* configHelp,
                const char* clientSettingsHelp);

// Writes `text` to a temporary file beside `path` and renames it over `path`, so a reader never
// sees half a file; owner-only access.
bool WriteAtomically(const std::string& path, const std::string& text);

// Blocks SIGINT and SIGTERM in every thread started afterwards (WaitForStopSignal takes them, not
// whichever server thread they hit) and ignores SIGPIPE.
sigset_t BlockStopSignals();
// Waits for one of them; its name, "SIGINT" or "SIGTERM".
const char* WaitForStopSignal(const sigset_t& signals);

}  // namespace tools::standin
