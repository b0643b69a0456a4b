/*
 * Plays one frame at a time on a manual clock, updating the installed TimeState before any hook or
 * routine runs. The constructor installs this driver's time and runner and keeps the previous ones
 * for the destructor, so drivers can be nested if they end in reverse order.
 */
#include "tests/engine/routines/FrameDriver.h"

#include <algorithm>

namespace sc::test {

FrameDriver::FrameDriver(double step) : _clock(step) {
  _time.clock = &_clock;
  _previousTime = engine::Time::Install(&_time);
  _previousRunner = engine::RoutineRunner::Install(&_runner);
}

FrameDriver::~FrameDriver() {
  // Stops routines while this driver's runner and time are still installed.
  _runner.StopEverything();
  engine::RoutineRunner::Install(_previousRunner);
  engine::Time::Install(_previousTime);
}

void FrameDriver::Frame() {
  const double now = _clock.BeginFrame();
  _time.unscaledDeltaTime = _time.frameCount == 0 ? 0 : now - _time.unscaledTime;
  _time.unscaledTime = now;
  // The cap applies before the scale, so timeScale can still stretch the capped step.
  _time.deltaTime = std::min(_time.unscaledDeltaTime, _time.maximumDeltaTime) * _time.timeScale;
  _time.time += _time.deltaTime;
  ++_time.frameCount;

  _phase = "fixed";
  // The small tolerance keeps a step that is due exactly now from slipping a frame through
  // rounding in the sums. At t = 2/60 one 0.02 s step fits; a second would need 0.04.
  while (_time.fixedTime + _time.fixedDeltaTime <= _time.time + 1e-9) {
    _time.fixedTime += _time.fixedDeltaTime;
    _time.inFixedTimeStep = true;
    if (onFixedUpdate)
      onFixedUpdate();
    _runner.ResumeFixedUpdate();
    _time.inFixedTimeStep = false;
  }
  _phase = "update";
  if (onUpdate)
    onUpdate();
  _runner.ResumeUpdate();
  _phase = "end";
  _runner.ResumeEndOfFrame();
  _phase.clear();
}

void FrameDriver::Frames(int n) {
  for (int i = 0; i < n; ++i)
    Frame();
}

}  // namespace sc::test
