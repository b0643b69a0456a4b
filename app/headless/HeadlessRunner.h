#pragma once
// HeadlessRunner: one run of the game without a window, as on a phone: the data folder, log and
// preferences, an engine on the manual clock (1/60 s; the real clock with --real-time), the main
// scene, and the autoplay bot, for a given number of levels.
//
// The lifting-level benchmark (bench/LevelBench.cpp) times whole levels through this step-wise
// API (Start, StepFrame, levelsEnded, Reports, Finish): keep it stable.
//
//   app::HeadlessRunner runner(options, std::cout, std::cerr);
//   if (runner.Start())
//     while (runner.StepFrame()) {}
//   runner.Finish();           // saves the stats, prints the summary, shuts down
//   return runner.exitCode();
//
// Rules:
// - Start locks the data folder (one game per folder), opens everything and loads Scenes/Main;
//   false when the run cannot begin (exitCode says why). Folders it makes are 0700 whatever the
//   umask. The engine's Random is seeded with options.seed before the scene loads; the bot
//   has its own source from the same seed.
// - StepFrame lets the bot act, then steps one frame; false once the run is over: the wanted
//   levels have ended (GameEnded), a level failed to load, a level went on longer than
//   options.maxSeconds of game time, or SIGINT/SIGTERM came (QuitSignals): an application quit.
// - Each ended level prints its LevelReport line at the end of its frame, after the level's end
//   is stored; Finish prints the summary line after a successful run or a signal's quit. Errors
//   go to the error stream as "shapeclash: ..." and to the log file.
// - The summary's league is the player's league at the end (also when no level ended, as with
//   --exit-at-start).
// - The manual clock's UTC wall clock starts at the real time, or at options.utcStartMilliseconds
//   (a replay); what a level does never depends on it.
// - Engine log lines go to the log file (shapeclash.log in the data folder); errors and
//   exceptions are copied to the error stream once, every line with options.verbose, which also
//   switches the components' debug log on (framework::KesLog::IsDebugModeOn).
// - A read-only data folder is said once ("data folder <path> is read-only (<reason>): ...");
//   the run plays on without its log.
// - Exit codes: 0 done, 1 the environment: the data folder, log or resources folder is unusable
//   ("resources folder <path> does not exist"), or the progress of the run could not be saved
//   (the store still held its writes back at Finish, a full or read-only disk: the summary is
//   printed, then "the progress of this run could not be saved to <store>"), 2 bad input (a
//   command-line value, a scene or level that does not load, an empty level list, a scene
//   without the game, an empty --data-dir, a data folder in use: "data folder <path> is in use
//   by process <pid>"), 3 the time limit, 130 and 143 quit by SIGINT and SIGTERM.
// - The backend client runs as in the game: the scene's service host talks to the service the
//   settings name (none: offline). On the manual clock each frame waits up to 5 ms for network
//   activity while requests are in flight; Finish sends the game to the background first and
//   lets what that reports reach the service (at most 20 s of game time), then prints a
//   "service <url>: player <id>" line when a service is configured.
// - One runner at a time per process (the game keeps process-wide state: stats, preferences).
// - The outside services' clients (sdk::SdkServices: GameAnalytics, the engine's analytics,
//   Facebook, AppsFlyer over one outbox in the data folder, their addresses and keys from
//   sdk::SdkSettings) are made in Start once the store is open and installed for the framework
//   before its start-up steps; they are pumped in each frame's network phase and shut down in
//   Finish after the game has saved (session_end queued, at most 1 s of sending). A service
//   without keys still has its events kept in the outbox for a later run. options.deepLink is
//   opened on AppsFlyer's client after the first frame; options.traceOutbox records what the
//   outbox made durable (OutboxTrace). In a window a person plays in (not --autoplay), the
//   window's focus is Facebook's hide-game seam.
// - SetFrontEnd (before Start) plays in a window (RunnerFrontEnd): the front end paces the frames
//   (no 60 Hz pacing here), the screenshots read its renderer's target, and the bot plays only
//   with options.autoplay. Closing the window quits as a signal does, exit 0.
#include <chrono>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/headless/LevelReport.h"
#include "app/headless/RunOptions.h"
#include "app/headless/RunnerFrontEnd.h"
#include "app/headless/ScreenTracer.h"
#include "app/headless/ScreenshotRecorder.h"
#include "engine/core/Event.h"

namespace sdk {
class SdkServices;
}

namespace engine {
class DataFolderLock;
class Engine;
class LogCapture;
}  // namespace engine

namespace app {

class AutoplayBot;
class LevelRecorder;
class OutboxTrace;
class ScreenTracer;

class HeadlessRunner {
 public:
  static constexpr int ExitOk = 0;
  static constexpr int ExitEnvironment = 1;
  static constexpr int ExitBadInput = 2;
  static constexpr int ExitTimeLimit = 3;
  static constexpr int ExitSignalBase = 128;  // + the signal: 130 SIGINT, 143 SIGTERM
  static constexpr double FrameSeconds = 1.0 / 60.0;
  // In the data folder.
  static constexpr const char* LogFileName = "shapeclash.log";
  static constexpr const char* StoreFileName = "prefs.sqlite";

  HeadlessRunner(RunOptions options, std::ostream& out, std::ostream& err);
  ~HeadlessRunner();
  HeadlessRunner(const HeadlessRunner&) = delete;
  HeadlessRunner& operator=(const HeadlessRunner&) = delete;

  // The front end stays the caller's and must outlive the run.
  void SetFrontEnd(RunnerFrontEnd* frontEnd) { _frontEnd = frontEnd; }
  [[nodiscard]] bool Start();
  bool StepFrame();
  void Finish();
  // Start, StepFrame until done, Finish; returns the exit code.
  int Run();

  bool finished() const { return _finished; }
  int exitCode() const { return _exitCode; }
  // The most recent levels' reports, oldest first: at most KeptReports (all of them on shorter
  // runs). The summary counts every level: a long run keeps a running tally, not every report.
  static constexpr size_t KeptReports = 16;
  const std::vector<LevelReport>& Reports() const { return _reports; }
  RunSummary Summary() const;
  int levelsEnded() const;
  bool inLevel() const;
  int64_t frames() const { return _frames; }
  const RunOptions& options() const { return _options; }
  engine::Engine* engine() { return _engine.get(); }
  sdk::SdkServices* sdkServices() { return _sdk.get(); }
  AutoplayBot* bot() { return _bot.get(); }
  // The render resolution the quality hook last applied ({0, 0}: none).
  std::pair<int, int> appliedResolution() const { return _resolution; }

 private:
  bool OpenStorage();
  bool LoadScene();
  bool StartSdk();
  void KeyAttribution();
  void OpenDeepLink();
  void StopSdk();
  void OnReport(const LevelReport& report);
  void PrintReports();
  void QuitOnSignal(int signal);
  void Fail(int exitCode, const std::string& message);
  void AttachFrontEnd();
  void DetachFrontEnd();
  void CheckSaved();
  RunSummary Standing() const;
  void CheckTimeLimit();
  void ForwardLog();
  void Pace();
  void KeepNetworkInStep();
  void LeaveToBackground();
  void PrintServiceLine();

  static constexpr int NetworkWaitMilliseconds = 5;
  static constexpr int DrainFrames = 1200;  // 20 s of game time at most
  static constexpr int QuietFrames = 30;
  static constexpr std::chrono::seconds DrainRealTime{2};

  RunOptions _options;
  std::ostream& _out;
  std::ostream& _err;
  RunnerFrontEnd* _frontEnd = nullptr;
  bool _frontEndAttached = false;
  std::unique_ptr<engine::DataFolderLock> _lock;
  std::unique_ptr<engine::LogCapture> _log;
  std::unique_ptr<engine::Engine> _engine;
  std::unique_ptr<OutboxTrace> _outboxTrace;
  std::unique_ptr<sdk::SdkServices> _sdk;
  engine::Subscription _sdkPump;
  bool _deepLinkOpened = false;
  std::unique_ptr<LevelRecorder> _recorder;
  std::unique_ptr<AutoplayBot> _bot;
  std::unique_ptr<ScreenTracer> _tracer;
  std::unique_ptr<ScreenshotRecorder> _screenshots;
  engine::Subscription _loadFailed;
  std::vector<LevelReport> _reports;
  size_t _printedReports = 0;
  RunSummary _tally;  // levels, won, lost and coins of every report taken
  int _quitSignal = 0;
  std::string _loadError;
  std::string _failure;  // the message the run failed with (not repeated from the log)
  bool _started = false;
  bool _finished = false;
  bool _storageOpen = false;
  int _exitCode = ExitOk;
  int64_t _frames = 0;
  std::chrono::steady_clock::time_point _wallStart;
  double _wallSeconds = 0;
  RunSummary _standing;                   // level, league, place and game time, kept from Finish on
  std::pair<int, int> _resolution{0, 0};  // the quality hook's last render resolution
};

}  // namespace app
