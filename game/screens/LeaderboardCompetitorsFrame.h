#pragma once
// LeaderboardCompetitorsFrame: the five rows of the league table and the climb animation.
//
// Layout: five rows 55.5 apart around the middle one (y = 111, 55.5, 0, -55.5, -111), inside a
// mask. The player's row sits at index 1 when the climb ends first or second, else at index 2;
// the others show the neighbouring ranks.
//
// Rules:
// - UpdateProgress lays the rows out for a climb of `progressAmount` places from
//   `playerCurrentPosition` taking `movementTime` seconds; names and flags are drawn anew.
// - ReorderCompetitors plays the climb as one sequence (target: this frame): the player's row
//   scales to 1.1 over 0.5 s; then it counts its rank down while every other row scrolls down
//   (rows that the player passes one unit further, their rank one higher at once); after the
//   movement time the player's row scales back over 0.5 s, OrderingCompleted is raised, and the
//   sequence-end action runs.
// - A row scrolling out at the bottom comes back at the top with a new name and flag and its
//   rank minus 5.
// - Reset puts every row back at its initial anchored position.
#include <functional>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "game/screens/LeaderboardCompetitorElement.h"
#include "game/screens/LeaderboardDatabase.h"

namespace game {

class LeaderboardCompetitorsFrame : public engine::MonoBehaviour {
 public:
  static constexpr float CompetitorElementScaleAmount = 1.1f;
  static constexpr float CompetitorElementScaleTime = 0.5f;
  static constexpr float CompetitorElementHeight = 47.0f;
  static constexpr float GapBetweenCompetitorElements = 8.5f;
  static constexpr float BottomToTopTransferringGap = 138.75f;
  static constexpr float OneUnitMovementAmount = 55.5f;
  static constexpr float CompetitorElementCountAboveTheFirstPosition = 1.0f;
  static constexpr float CycleLength = 2 * BottomToTopTransferringGap;

  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  engine::OwnedEvent<LeaderboardCompetitorsFrame> OrderingCompleted;

  void UpdateProgress(int playerCurrentPosition, float movementTime, int progressAmount);
  void ReorderCompetitors(std::function<void()> onSequenceCompleted);
  void Reset();

  // 1 when the row at `index` ends below the player (it is passed), else 0.
  int GetCompetitorCycleMarginToPlayer(int index) const;

  LeaderboardCompetitorElement* PlayerElement() const { return _playerElement.get(); }
  int PlayerArrayPosition() const { return _playerArrayPosition; }
  int PlayerNewPosition() const { return _playerNewPosition; }

  engine::Ref<LeaderboardDatabase> _database;
  std::vector<engine::Ref<LeaderboardCompetitorElement>> _competitorElements;

 private:
  float MovementAmount() const;
  void SetCompetitors(int position, int progressAmount);
  void StartCompetitorMovement();
  void FinishOrdering();
  void OnSentToTop(LeaderboardCompetitorElement& element);
  std::string NameFor(bool isPlayer) const;
  std::string FlagFor(bool isPlayer) const;

  engine::Ref<LeaderboardCompetitorElement> _playerElement;
  float _reorderingTime = 0;
  int _progressAmount = 0;
  int _playerNewPosition = 0;
  int _playerArrayPosition = 0;
  std::vector<engine::Subscription> _sentToTopSubscriptions;
  engine::Sequence _sequence;
};

}  // namespace game
