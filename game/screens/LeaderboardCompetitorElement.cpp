/*
 * Drives one row of a ranking table: its texts and flag, a rank that counts to a new value, and a
 * downward slide that wraps from a lower bound to an upper one. SetData goes through SetPosition,
 * which stores the rank and decides whether the row is visible. StartMoving only records the
 * travel; Update then advances it through Step until the time is up. Awake stores the starting
 * place that Reset returns to, so it must run before the row is moved.
 */
#include "game/screens/LeaderboardCompetitorElement.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/time/Time.h"
#include "engine/tween/DOTween.h"

SC_REGISTER_COMPONENT(game::LeaderboardCompetitorElement);

namespace game {

namespace {
void Enable(const engine::Ref<engine::Image>& image, bool enabled) {
  if (engine::Image* target = image.get())
    target->SetEnabled(enabled);
}
void Enable(const engine::Ref<engine::Text>& text, bool enabled) {
  if (engine::Text* target = text.get())
    target->SetEnabled(enabled);
}
}  // namespace

void LeaderboardCompetitorElement::Fields(engine::FieldVisitor& f) {
  f("_playerNameText", _playerNameText);
  f("_playerPositionText", _playerPositionText);
  f("_background", _background);
  f("_outerFrame", _outerFrame);
  f("_countryFlag", _countryFlag);
  f("_selfRectTransform", _selfRectTransform);
  f("_outerFrameForFirstPosition", _outerFrameForFirstPosition);
  f("_outerFrameForNonFirstPosition", _outerFrameForNonFirstPosition);
}

void LeaderboardCompetitorElement::Awake() {
  _initialAnchorPosition = Rect().anchoredPosition();
}

engine::RectTransform& LeaderboardCompetitorElement::Rect() {
  if (engine::RectTransform* rect = _selfRectTransform.get())
    return *rect;
  return engine::RequireRectTransform(gameObject());
}

void LeaderboardCompetitorElement::SetData(const std::string& competitorName,
                                           int competitorPosition,
                                           const std::string& competitorFlag) {
  if (engine::Text* name = _playerNameText.get())
    name->SetText(competitorName);
  if (engine::Image* flag = _countryFlag.get())
    flag->SetSprite(competitorFlag);
  SetPosition(competitorPosition);
}

void LeaderboardCompetitorElement::SetPosition(int position) {
  Position = position;
  ShowPosition(position);
  // Ranks start at 1. For 0 or less the parts are disabled, though Position and the label text are
  // still updated.
  ShowRow(position >= 1);
}

void LeaderboardCompetitorElement::ShowPosition(int position) {
  if (engine::Text* label = _playerPositionText.get())
    label->SetText("#" + std::to_string(position));
}

void LeaderboardCompetitorElement::ShowRow(bool shown) {
  Enable(_playerNameText, shown);
  Enable(_playerPositionText, shown);
  Enable(_background, shown);
  Enable(_countryFlag, shown);
  // The frame needs both conditions, so showing a row again does not give a frame to one that
  // SetOuterFrame left without it.
  Enable(_outerFrame, shown && _frameShown);
}

void LeaderboardCompetitorElement::SetElementMask(bool isOpen) {
  if (engine::Image* frame = _outerFrame.get())
    frame->SetMaskable(isOpen);
  if (engine::Image* background = _background.get())
    background->SetMaskable(isOpen);
}

void LeaderboardCompetitorElement::SetOuterFrame(bool isFirstPosition) {
  // IsPlayer and Position must be set before this call, as both are read here. The choice is
  // remembered for later ShowRow calls.
  _frameShown = IsPlayer;
  engine::Image* frame = _outerFrame.get();
  if (!frame)
    return;
  frame->SetEnabled(_frameShown && Position >= 1);
  if (IsPlayer)
    frame->SetSprite(isFirstPosition ? _outerFrameForFirstPosition
                                     : _outerFrameForNonFirstPosition);
}

void LeaderboardCompetitorElement::UpdatePosition(int newPosition, float duration) {
  // Two running counts would both write Position, so the old one ends first. Counting from 8 to 5
  // passes through 7 and 6, and changes the label without touching the row's visibility.
  _positionTween.Kill();
  _positionTween = engine::DOTween::To([this] { return Position; },
                                       [this](int value) {
                                         Position = value;
                                         ShowPosition(value);
                                       },
                                       newPosition, duration)
                       .SetEase(engine::Ease::Linear)
                       .SetTarget(this);
}

void LeaderboardCompetitorElement::StartMoving(float moveAmount, float duration,
                                               float lowerBoundYAxisPosition,
                                               float upperBoundYAxisPosition) {
  _lowerBoundYAxisPosition = lowerBoundYAxisPosition;
  _upperBoundYAxisPosition = upperBoundYAxisPosition;
  _targetedMoveTime = duration;
  // A travel of 300 in 0.5 seconds gives a speed of 600 per second. A duration of 0 gives speed 0,
  // and the first Step then covers the whole amount because its time is already up.
  _moveSpeed = duration > 0 ? moveAmount / duration : 0;
  _remainingMoveAmount = moveAmount;
  _totalMoveTime = 0;
  _isMoving = true;
}

void LeaderboardCompetitorElement::Update() {
  if (_isMoving)
    Step(engine::Time::deltaTime());
}

void LeaderboardCompetitorElement::Step(float frameTime) {
  _totalMoveTime += frameTime;
  const bool timeUp = _totalMoveTime >= _targetedMoveTime;
  // The last step takes whatever is left, so the row travels exactly the amount.
  const float step =
      timeUp ? _remainingMoveAmount : std::min(frameTime * _moveSpeed, _remainingMoveAmount);
  _remainingMoveAmount -= step;
  engine::RectTransform& rect = Rect();
  engine::Vector2 position = rect.anchoredPosition();
  position.y -= step;
  const float cycle = _upperBoundYAxisPosition - _lowerBoundYAxisPosition;
  // Keeps the overshoot when wrapping: with bounds -100 and 300, a row at -110 continues at 290.
  // The loop covers a step longer than one cycle, and the cycle test prevents it from running
  // forever when the bounds are equal or reversed.
  while (position.y <= _lowerBoundYAxisPosition && cycle > 0) {
    position.y = _upperBoundYAxisPosition - (_lowerBoundYAxisPosition - position.y);
    // Placed before the event, so listeners find the row at its new position. The local copy is
    // written again after the loop, so an anchored position set by a listener does not last.
    rect.SetAnchoredPosition(position);
    SentToTop.Invoke(*this);
  }
  rect.SetAnchoredPosition(position);
  if (timeUp) {
    _isMoving = false;
    _totalMoveTime = 0;
    SetElementMask(true);
  }
}

void LeaderboardCompetitorElement::Reset() {
  // Ends the slide before the place is restored, otherwise the next Update would move the row away
  // again. The rank is left as it is.
  _isMoving = false;
  _totalMoveTime = 0;
  _remainingMoveAmount = 0;
  Rect().SetAnchoredPosition(_initialAnchorPosition);
}

}  // namespace game
