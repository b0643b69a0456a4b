#pragma once
// LeaderboardCompetitorElement: one row of the league table: name, "#rank", flag, frame.
//
// Rules:
// - SetData stores the rank (Position) and shows the name, the flag and "#" + rank. A row whose
//   rank is below 1 (above first place) has no competitor to show: its graphics are hidden until
//   it gets a real rank again.
// - SetOuterFrame: competitors hide the outer frame; the player's shows the first-place sprite
//   or the other one. SetElementMask switches the frame's and background's maskable flags.
// - UpdatePosition counts the shown rank to a new one (integer tween, linear, target: this row).
// - StartMoving slides the row down by exactly `moveAmount` over `duration` in per-frame steps
//   (game time). A row at or below the lower bound wraps to the upper bound minus the overshoot
//   and raises SentToTop (once per wrap). When the time is up the row stops and masks itself.
// - Reset stops the slide and puts the row back at the anchored position it had when created.
#include <string>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

class LeaderboardCompetitorElement : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void Update() override;

  engine::OwnedEvent<LeaderboardCompetitorElement, LeaderboardCompetitorElement&> SentToTop;

  void SetData(const std::string& competitorName, int competitorPosition,
               const std::string& competitorFlag);
  void SetIsPlayer(bool isPlayer) { IsPlayer = isPlayer; }
  void SetElementMask(bool isOpen);
  void SetOuterFrame(bool isFirstPosition);
  // Shows a new rank at once (a row that passes the player).
  void SetPosition(int position);
  void UpdatePosition(int newPosition, float duration);
  void StartMoving(float moveAmount, float duration, float lowerBoundYAxisPosition,
                   float upperBoundYAxisPosition);
  void Reset();

  bool IsMoving() const { return _isMoving; }
  // The row's rect transform (_selfRectTransform, or the object's own when none is set).
  engine::RectTransform& Rect();

  int Position = 0;
  bool IsPlayer = false;

  engine::Ref<engine::Text> _playerNameText;
  engine::Ref<engine::Text> _playerPositionText;
  engine::Ref<engine::Image> _background;
  engine::Ref<engine::Image> _outerFrame;
  engine::Ref<engine::Image> _countryFlag;
  engine::Ref<engine::RectTransform> _selfRectTransform;
  std::string _outerFrameForFirstPosition;
  std::string _outerFrameForNonFirstPosition;

 private:
  void ShowPosition(int position);
  void ShowRow(bool shown);
  void Step(float frameTime);

  engine::Vector2 _initialAnchorPosition{0, 0};
  bool _isMoving = false;
  float _lowerBoundYAxisPosition = 0;
  float _upperBoundYAxisPosition = 0;
  float _moveSpeed = 0;
  float _targetedMoveTime = 0;
  float _totalMoveTime = 0;
  float _remainingMoveAmount = 0;
  bool _frameShown = false;  // the outer frame's own switch, kept while the row is hidden
  engine::Tween _positionTween;
};

}  // namespace game
