#pragma once
// LeaderboardTableElement: the simulated league table of the game-over panel.
//
// The player is in one of the authored leagues at a stored place (PlayerData's
// LeaderboardLeagueIndex and LeaderboardPosition); each opening of the panel climbs a random
// number of places and animates it. First place moves the player, at the next result, to the
// bottom of the next league; first place in the last league completes the table.
//
// Rules (the game-over panel drives them in this order):
// - Initialize(): seeds a first run (no league yet) with league 0 at its PlayerCount.
// - UpdateLeaderboard(): on every opening. Advances to the next league from first place (the
//   league index is stored now), refreshes the indicators and the "<name> LEAGUE" label, draws
//   the gain (MIN..MAX, both inclusive, never past first place) and lays the rows out.
// - PlayUpdateAnimation(onComplete): stores the new place and plays the climb; onComplete runs
//   when the sequence ends, at once for a completed table. ProgressUpdateCompleted is raised when
//   the rows have finished reordering.
// - Reset(): rows back to their initial positions (the panel closes).
// - A stored league index outside the authored list is clamped into it; an empty list logs an
//   error and leaves the table as it is.
#include <functional>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/screens/LeaderboardCompetitorsFrame.h"
#include "game/screens/LeaderboardLeagueIndicatorElement.h"
#include "game/screens/LeagueData.h"

namespace game {

class LeaderboardTableElement : public engine::MonoBehaviour {
 public:
  static constexpr float PlayerElementMoveMinTime = 0.5f;
  static constexpr float PlayerElementMoveMaxTime = 2.0f;

  void Fields(engine::FieldVisitor& f) override;

  engine::OwnedEvent<LeaderboardTableElement> ProgressUpdateCompleted;

  void Initialize();
  void UpdateLeaderboard();
  void PlayUpdateAnimation(std::function<void()> onUpdateAnimationComplete);
  void Reset();

  bool IsLeaderboardCompleted() const;
  // 0.5 s for one place up to 2.0 s for 20 places or more.
  static float GetMovementTime(int progressAmount);

  const std::vector<game::LeagueData>& LeagueData() const { return _leagueData; }
  LeaderboardCompetitorsFrame* CompetitorsFrame() const { return _competitorsFrame.get(); }
  int PlayerCurrentPosition() const { return _playerCurrentPosition; }
  int ProgressAmount() const { return _progressAmount; }
  int CurrentLeagueDataIndex() const { return _currentLeagueDataIndex; }
  const game::LeagueData& CurrentLeagueData() const { return _currentLeagueData; }

  engine::Ref<LeaderboardCompetitorsFrame> _competitorsFrame;
  std::vector<engine::Ref<LeaderboardLeagueIndicatorElement>> _leagueIndicatorElements;
  engine::Ref<engine::Text> _leagueIndicatorText;
  std::vector<game::LeagueData> _leagueData;

 private:
  void SetNextLeague();
  void StoreLeagueIndex(int index);
  void SetLeague();
  int ChooseProgress() const;
  void OnOrderingCompleted();

  int _playerCurrentPosition = 0;
  int _progressAmount = 0;
  int _currentLeagueDataIndex = 0;
  game::LeagueData _currentLeagueData;
  engine::Subscription _orderingCompleted;
};

}  // namespace game
