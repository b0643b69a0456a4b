/*
 * Turns frame-by-frame views of the pin into a single tap. Start resets the state, then Act
 * measures the speed and compares the pin with an aim drawn once.
 */
#include "app/headless/BotDunker.h"

namespace app {

void BotDunker::Start(engine::Vector2 point, double now) {
  _point = point;
  _active = true;
  _tapped = false;
  _aimed = false;
  _hasLast = false;
  _speed = 0;
  _startedAt = now;
}

bool BotDunker::Act(const std::optional<TimingView>& timing, double now) {
  if (!_active || _tapped)
    return false;
  if (!timing) {
    _hasLast = false;
    return !_aimed && now - _startedAt > TapWithoutPopupAfter && Tap();
  }
  const float value = timing->pin;
  if (!timing->moving) {
    // Without a measured speed the sweep has not begun, so the play goes on.
    if (_speed > 0)
      _active = false;  // the pin ran to its end: too late for a tap
    _hasLast = false;
    return false;
  }
  if (_hasLast && now > _lastTime && value > _lastValue)
    _speed = float(double(value - _lastValue) / (now - _lastTime));
  _hasLast = true;
  _lastValue = value;
  _lastTime = now;
  if (!_aimed) {
    _aim = _planner.ChooseDunkAim();
    _aimed = true;
  }
  if (_speed <= 0)
    return false;  // the pin has not moved yet
  const float width = timing->zoneMax - timing->zoneMin;
  // A zone of 0.4 to 0.6, fraction 0.5, speed 1 and lateness 0.05 give 0.55.
  _aimedValue = timing->zoneMin + width * _aim.zoneFraction + _speed * _aim.lateSeconds;
  return value >= _aimedValue && Tap();
}

bool BotDunker::Tap() {
  _gesture.Tap(_point);
  _tapped = true;
  return true;
}

}  // namespace app
