#include "app/desktop/OptionsModel.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <typeindex>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/draw/DrawExtractor.h"
#include "engine/gpu/FrameSubmitter.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "framework/consent/CommonUiController.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/PopupManager.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmHelper.h"
#include "framework/service/KesGmLiveTune.h"
#include "framework/service/KesGmPlayerProgress.h"
#include "framework/service/KesGmRemoteSettings.h"
#include "framework/service/KesGmReporting.h"
#include "framework/service/KesGmSessionReporting.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/PlayerData.h"
#include "game/flow/StatKeys.h"
#include "game/screens/LeaderboardTableElement.h"

namespace app {

namespace {

using framework::KesGm;
using Origin = framework::KesRemoteSettingsProvider::SettingsOrigin;

constexpr size_t AnswerTextLimit = 400;

const char* StatusName(KesGm::InitializationStatus status) {
  switch (status) {
    case KesGm::InitializationStatus::Failed:
      return "failed";
    case KesGm::InitializationStatus::NotStarted:
      return "not started";
    case KesGm::InitializationStatus::Initializing:
      return "initializing";
    case KesGm::InitializationStatus::RetryingToSolveConnectionProblems:
      return "retrying";
    case KesGm::InitializationStatus::WaitingToConnectInternet:
      return "waiting for a connection";
    case KesGm::InitializationStatus::Initialized:
      return "initialized";
  }
  return "unknown";
}

const char* QualitySourceName(framework::KesGmLiveTune::LiveTuneSource source) {
  switch (source) {
    case framework::KesGmLiveTune::LiveTuneSource::Remote:
      return "service";
    case framework::KesGmLiveTune::LiveTuneSource::Runtime:
      return "measured";
    case framework::KesGmLiveTune::LiveTuneSource::None:
      break;
  }
  return "none";
}

OptionsModel::ValueSource SourceOf(Origin origin) {
  return origin == Origin::Service ? OptionsModel::ValueSource::Service
                                   : OptionsModel::ValueSource::Stored;
}

template <class Manager>
std::vector<std::string> ContentTypes(const Manager* manager) {
  return manager ? manager->Definitions().Keys() : std::vector<std::string>{};
}

}  // namespace

const char* ToString(OptionsModel::ValueSource source) {
  switch (source) {
    case OptionsModel::ValueSource::Service:
      return "service";
    case OptionsModel::ValueSource::Stored:
      return "stored";
    case OptionsModel::ValueSource::Default:
      return "default";
  }
  return "?";
}

OptionsModel::OptionsModel(engine::Engine& engine) : _engine(engine) {
  _frameTimes.reserve(FrameHistory);
}

bool OptionsModel::Refuse(std::string why) {
  _message = std::move(why);
  return false;
}

bool OptionsModel::Done(std::string what) {
  _message = std::move(what);
  return true;
}

// Player -----------------------------------------------------------------------------------------

bool OptionsModel::hasPlayer() const {
  return framework::PlayerStats::HasStat(game::StatKeys::PlayerLevel);
}

int OptionsModel::level() const {
  return hasPlayer() ? game::PlayerData::PlayerLevel() : 0;
}

int OptionsModel::coins() const {
  return hasPlayer() ? game::PlayerData::CurrencyAmount() : 0;
}

int OptionsModel::leagueIndex() const {
  return hasPlayer() ? game::PlayerData::LeaderboardLeagueIndex() : -1;
}

int OptionsModel::leaguePosition() const {
  return hasPlayer() ? game::PlayerData::LeaderboardPosition() : 0;
}

bool OptionsModel::SetLevel(int level) {
  if (!hasPlayer())
    return Refuse("no player stats loaded");
  game::PlayerData::SetPlayerLevel(level);
  framework::PlayerStats::SaveDirtyStats();
  return Done(fmt::format("level {}", game::PlayerData::PlayerLevel()));
}

bool OptionsModel::SetCoins(int coins) {
  if (!hasPlayer())
    return Refuse("no player stats loaded");
  game::PlayerData::SetCurrencyAmount(coins);
  framework::PlayerStats::SaveDirtyStats();
  return Done(fmt::format("{} coins", game::PlayerData::CurrencyAmount()));
}

bool OptionsModel::SetLeague(int index, int position) {
  if (!hasPlayer())
    return Refuse("no player stats loaded");
  const std::vector<League> leagues = Leagues();
  if (!leagues.empty() && (index < 0 || index >= int(leagues.size())))
    return Refuse(fmt::format("no league {} (there are {})", index, leagues.size()));
  game::PlayerData::SetLeaderboardLeagueIndex(index);
  game::PlayerData::SetLeaderboardPosition(position);
  framework::PlayerStats::SaveDirtyStats();
  return Done(fmt::format("league {}, place {}", game::PlayerData::LeaderboardLeagueIndex(),
                          game::PlayerData::LeaderboardPosition()));
}

std::vector<OptionsModel::League> OptionsModel::Leagues() const {
  engine::Engine::CurrentScope scope(_engine);
  std::vector<League> leagues;
  const auto* table = engine::Object::FindObjectOfType<game::LeaderboardTableElement>(true);
  if (!table)
    return leagues;
  for (const game::LeagueData& data : table->LeagueData())
    leagues.push_back({int(leagues.size()), data.LeagueName, data.PlayerCount});
  return leagues;
}

// Service ----------------------------------------------------------------------------------------

OptionsModel::ServiceState OptionsModel::Service() const {
  ServiceState state;
  state.clientMade = KesGm::Reporting() != nullptr;
  state.initialized = KesGm::IsInitialized();
  state.status = StatusName(KesGm::Status());
  state.playerId = KesGm::PlayerId();
  state.url = KesGm::KesGmTrackerUrl();
  state.lastAnswer = KesGm::Parameters().dump();
  if (state.lastAnswer.size() > AnswerTextLimit)
    state.lastAnswer = state.lastAnswer.substr(0, AnswerTextLimit) + "...";
  if (const framework::KesGmConfig* config = KesGm::Config()) {
    state.abTestId = config->AbTestId();
    state.abTestGroup = config->AbTestGroup();
  }
  if (const framework::KesGmPlayerProgress* progress = KesGm::PlayerProgress()) {
    state.progressSteps =
        progress->FinalizedProgress().Count() + progress->WaitingToBeSentProgress().size();
    state.progressBatchSealed = !progress->BatchId().empty();
  }
  state.bankedSessionSeconds = framework::KesGmSessionReporting::Duration();
  return state;
}

bool OptionsModel::SetAbTest(int abTestId, int abTestGroup) {
  framework::KesGmConfig* config = KesGm::Config();
  framework::KesGmReporting* reporting = KesGm::Reporting();
  if (!config || !reporting)
    return Refuse("the service client has not started");
  if (!KesGm::IsInitialized())
    return Refuse("the service has not answered yet");
  config->SetAbTestId(abTestId);
  config->SetAbTestGroup(abTestGroup);
  *_abTestReport = std::nullopt;
  reporting->UpdateAbTestAttributes(abTestId, abTestGroup,
                                    [report = _abTestReport](bool success) { *report = success; });
  return Done(fmt::format("A/B test {} group {} reported", abTestId, abTestGroup));
}

std::vector<OptionsModel::RemoteValue> OptionsModel::RemoteValues() const {
  framework::KesGmRemoteSettings* settings =
      dynamic_cast<framework::KesGmRemoteSettings*>(&KesGm::RemoteSettings());
  const framework::KesRemoteSettingsProvider& provider = KesGm::RemoteSettings();
  std::vector<RemoteValue> values;
  std::set<std::string> listed;
  for (const auto& variable : provider.ListVariables()) {
    values.push_back({variable.key, variable.value,
                      variable.updated ? SourceOf(provider.Origin) : ValueSource::Default});
    listed.insert(variable.key);
  }
  if (!settings || !provider.IsRemoteSettingsReceived)
    return values;
  for (const auto& [key, value] : settings->Settings().items())
    if (!listed.contains(key))
      values.push_back({key, framework::KesGmHelper::ValueText(value), SourceOf(provider.Origin)});
  return values;
}

bool OptionsModel::SendProgressEvent(int level, int status) {
  framework::KesGmPlayerProgress* progress = KesGm::PlayerProgress();
  if (!progress)
    return Refuse("the service client has not started");
  if (level < 1)
    return Refuse("levels start at 1");
  if (status < 0 || status > 2)
    return Refuse("status is 0 (failed), 1 (succeeded) or 2 (failed but passed)");
  const std::string step = framework::KesGmPlayerProgress::StepName(level);
  if (progress->NonFinalizedProgress().ContainsKey(step))
    return Refuse(step + " is being played");
  engine::Engine::CurrentScope scope(_engine);
  progress->StartProgress(level);
  progress->StopProgress(level, status);
  return Done(fmt::format("progress {} status {} queued", step, status));
}

// Navigation -------------------------------------------------------------------------------------

std::vector<std::string> OptionsModel::PopupTypes() const {
  engine::Engine::CurrentScope scope(_engine);
  return ContentTypes(framework::Nav::Popup());
}

std::vector<std::string> OptionsModel::OverlayTypes() const {
  engine::Engine::CurrentScope scope(_engine);
  return ContentTypes(framework::Nav::Overlay());
}

bool OptionsModel::ForcePopup(const std::string& contentType) {
  engine::Engine::CurrentScope scope(_engine);
  framework::PopupManager* popups = framework::Nav::Popup();
  if (!popups)
    return Refuse("no popup manager in the scene");
  if (!popups->Open(contentType))
    return Refuse("popup " + contentType + " did not open");
  return Done("popup " + contentType + " open");
}

bool OptionsModel::ForceOverlay(const std::string& contentType) {
  engine::Engine::CurrentScope scope(_engine);
  framework::OverlayManager* overlays = framework::Nav::Overlay();
  if (!overlays)
    return Refuse("no overlay manager in the scene");
  if (!overlays->Open(contentType))
    return Refuse("overlay " + contentType + " did not open (another one may be shown)");
  return Done("overlay " + contentType + " open");
}

// Tracking ---------------------------------------------------------------------------------------

void OptionsModel::SetTrackingPromptAsks(bool asks) {
  if (asks == _trackingPlatform.installed())
    return;
  if (asks)
    _trackingPlatform.Install();
  else
    _trackingPlatform.Uninstall();
  Done(asks ? "the tracking prompt asks" : "no tracking permission needed (the desktop's)");
}

bool OptionsModel::SetTrackingPromptAnswer(framework::IDFAAuthorizationStatus answer) {
  using framework::IDFAAuthorizationStatus;
  if (answer != IDFAAuthorizationStatus::Authorized && answer != IDFAAuthorizationStatus::Denied)
    return Refuse("the system prompt answers Authorized or Denied");
  _trackingPlatform.SetAnswer(answer);
  return Done(std::string("the system prompt answers ") + ToString(answer));
}

framework::IDFAAuthorizationStatus OptionsModel::trackingStatus() const {
  return framework::KesGmIDFAController::AuthorizationStatus;
}

bool OptionsModel::trackingRequested() const {
  return framework::KesGmIDFAController::IDFAAuthorizationRequested();
}

bool OptionsModel::ShowTrackingPrePrompt() {
  if (!_trackingPlatform.installed())
    return Refuse("the desktop needs no tracking permission: switch the asking prompt on first");
  engine::Engine::CurrentScope scope(_engine);
  if (!framework::Nav::Overlay())
    return Refuse("no overlay manager in the scene");
  framework::CommonUiController::RequestPrePrompt(false, false);
  return Done(trackingRequested()
                  ? "pre-prompt asked for (permission was asked before: Allow waits)"
                  : "pre-prompt asked for");
}

// Frames -----------------------------------------------------------------------------------------

void OptionsModel::RecordFrameTime(float seconds) {
  if (_frameTimes.size() < FrameHistory) {
    _frameTimes.push_back(seconds);
    return;
  }
  _frameTimes[_nextFrame] = seconds;
  _nextFrame = (_nextFrame + 1) % FrameHistory;
}

std::vector<float> OptionsModel::FrameTimes() const {
  std::vector<float> ordered(_frameTimes.begin() + long(_nextFrame), _frameTimes.end());
  ordered.insert(ordered.end(), _frameTimes.begin(), _frameTimes.begin() + long(_nextFrame));
  return ordered;
}

std::optional<engine::gpu::FrameStats> OptionsModel::GpuStats() const {
  const engine::gpu::GpuDevice* device = engine::gpu::FrameSubmitter::Of(_engine).device();
  if (!device)
    return std::nullopt;
  return device->stats();
}

OptionsModel::RenderState OptionsModel::Render() const {
  RenderState state;
  state.renderWidth = engine::Screen::width();
  state.renderHeight = engine::Screen::height();
  const engine::DrawExtractor& extractor = engine::DrawExtractor::Of(_engine);
  state.targetWidth = extractor.targetWidth();
  state.targetHeight = extractor.targetHeight();
  if (const framework::KesGmLiveTune* tune = KesGm::LiveTune()) {
    state.quality = tune->CurrentQualitySetting();
    state.qualitySource = QualitySourceName(tune->Source());
  } else {
    state.qualitySource = QualitySourceName(framework::KesGmLiveTune::LiveTuneSource::None);
  }
  state.vSyncCount = engine::QualitySettings::vSyncCount();
  state.targetFrameRate = engine::Screen::targetFrameRate();
  return state;
}

// Preferences ------------------------------------------------------------------------------------

bool OptionsModel::ConfirmClearPreferences() {
  if (!_clearRequested)
    return Refuse("clearing the preferences needs a request first");
  _clearRequested = false;
  engine::PlayerPrefs::DeleteAll();
  ResetStatsToFreshPlayer();
  return Done("preferences cleared");
}

// The screens follow the stats' Changed; the values stay unstored (not dirty), as a fresh
// install's are until its first start seeds them.
void OptionsModel::ResetStatsToFreshPlayer() {
  if (!hasPlayer())
    return;
  const framework::StatTable fresh = game::PlayerData::CreateStats();
  for (const auto& [key, stat] : fresh) {
    if (!framework::PlayerStats::HasStat(key))
      continue;
    framework::BaseStat& live = framework::PlayerStats::GetStat(key);
    if (stat->GetStatType() == typeid(int32_t))
      live.Set<int32_t>(stat->Get<int32_t>());
    else if (stat->GetStatType() == typeid(bool))
      live.Set<bool>(stat->Get<bool>());
    live.SetIsDirty(false);
  }
}

}  // namespace app
