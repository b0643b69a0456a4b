/*
 * Drives the finger from the stomach bar in two stages: Act first decides whether it should be
 * down, then carries that out once _actAt has passed. Press and Release keep the counts.
 */
#include "app/headless/BotEater.h"

namespace app {

void BotEater::Start(const EaterView& eater, engine::Vector2 point, double now) {
  _point = point;
  _marks = _planner.ChooseEatingMarks();
  _active = true;
  _wantDown = true;
  _actAt = now + double(_planner.ReactionDelay());
  _lastBites = eater.bites;
  _lastProgress = now;
}

void BotEater::Act(const std::optional<EaterView>& eater, double now) {
  if (!_active)
    return;
  if (!eater || eater->over) {
    Stop();
    return;
  }
  if (eater->bites != _lastBites || eater->busy) {
    _lastBites = eater->bites;
    _lastProgress = now;
  }
  // Two marks prevent flicker: with release at 0.8 and resume at 0.3, a fill of 0.5 keeps the
  // decision in force.
  const float fill = eater->fill;
  // A new decision starts its reaction time; the same one keeps its moment.
  const bool wantDown = _wantDown ? fill < _marks.release : fill <= _marks.resume;
  if (wantDown != _wantDown) {
    _wantDown = wantDown;
    _actAt = now + double(_planner.ReactionDelay());
    if (wantDown)
      _marks = _planner.ChooseEatingMarks();
  }
  if (now < _actAt)
    return;
  if (_wantDown && !_finger.isDown()) {
    Press(now);
  } else if (!_wantDown && _finger.isDown()) {
    Release();
  } else if (_wantDown && now - _lastProgress > UntakenPressSeconds) {
    // Held, yet nothing happens: the press came before the eater listened.
    Release();
    // _wantDown is still true, so the next Act finds the finger up and presses again.
    _lastProgress = now;
  }
}

void BotEater::Press(double now) {
  _finger.Press(_point);
  _lastProgress = now;
  ++_holds;
}

void BotEater::Release() {
  _finger.Release();
  ++_releases;
}

void BotEater::Stop() {
  if (_finger.isDown())
    Release();
  _active = false;
}

}  // namespace app
