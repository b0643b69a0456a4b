/*
 * Lays out the rows of a league table for one climb and animates it so that the player's row stays
 * in place while the others scroll down past it. UpdateProgress must come first: it stores the
 * time, the gain, the player's final rank and the player's row, and ReorderCompetitors then builds
 * a sequence that reads them back through StartCompetitorMovement and FinishOrdering. While the
 * rows slide, each one that wraps calls back into OnSentToTop, which gives it a new identity and
 * rank. The same few rows can therefore show a climb of any length.
 */
#include "game/screens/LeaderboardCompetitorsFrame.h"

#include <algorithm>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"

SC_REGISTER_COMPONENT(game::LeaderboardCompetitorsFrame);

namespace game {

namespace {
int RowCount(const std::vector<engine::Ref<LeaderboardCompetitorElement>>& rows) {
  return int(rows.size());
}
}  // namespace

void LeaderboardCompetitorsFrame::Fields(engine::FieldVisitor& f) {
  f("_database", _database);
  f("_competitorElements", _competitorElements);
}

// Both this method and OnDisable empty the list, so after enabling it holds one subscription per
// present row however often the frame is toggled.
void LeaderboardCompetitorsFrame::OnEnable() {
  _sentToTopSubscriptions.clear();
  for (const auto& row : _competitorElements)
    if (LeaderboardCompetitorElement* element = row.get())
      _sentToTopSubscriptions.push_back(element->SentToTop.Add(
          [this](LeaderboardCompetitorElement& sent) { OnSentToTop(sent); }));
}

void LeaderboardCompetitorsFrame::OnDisable() {
  _sentToTopSubscriptions.clear();
}

void LeaderboardCompetitorsFrame::UpdateProgress(int playerCurrentPosition, float movementTime,
                                                 int progressAmount) {
  _reorderingTime = movementTime;
  _progressAmount = progressAmount;
  SetCompetitors(playerCurrentPosition, progressAmount);
}

void LeaderboardCompetitorsFrame::SetCompetitors(int position, int progressAmount) {
  // Ranks are laid out around the old place, the index is chosen from the new one. From 10 with a
  // gain of 3, the new rank is 7, the index 2, and the rows read 8, 9, 10, 11, 12. A new rank of 1
  // or 2 gives index 1.
  _playerNewPosition = position - progressAmount;
  _playerArrayPosition = std::clamp(_playerNewPosition, 2, 3) - 1;
  _playerElement = nullptr;
  const bool endsFirst = _playerNewPosition == 1;
  for (int i = 0; i < RowCount(_competitorElements); ++i) {
    LeaderboardCompetitorElement* row = _competitorElements[size_t(i)].get();
    if (!row)
      continue;
    const bool isPlayer = i == _playerArrayPosition;
    if (isPlayer) {
      _playerElement = row;
      row->transform().SetAsLastSibling();  // drawn above the rows it passes
    }
    row->SetElementMask(!isPlayer);
    // Must precede SetOuterFrame, whose result depends on whether the row is the player's.
    row->SetIsPlayer(isPlayer);
    row->SetOuterFrame(endsFirst);
    row->SetData(NameFor(isPlayer), position + i - _playerArrayPosition, FlagFor(isPlayer));
  }
}

void LeaderboardCompetitorsFrame::ReorderCompetitors(std::function<void()> onSequenceCompleted) {
  LeaderboardCompetitorElement* player = _playerElement.get();
  // With no player row there is nothing to animate, but listeners and the caller still get their
  // signals, in the same order as after a sequence.
  if (!player) {
    FinishOrdering();
    if (onSequenceCompleted)
      onSequenceCompleted();
    return;
  }
  _sequence.Kill();
  engine::Transform& scaled = player->transform();
  _sequence = engine::DOTween::Sequence();
  // The second scale tween's delay is what holds the sequence open while the rows scroll.
  _sequence
      .Append(engine::DOScale(scaled, CompetitorElementScaleAmount, CompetitorElementScaleTime)
                  .SetEase(engine::Ease::Linear))
      .AppendCallback([this] { StartCompetitorMovement(); })
      .Append(engine::DOScale(scaled, 1.0f, CompetitorElementScaleTime)
                  .SetEase(engine::Ease::Linear)
                  .SetDelay(_reorderingTime))
      .AppendCallback([this] { FinishOrdering(); });
  _sequence.SetTarget(this);
  if (onSequenceCompleted)
    _sequence.OnComplete(std::move(onSequenceCompleted));
}

void LeaderboardCompetitorsFrame::StartCompetitorMovement() {
  if (LeaderboardCompetitorElement* player = _playerElement.get())
    player->UpdatePosition(_playerNewPosition, _reorderingTime);
  for (int j = 0; j < RowCount(_competitorElements); ++j) {
    LeaderboardCompetitorElement* row = _competitorElements[size_t(j)].get();
    if (!row || row == _playerElement.get())
      continue;
    const int margin = GetCompetitorCycleMarginToPlayer(j);
    // The rank is raised before the slide starts, so a later wrap subtracts from the raised value:
    // 12 becomes 13, then 8.
    if (margin == 1)
      row->SetPosition(row->Position + 1);
    // The bounds lie half a slot beyond the outer rows (111 + 27.75 = 138.75), so a wrapped row
    // lands back on the 55.5 grid.
    row->StartMoving(MovementAmount() + OneUnitMovementAmount * float(margin), _reorderingTime,
                     -BottomToTopTransferringGap, BottomToTopTransferringGap);
  }
}

void LeaderboardCompetitorsFrame::FinishOrdering() {
  OrderingCompleted.Invoke();
  if (LeaderboardCompetitorElement* player = _playerElement.get())
    player->SetElementMask(true);
}

// Counts how many slots the row lies above the player, going round the cycle, and compares that
// with the gain left after full cycles. With the player at index 2, five rows and a gain of 3,
// indices 0, 1 and 4 have margins 2, 1 and 3 and are passed; index 3 has 4 and is not. A gain of 5
// passes none, as each row returns to its own slot.
int LeaderboardCompetitorsFrame::GetCompetitorCycleMarginToPlayer(int index) const {
  const int rows = RowCount(_competitorElements);
  if (rows == 0)
    return 0;
  int margin = _playerArrayPosition - index;
  if (margin < 0)
    margin += rows;
  return margin <= _progressAmount % rows ? 1 : 0;
}

float LeaderboardCompetitorsFrame::MovementAmount() const {
  const int rows = RowCount(_competitorElements);
  // With five rows one place is 277.5 / 5 = 55.5, equal to OneUnitMovementAmount; another row
  // count breaks that match.
  return rows == 0 ? 0 : float(_progressAmount) * CycleLength / float(rows);
}

void LeaderboardCompetitorsFrame::OnSentToTop(LeaderboardCompetitorElement& element) {
  element.SetData(NameFor(false), element.Position - RowCount(_competitorElements), FlagFor(false));
}

void LeaderboardCompetitorsFrame::Reset() {
  for (const auto& row : _competitorElements)
    if (LeaderboardCompetitorElement* element = row.get())
      element->Reset();
}

std::string LeaderboardCompetitorsFrame::NameFor(bool isPlayer) const {
  if (const LeaderboardDatabase* database = _database.get())
    return database->GetName(isPlayer);
  // Without a database the player is still labelled, while competitors stay nameless.
  return isPlayer ? LeaderboardDatabase::PlayerName : "";
}

std::string LeaderboardCompetitorsFrame::FlagFor(bool isPlayer) const {
  if (const LeaderboardDatabase* database = _database.get())
    return database->GetFlag(isPlayer);
  return "";
}

}  // namespace game
