#include "game/screens/LeaderboardTableElement.h"

#include <algorithm>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/math/Random.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/PlayerData.h"
#include "game/flow/StatKeys.h"

SC_REGISTER_COMPONENT(game::LeaderboardTableElement);

namespace game {

namespace {
constexpr int MovementTimeMaxPlaces = 20;
constexpr const char* NoLeaguesError =
    "LeaderboardTableElement: no leagues in _leagueData; author at least one league.";
}  // namespace

void LeaderboardTableElement::Fields(engine::FieldVisitor& f) {
  f("_competitorsFrame", _competitorsFrame);
  f("_leagueIndicatorElements", _leagueIndicatorElements);
  f("_leagueIndicatorText", _leagueIndicatorText);
  f("_leagueData", _leagueData);
}

void LeaderboardTableElement::Initialize() {
  if (_leagueData.empty()) {
    engine::Debug::LogError(NoLeaguesError);
    return;
  }
  // The stat is always registered with -1 ("no league yet"), so that value marks a first run.
  if (framework::PlayerStats::HasStat(StatKeys::LeaderboardLeagueTypeIndex) &&
      PlayerData::LeaderboardLeagueIndex() >= 0)
    return;
  PlayerData::SetLeaderboardLeagueIndex(0);
  PlayerData::SetLeaderboardPosition(_leagueData.front().PlayerCount);
}

// Mixes the stored league index with the place held in memory, so it can't report true until
// UpdateLeaderboard has loaded the place.
bool LeaderboardTableElement::IsLeaderboardCompleted() const {
  return PlayerData::LeaderboardLeagueIndex() + 1 == int(_leagueData.size()) &&
         _playerCurrentPosition == 1;
}

void LeaderboardTableElement::UpdateLeaderboard() {
  if (_leagueData.empty()) {
    engine::Debug::LogError(NoLeaguesError);
    return;
  }
  _playerCurrentPosition = PlayerData::LeaderboardPosition();
  _currentLeagueDataIndex = PlayerData::LeaderboardLeagueIndex();
  // A shorter league list than the stored index knew: the player stays in the last league.
  const int lastLeague = int(_leagueData.size()) - 1;
  // Also writes PlayerData, which the completion check below reads. With three leagues a stored 5
  // becomes 2, and first place there counts as completed instead of advancing.
  if (_currentLeagueDataIndex > lastLeague)
    StoreLeagueIndex(lastLeague);
  if (_playerCurrentPosition == 1 && !IsLeaderboardCompleted())
    SetNextLeague();
  if (_currentLeagueDataIndex < 0)
    StoreLeagueIndex(0);
  // Needed even when the index was valid from the start, since StoreLeagueIndex has then not run
  // to fill the copy.
  _currentLeagueData = _leagueData[size_t(_currentLeagueDataIndex)];
  SetLeague();
  _progressAmount = ChooseProgress();
  if (LeaderboardCompetitorsFrame* frame = _competitorsFrame.get())
    frame->UpdateProgress(_playerCurrentPosition, GetMovementTime(_progressAmount),
                          _progressAmount);
}

void LeaderboardTableElement::SetNextLeague() {
  // Goes first because it replaces _currentLeagueData; the next line must read the new league's
  // PlayerCount. The place itself reaches PlayerData in PlayUpdateAnimation.
  StoreLeagueIndex(std::min(_currentLeagueDataIndex + 1, int(_leagueData.size()) - 1));
  _playerCurrentPosition = _currentLeagueData.PlayerCount;
}

void LeaderboardTableElement::StoreLeagueIndex(int index) {
  PlayerData::SetLeaderboardLeagueIndex(index);
  _currentLeagueDataIndex = index;
  _currentLeagueData = _leagueData[size_t(index)];
}

void LeaderboardTableElement::SetLeague() {
  for (int i = 0; i < int(_leagueIndicatorElements.size()); ++i) {
    LeaderboardLeagueIndicatorElement* indicator = _leagueIndicatorElements[size_t(i)].get();
    if (!indicator)
      continue;
    // With the player in league 1, badge 0 is Passed, 1 is Current and 2 is Locked, so the badges
    // must be listed in league order.
    indicator->SetState(i < _currentLeagueDataIndex    ? LeagueIndicatorState::Passed
                        : i == _currentLeagueDataIndex ? LeagueIndicatorState::Current
                                                       : LeagueIndicatorState::Locked);
  }
  if (engine::Text* label = _leagueIndicatorText.get())
    label->SetText(_currentLeagueData.LeagueName + " LEAGUE");
}

int LeaderboardTableElement::ChooseProgress() const {
  // Sorting the bounds lets a league authored with MIN above MAX still give a valid range.
  const int low =
      std::min(_currentLeagueData.MINProgressAmount, _currentLeagueData.MAXProgressAmount);
  const int high =
      std::max(_currentLeagueData.MINProgressAmount, _currentLeagueData.MAXProgressAmount);
  // The upper bound of Range is exclusive, hence high + 1. From place 5 a draw of 6 is cut to 4,
  // ending on place 1; from place 1 the gain is 0.
  int progress = engine::Random::Range(low, high + 1);
  if (_playerCurrentPosition - progress < 2)
    progress = _playerCurrentPosition - 1;
  return std::max(progress, 0);
}

float LeaderboardTableElement::GetMovementTime(int progressAmount) {
  // A gain of 0 is timed like one place. Ten places take 0.5 + 9 * 1.5 / 19, about 1.21 s.
  const int places = std::clamp(progressAmount, 1, MovementTimeMaxPlaces);
  return PlayerElementMoveMinTime + float(places - 1) *
                                        (PlayerElementMoveMaxTime - PlayerElementMoveMinTime) /
                                        float(MovementTimeMaxPlaces - 1);
}

void LeaderboardTableElement::PlayUpdateAnimation(std::function<void()> onUpdateAnimationComplete) {
  if (IsLeaderboardCompleted()) {
    if (onUpdateAnimationComplete)
      onUpdateAnimationComplete();
    return;
  }
  _playerCurrentPosition -= _progressAmount;
  // Stored before the animation starts, so the new place doesn't depend on the climb playing to
  // its end.
  PlayerData::SetLeaderboardPosition(_playerCurrentPosition);
  LeaderboardCompetitorsFrame* frame = _competitorsFrame.get();
  if (!frame) {
    ProgressUpdateCompleted.Invoke();
    if (onUpdateAnimationComplete)
      onUpdateAnimationComplete();
    return;
  }
  // Subscribed before the call because ReorderCompetitors raises OrderingCompleted at once when it
  // has no player row.
  _orderingCompleted = frame->OrderingCompleted.Add([this] { OnOrderingCompleted(); });
  frame->ReorderCompetitors(std::move(onUpdateAnimationComplete));
}

void LeaderboardTableElement::OnOrderingCompleted() {
  // Removed before raising the event, so a listener that starts another climb doesn't lose its new
  // subscription.
  _orderingCompleted.Remove();
  ProgressUpdateCompleted.Invoke();
}

void LeaderboardTableElement::Reset() {
  if (LeaderboardCompetitorsFrame* frame = _competitorsFrame.get())
    frame->Reset();
}

}  // namespace game
