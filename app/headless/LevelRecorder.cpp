#include "app/headless/LevelRecorder.h"

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "app/headless/ContestScene.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PopupManager.h"
#include "game/characters/BodyType.h"
#include "game/characters/CharacterCreationController.h"
#include "game/flow/GameContentTypes.h"
#include "game/flow/InGameController.h"
#include "game/flow/LevelBehaviour.h"
#include "game/flow/PlayerData.h"
#include "game/minigames/eating/EatingAnimController.h"
#include "game/minigames/eating/EatingGameController.h"
#include "game/minigames/lifting/BarbellController.h"
#include "game/minigames/lifting/WeightLiftGameController.h"
#include "game/minigames/slamdunk/BasketballGameController.h"
#include "game/minigames/slamdunk/BasketballGamePopUp.h"
#include "game/screens/LeaderboardTableElement.h"

namespace app {

namespace {

// The aggregate is filled by position, so the order has to match BodyFigures: fat-fit, arm, leg.
// Its fields are all floats, so a swap would compile unnoticed.
BodyFigures Figures(const game::CharacterCreationController& body) {
  return {body.FatFitFactor(), body.ArmLenghtFactor(), body.LegLenghtFactor()};
}

LiftOutcome Outcome(game::WeightLiftGameController::Status status) {
  switch (status) {
    case game::WeightLiftGameController::Status::LIFTED:
      return LiftOutcome::Lifted;
    case game::WeightLiftGameController::Status::FALLED:
      return LiftOutcome::Dropped;
    case game::WeightLiftGameController::Status::NONE:
      break;
  }
  return LiftOutcome::None;
}

}  // namespace

LevelRecorder::LevelRecorder(ReportHandler onReport) : _onReport(std::move(onReport)) {
  _gameStarted = game::InGameController::GameStarted.Add([this] { OnGameStarted(); });
  // The event's flag is dropped here; the result in the report comes from GameEnded's argument.
  _levelCompleted = game::LevelBehaviour::Completed.Add([this](bool) { OnLevelCompleted(); });
  _gameEnded = game::InGameController::GameEnded.Add([this](bool won) { OnGameEnded(won); });
}

LevelRecorder::~LevelRecorder() = default;

void LevelRecorder::OnGameStarted() {
  LevelReport report;
  report.level = game::PlayerData::PlayerLevel();
  // Without a controller instance the report still opens, with an empty levelName.
  if (const game::InGameController* flow = game::InGameController::Instance()) {
    std::string path = flow->GetLevelToLoad(report.level);
    const std::string_view prefix = game::InGameController::LevelPathPrefix;
    // Only a leading prefix is cut, and a path without it is kept whole. If the prefix were
    // "Levels/", then "Levels/Lifting_1" would become "Lifting_1".
    if (path.starts_with(prefix))
      path.erase(0, prefix.size());
    report.levelName = path;
  }
  // A start while a report is still open replaces it, and the unfinished one never reaches the
  // callback. The two flags are reset with it so that nothing read or seen in the earlier level
  // counts for this one.
  _current = report;
  _levelRead = false;
  _timingPopupOpened = false;
  WatchPopups();
  _walletBefore = game::PlayerData::CurrencyAmount();
  _startTime = engine::Time::timeAsDouble();
  // Equal to _startTime for now, but OnGameEnded moves it on, while _startTime keeps the level's
  // start for gameSeconds.
  _clockStart = _startTime;
}

// The popup manager exists once the scene is loaded; it is listened to from the first level on.
void LevelRecorder::WatchPopups() {
  framework::PopupManager* popups = framework::Nav::Popup();
  // This runs at every level start, and the pointer comparison prevents a second subscription to
  // the same manager. A null manager leaves everything as it was, so the next start tries again.
  if (_watchedPopups == popups || !popups)
    return;
  _watchedPopups = popups;
  _popupOpening = popups->Opening.Add([this](const std::string& contentType) {
    if (contentType == game::GameContentTypes::BasketballGamePopUp)
      _timingPopupOpened = true;
  });
}

void LevelRecorder::OnLevelCompleted() {
  // Only the first successful read counts. If no current level is found the flag stays false,
  // which lets the call in OnGameEnded try once more.
  if (!_current || _levelRead)
    return;
  if (const game::LevelBehaviour* level = ContestScene::CurrentLevel()) {
    ReadLevel(*level, *_current);
    _levelRead = true;
  }
}

void LevelRecorder::ReadLevel(const game::LevelBehaviour& level, LevelReport& report) const {
  const engine::GameObject& root = level.gameObject();
  for (const game::CharacterCreationController* body :
       root.GetComponentsInChildren<game::CharacterCreationController>(true)) {
    // The Custom body type marks the player and any other type the rival. If several bodies fall
    // on one side, the last one visited wins.
    if (body->GetBodyType() == game::BodyType::Custom)
      report.player = Figures(*body);
    else
      report.rival = Figures(*body);
  }
  report.contest = ContestScene::Of(level);
  switch (report.contest) {
    case Contest::Lifting:
      // The conditional picks which report field is assigned, so each bar writes its weight to its
      // own side. A side without a bar keeps 0.
      for (const game::BarbellController* bar :
           root.GetComponentsInChildren<game::BarbellController>(true))
        (bar->PlayerBarbell() ? report.playerBar : report.rivalBar) = bar->TotalWeight();
      if (const auto* match = root.GetComponentInChildren<game::WeightLiftGameController>(true)) {
        report.playerLift = Outcome(match->PlayerStatus());
        report.rivalLift = Outcome(match->RivalStatus());
      }
      break;
    case Contest::Eating:
      if (const auto* match = root.GetComponentInChildren<game::EatingGameController>(true)) {
        if (const game::EatingAnimController* player = match->PlayerEater()) {
          report.eating.playerBites = player->Bites();
          report.eating.playerFainted = player->Fainted();
        }
        if (const game::EatingAnimController* rival = match->RivalEater()) {
          report.eating.rivalBites = rival->Bites();
          report.eating.rivalFainted = rival->Fainted();
        }
      }
      break;
    case Contest::SlamDunk:
      ReadDunk(root, report.dunk);
      break;
    case Contest::Unknown:
      break;
  }
}

void LevelRecorder::ReadDunk(const engine::GameObject& root, DunkFigures& dunk) const {
  if (const auto* match = root.GetComponentInChildren<game::BasketballGameController>(true)) {
    dunk.pin = match->TappedPinValue();
    dunk.dunked = match->PlayerDunked();
  }
  const auto* popup = engine::Object::FindObjectOfType<game::BasketballGamePopUp>(true);
  // The popup object may be found although it did not open during this level. The flag keeps its
  // bounds out of the report in that case, and zoneMin stays empty.
  if (popup && _timingPopupOpened) {
    dunk.zoneMin = popup->GreenZoneMin();
    dunk.zoneMax = popup->GreenZoneMax();
  }
}

void LevelRecorder::OnGameEnded(bool success) {
  if (!_current)
    return;
  OnLevelCompleted();  // a level that ended without Completed is read now, if it still exists
  LevelReport report = std::move(*_current);
  _current.reset();
  report.won = success;
  report.wallet = game::PlayerData::CurrencyAmount();
  report.coins = report.wallet - _walletBefore;
  std::tie(report.league, report.place) = LeagueStanding();
  const double now = engine::Time::timeAsDouble();
  report.gameSeconds = now - _startTime;
  _clockStart = now;
  ++_levelsEnded;
  if (_onReport)
    _onReport(report);
}

std::pair<std::string, int> LevelRecorder::LeagueStanding() {
  const int index = game::PlayerData::LeaderboardLeagueIndex();
  if (index >= 0)
    return {LeagueName(index), game::PlayerData::LeaderboardPosition()};
  const auto* table = engine::Object::FindObjectOfType<game::LeaderboardTableElement>(true);
  if (table && !table->LeagueData().empty())
    return {LeagueName(0), table->LeagueData().front().PlayerCount};
  return {LeagueName(0), game::PlayerData::LeaderboardPosition()};
}

// The authored league name; "League<n>" when no table in the scene names it.
std::string LevelRecorder::LeagueName(int index) {
  auto* table = engine::Object::FindObjectOfType<game::LeaderboardTableElement>(true);
  // The sign is checked before the cast to an unsigned type. An index equal to the table's size,
  // or -1, falls through to the numbered name; -1 gives "League-1".
  if (table && index >= 0 && size_t(index) < table->LeagueData().size())
    return table->LeagueData()[size_t(index)].LeagueName;
  return "League" + std::to_string(index);
}

}  // namespace app
