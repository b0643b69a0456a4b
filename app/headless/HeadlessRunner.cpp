#include "app/headless/HeadlessRunner.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <thread>
#include <tuple>

#include "app/headless/AutoplayBot.h"
#include "app/headless/LevelRecorder.h"
#include "app/headless/OutboxTrace.h"
#include "app/headless/QuitSignals.h"
#include "app/headless/ScreenTracer.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/draw/DrawExtractor.h"
#include "engine/log/Debug.h"
#include "engine/log/LogCapture.h"
#include "engine/math/Random.h"
#include "engine/net/WebRequestPump.h"
#include "engine/prefs/DataFolderLock.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsFiles.h"
#include "engine/render/Screen.h"
#include "engine/resources/ResourcePath.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "framework/analytics/KesFacebookController.h"
#include "framework/analytics/SdkClients.h"
#include "framework/attribution/KesGMAppsFlyerController.h"
#include "framework/consent/CommonUiController.h"
#include "framework/navigation/Nav.h"
#include "framework/runtime/KesLog.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/GameController.h"
#include "game/flow/InGameController.h"
#include "game/flow/PlayerData.h"
#include "game/flow/StatKeys.h"
#include "sdk/services/SdkServices.h"

namespace app {

namespace {

constexpr const char* MainScene = "Scenes/Main";

// The folders we make for the player's data, the data folder and those above it, are private to
// the user (0700).
bool PrepareDataDir(const std::string& dir, std::string& problem) {
  const auto failed = engine::PrefsFiles::EnsureFolder(dir);
  if (!failed)
    return true;
  problem =
      fmt::format("cannot create data directory {}: {}", dir,
                  failed->folder == dir ? failed->reason : failed->folder + ": " + failed->reason);
  return false;
}

bool IsReadOnly(const std::string& dir) {
  return ::access(dir.c_str(), W_OK) != 0 && errno == EROFS;
}

// Opens the log in the data folder; false with the problem when the run cannot go on. A
// read-only disk is no such problem: the game plays on without its log (errors still reach the
// error stream) and its store says that progress cannot be saved.
bool OpenLog(const std::string& dir, std::string& problem) {
  if (IsReadOnly(dir)) {
    engine::Debug::LogError(fmt::format(
        "shapeclash: data folder {} is read-only ({}): this run keeps no log and cannot save "
        "progress",
        dir, std::strerror(EROFS)));
    return true;
  }
  const std::string file = (std::filesystem::path(dir) / HeadlessRunner::LogFileName).string();
  const std::optional<std::string> failed = engine::Debug::OpenLogFile(file);
  if (failed)
    problem = fmt::format("cannot open the log file {}: {}", file, *failed);
  return !failed;
}

// A folder named on the command line that is not there is the user's to mend, not a scene
// that fails to load.
bool FindResources(const std::filesystem::path& root, std::string& problem) {
  std::error_code error;
  if (std::filesystem::is_directory(root, error))
    return true;
  const bool there = std::filesystem::exists(root, error);
  problem = "resources folder " + root.string() + (there ? " is not a folder" : " does not exist");
  return false;
}

// The manual clock's wall clock starts now, so first launches and the dates a run records are
// real, unless a replay fixes it.
std::unique_ptr<engine::Clock> MakeClock(const RunOptions& options) {
  if (options.realTime)
    return std::make_unique<engine::RealClock>();
  const int64_t utcStart =
      options.utcStartMilliseconds.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count());
  return std::make_unique<engine::ManualClock>(HeadlessRunner::FrameSeconds, utcStart);
}

}  // namespace

HeadlessRunner::HeadlessRunner(RunOptions options, std::ostream& out, std::ostream& err)
    : _options(std::move(options)), _out(out), _err(err) {}

// For an owner that never called Finish; after an earlier Finish this does nothing.
HeadlessRunner::~HeadlessRunner() {
  Finish();
}

int HeadlessRunner::Run() {
  if (Start())
    while (StepFrame()) {
    }
  // Runs after a failed Start too, to close whatever it had opened by then.
  Finish();
  return _exitCode;
}

bool HeadlessRunner::Start() {
  if (_started)
    return !_finished;
  _started = true;
  _wallStart = std::chrono::steady_clock::now();
  // Silent: ForwardLog copies the lines to the error stream (all of them with --verbose).
  _log = std::make_unique<engine::LogCapture>(true);
  framework::KesLog::IsDebugModeOn = _options.verbose;
  if (!OpenStorage())
    return false;
  engine::Screen::Reset();
  framework::Nav::ResetStaticState();
  framework::KesGm::ResetStaticState();
  framework::KesGmControllerBase::SetResolutionSink([this](int width, int height) {
    _resolution = {width, height};
    if (_screenshots || _frontEnd)
      engine::DrawExtractor::Of(*_engine).SetTargetSize(width, height);
    if (_options.trace)
      _out << fmt::format("quality: render resolution {}x{}\n", width, height);
  });
  // A fresh process on a phone: stats not in the store start at their defaults, not at what an
  // earlier run in this process left in memory.
  game::PlayerData::Stats() = game::PlayerData::CreateStats();
  _engine = std::make_unique<engine::Engine>(MakeClock(_options));
  engine::Random::InitState(_options.seed);
  _loadFailed = game::InGameController::LoadFailed.Add([this](const std::string& error) {
    if (_loadError.empty())
      _loadError = error;
  });
  _recorder = std::make_unique<LevelRecorder>([this](const LevelReport& r) { OnReport(r); });
  if (!StartSdk())
    return false;
  // The framework's start-up steps that no scene object runs; Facebook's starts its client.
  framework::KesFacebookController::Initialize();
  framework::CommonUiController::Initialize();
  _bot = std::make_unique<AutoplayBot>(*_engine, _options.seed, _options.skill);
  if (!LoadScene())
    return false;
  KeyAttribution();
  AttachFrontEnd();
  if (!_options.screenshotDir.empty())
    _screenshots =
        _frontEnd ? ScreenshotRecorder::MakeOnAttached(*_engine, _options.screenshotDir)
                  : ScreenshotRecorder::Make(*_engine, _options.screenshotDir,
                                             engine::Screen::width(), engine::Screen::height());
  if (_options.trace || _screenshots) {
    std::function<void(const std::string&)> opened;
    if (_screenshots)
      opened = [this](const std::string& change) { _screenshots->OnScreenChange(change); };
    _tracer = std::make_unique<ScreenTracer>(_options.trace ? &_out : nullptr, std::move(opened));
    _tracer->Attach();
  }
  ForwardLog();
  return !_finished;
}

bool HeadlessRunner::OpenStorage() {
  if (_options.dataDir && _options.dataDir->empty()) {
    Fail(ExitBadInput, "--data-dir '' names no folder: give one, or leave the option out to use " +
                           engine::Application::persistentDataPath());
    return false;
  }
  const std::string dir = _options.dataDir.value_or(engine::Application::persistentDataPath());
  std::string problem;
  if (!PrepareDataDir(dir, problem)) {
    Fail(ExitEnvironment, problem);
    return false;
  }
  // Two games on one folder would each overwrite what the other saved.
  engine::DataFolderLock::Attempt lock = engine::DataFolderLock::Acquire(dir);
  if (lock.inUse) {
    Fail(ExitBadInput, lock.holder > 0
                           ? fmt::format("data folder {} is in use by process {}", dir, lock.holder)
                           : fmt::format("data folder {} is in use by another game", dir));
    return false;
  }
  _lock = std::move(lock.lock);
  engine::Application::SetPersistentDataPath(dir);
  const std::filesystem::path folder(dir);
  if (!OpenLog(dir, problem)) {
    Fail(ExitEnvironment, problem);
    return false;
  }
  if (!lock.unlocked.empty())
    engine::Debug::LogWarning("shapeclash: the data folder is not locked (" + lock.unlocked + ")");
  // A store that cannot be opened has been reported; the game still starts, with defaults.
  (void)engine::PlayerPrefs::Open((folder / StoreFileName).string());
  _storageOpen = true;
  const std::filesystem::path root = _options.resourceRoot.empty()
                                         ? engine::ResourcePath::DefaultRoot()
                                         : std::filesystem::path(_options.resourceRoot);
  if (root.empty()) {
    Fail(ExitEnvironment, "no resources folder found (set SHAPECLASH_RESOURCES)");
    return false;
  }
  if (!FindResources(root, problem)) {
    Fail(ExitEnvironment, problem);
    return false;
  }
  engine::Resources::SetRoot(root);
  return true;
}

// The clients read their install ids from the store and fetch through the engine's requests:
// both exist now. The outbox lives in the data folder, which this run has locked.
bool HeadlessRunner::StartSdk() {
  sdk::SdkServices::Options options;
  options.dataDir = engine::Application::persistentDataPath();
  options.settings = sdk::SdkSettings::Load(options.dataDir);
  if (!_options.traceOutbox.empty()) {
    std::string why;
    _outboxTrace = OutboxTrace::Open(_options.traceOutbox, why);
    if (!_outboxTrace) {
      Fail(ExitEnvironment,
           fmt::format("cannot open the outbox record {}: {}", _options.traceOutbox, why));
      return false;
    }
    options.onDurable = [trace = _outboxTrace.get()](const sdk::DurableBatch& batch) {
      trace->Write(batch);
    };
  }
  _sdk = std::make_unique<sdk::SdkServices>(std::move(options));
  framework::SdkClients::Install(
      {&_sdk->GameAnalytics(), &_sdk->EngineAnalytics(), &_sdk->Facebook(), &_sdk->AppsFlyer()});
  _sdkPump = _engine->loop().AddHook(engine::FramePhase::InputNetwork, [this] { _sdk->Pump(); });
  // A person playing who leaves the window hides the game; the bot playing for an onlooker
  // (--autoplay) plays on whichever window is in front.
  if (_frontEnd && !_options.autoplay)
    _frontEnd->SetFocusSink([this](bool focused) {
      if (_sdk)
        _sdk->OnFocusChanged(focused);
    });
  return true;
}

// The developer key is deployment configuration: the settings' key, not an authored one.
void HeadlessRunner::KeyAttribution() {
  const std::string& devKey = _sdk->settings().appsFlyer.devKey;
  if (devKey.empty())
    return;
  if (auto* attribution =
          engine::Object::FindObjectOfType<framework::KesGMAppsFlyerController>(true))
    attribution->DevToken = devKey;
}

// The attribution controller attaches itself to the client when it first runs: a link opened
// before that would find no one to hear it.
void HeadlessRunner::OpenDeepLink() {
  if (_deepLinkOpened || _options.deepLink.empty() || !_sdk)
    return;
  _deepLinkOpened = true;
  _sdk->AppsFlyer().OpenDeepLink(_options.deepLink);
}

// After the game saved: the session's end is queued, what waits gets its second of sending.
void HeadlessRunner::StopSdk() {
  _sdkPump.Remove();
  if (_frontEnd)
    _frontEnd->SetFocusSink({});
  if (_sdk)
    _sdk->Shutdown();
  framework::SdkClients::ResetStaticState();
  _sdk.reset();
  _outboxTrace.reset();
}

bool HeadlessRunner::LoadScene() {
  if (!engine::SceneLoader::Load(MainScene)) {
    Fail(ExitBadInput, engine::Resources::lastError());
    return false;
  }
  if (!engine::Object::FindObjectOfType<game::GameController>(true) ||
      !engine::Object::FindObjectOfType<game::InGameController>(true)) {
    Fail(ExitBadInput, std::string(MainScene) +
                           ".json: the scene needs a GameController and an InGameController");
    return false;
  }
  // The scene itself loaded, but a level failed to load meanwhile and the LoadFailed listener
  // noted it.
  if (!_loadError.empty()) {
    Fail(ExitBadInput, _loadError);
    return false;
  }
  return true;
}

bool HeadlessRunner::StepFrame() {
  if (!_started || _finished)
    return false;
  if (const int signal = QuitSignals::Received()) {
    QuitOnSignal(signal);
    return false;
  }
  if (_frontEnd && !_frontEnd->BeforeFrame()) {
    _finished = true;  // the window was closed: Finish saves as for a signal
    return false;
  }
  if (!_frontEnd || _options.autoplay)
    _bot->Act();
  KeepNetworkInStep();
  if (_screenshots)
    _screenshots->BeforeFrame();
  _engine->loop().Step();
  if (_screenshots)
    _screenshots->AfterFrame();
  if (_frontEnd)
    _frontEnd->AfterFrame();
  ++_frames;
  OpenDeepLink();
  PrintReports();
  if (_tracer)
    _tracer->Poll();
  if (!_loadError.empty())
    Fail(ExitBadInput, _loadError);
  else if (levelsEnded() >= _options.levels || (_options.exitAtStart && inLevel()))
    _finished = true;
  else
    CheckTimeLimit();
  ForwardLog();
  if (_options.realTime && !_frontEnd && !_finished)
    Pace();
  return !_finished;
}

void HeadlessRunner::CheckTimeLimit() {
  // Measured from the recorder's level clock, not from the start of the run: with maxSeconds 300
  // and a clock start of 120, the run fails once game time passes 420.
  const double spent = engine::Time::timeAsDouble() - _recorder->levelClockStart();
  if (spent <= _options.maxSeconds)
    return;
  Fail(ExitTimeLimit, fmt::format("level {} did not end within {:g} s of game time",
                                  game::PlayerData::PlayerLevel(), _options.maxSeconds));
}

// On the manual clock a frame takes microseconds of wall time, so an answer from the service
// would arrive hundreds of game seconds late and every request would time out: while requests
// are in flight each frame first waits (bounded) for their network activity.
void HeadlessRunner::KeepNetworkInStep() {
  // Without a service nothing is ever sent: no pump is made for an offline run.
  if (!_options.realTime && !framework::KesGm::KesGmTrackerUrl().empty())
    engine::WebRequestPump::ForCurrentEngine().WaitForActivity(NetworkWaitMilliseconds);
}

// The player leaves: the game goes to the background, which banks the session and pauses the
// level's progress; what that sends is given a few game seconds to reach the service.
void HeadlessRunner::LeaveToBackground() {
  if (framework::KesGm::KesGmTrackerUrl().empty())
    return;
  _engine->SetApplicationPaused(true);
  engine::WebRequestPump& pump = engine::WebRequestPump::ForCurrentEngine();
  // Answers come in real time whatever the clock: the wait is bounded by the wall clock too.
  const auto deadline = std::chrono::steady_clock::now() + DrainRealTime;
  int quietFrames = 0;
  for (int frame = 0; frame < DrainFrames && quietFrames < QuietFrames &&
                      std::chrono::steady_clock::now() < deadline;
       ++frame) {
    pump.WaitForActivity(NetworkWaitMilliseconds);
    _engine->loop().Step();
    quietFrames = pump.inFlight() == 0 ? quietFrames + 1 : 0;
  }
}

void HeadlessRunner::PrintServiceLine() {
  const std::string& url = framework::KesGm::KesGmTrackerUrl();
  if (url.empty())
    return;
  const bool online = framework::KesGm::IsInitialized();
  _out << fmt::format("service {}: {}\n", url,
                      online ? fmt::format("player {}", framework::KesGm::PlayerId())
                             : std::string("not reached; played offline"));
}

// Real-time runs keep to 60 frames per second of the wall clock.
void HeadlessRunner::Pace() {
  // The due time comes from the start and the frame count, not from the last frame, so small
  // delays do not add up: frame 90 is due 1.5 s after _wallStart. That start lies before the scene
  // load, so the first frames run without sleeping until they have caught up.
  const auto due = _wallStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                    std::chrono::duration<double>(double(_frames) * FrameSeconds));
  std::this_thread::sleep_until(due);
}

void HeadlessRunner::OnReport(const LevelReport& report) {
  if (_tally.levels >= _options.levels)
    return;
  ++_tally.levels;
  (report.won ? _tally.won : _tally.lost) += 1;
  _tally.coins += report.coins;
  _reports.push_back(report);
}

// Called after a frame: a level's GameEnded stores its end later in the same dispatch, so a line
// printed here names a level that is in the store. Printed reports beyond the kept ones go.
void HeadlessRunner::PrintReports() {
  if (_printedReports == _reports.size())
    return;
  for (; _printedReports < _reports.size(); ++_printedReports)
    _out << _reports[_printedReports].ToLine() << '\n';
  _out.flush();
  if (_reports.size() > KeptReports) {
    const size_t dropped = _reports.size() - KeptReports;
    _reports.erase(_reports.begin(), _reports.begin() + std::ptrdiff_t(dropped));
    _printedReports -= dropped;
  }
}

// SIGINT or SIGTERM: the player quits. Finish does what a quit does and prints the summary.
void HeadlessRunner::QuitOnSignal(int signal) {
  _quitSignal = signal;
  if (_exitCode == ExitOk)
    _exitCode = ExitSignalBase + signal;
  _finished = true;
}

// The message goes to the error stream at once and to the log file, where the user finds it
// later; ForwardLog does not repeat it.
void HeadlessRunner::Fail(int exitCode, const std::string& message) {
  if (_exitCode == ExitOk) {
    _exitCode = exitCode;
    _failure = message;
    _err << "shapeclash: " << message << '\n';
    engine::Debug::LogError("shapeclash: " + message);
  }
  _finished = true;
}

void HeadlessRunner::AttachFrontEnd() {
  if (!_frontEnd)
    return;
  _frontEnd->Attach(*_engine);
  _frontEndAttached = true;
}

void HeadlessRunner::DetachFrontEnd() {
  if (!_frontEndAttached)
    return;
  _frontEnd->Detach();
  _frontEndAttached = false;
}

void HeadlessRunner::ForwardLog() {
  if (!_log)
    return;
  for (const engine::LogCapture::Line& line : _log->lines()) {
    const bool error =
        line.type == engine::LogType::Error || line.type == engine::LogType::Exception;
    const bool repeat = !_failure.empty() && line.text.find(_failure) != std::string::npos;
    if ((_options.verbose || error) && !repeat)
      _err << "[" << engine::ToString(line.type) << "] " << line.text << '\n';
  }
  _log->Clear();
}

// A disk that stayed full or read-only to the end kept this run's progress in memory only: the
// run did not do what it was for.
void HeadlessRunner::CheckSaved() {
  engine::PlayerPrefs::Save();
  if (engine::PlayerPrefs::isHoldingBack())
    Fail(ExitEnvironment,
         "the progress of this run could not be saved to " + engine::PlayerPrefs::path());
}

// Where the player stands: read from the game while it runs (also before any level ended, as
// with --exit-at-start), kept from Finish on, when the stats and the clock are gone.
RunSummary HeadlessRunner::Standing() const {
  if (!_engine)
    return _standing;
  RunSummary standing = _standing;
  standing.gameSeconds = engine::Time::timeAsDouble();
  if (framework::PlayerStats::HasStat(game::StatKeys::PlayerLevel)) {
    standing.finalLevel = game::PlayerData::PlayerLevel();
    std::tie(standing.league, standing.place) = LevelRecorder::LeagueStanding();
  }
  return standing;
}

RunSummary HeadlessRunner::Summary() const {
  RunSummary summary = Standing();
  summary.levels = _tally.levels;
  summary.won = _tally.won;
  summary.lost = _tally.lost;
  summary.coins = _tally.coins;
  summary.wallSeconds = _wallSeconds;
  return summary;
}

int HeadlessRunner::levelsEnded() const {
  // The recorder lives from Start to Finish; outside that the count is 0, so read it before Finish
  // or use Reports().
  return _recorder ? _recorder->levelsEnded() : 0;
}

bool HeadlessRunner::inLevel() const {
  return _recorder && _recorder->inLevel();
}

void HeadlessRunner::Finish() {
  if (!_started)
    return;
  _started = false;
  _finished = true;
  if (_engine) {
    _wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - _wallStart).count();
    // Taken before the stats and the clock go away.
    const RunSummary summary = Summary();
    _standing = Standing();
    PrintReports();
    LeaveToBackground();
    if (_exitCode == ExitOk || (_quitSignal != 0 && _exitCode == ExitSignalBase + _quitSignal)) {
      _out << summary.ToLine() << '\n';
      PrintServiceLine();
      _out.flush();
    }
    _engine->Quit();
    framework::PlayerStats::SaveDirtyStats();
    framework::PlayerStats::Shutdown();
    CheckSaved();
    StopSdk();
    _tracer.reset();
    _screenshots.reset();
    DetachFrontEnd();
    _bot.reset();
    _recorder.reset();
    _loadFailed.Remove();
    _engine.reset();
    engine::Resources::UnloadAll();
    framework::Nav::ResetStaticState();
    framework::KesGm::ResetStaticState();
    framework::CommonUiController::ResetStaticState();
    framework::KesFacebookController::ResetStaticState();
    framework::KesGmControllerBase::SetResolutionSink({});
  }
  ForwardLog();
  _log.reset();
  if (_storageOpen) {
    engine::PlayerPrefs::Close();
    engine::Debug::CloseLogFile();
    _storageOpen = false;
  }
  _lock.reset();
}

}  // namespace app
