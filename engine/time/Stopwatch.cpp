/*
 * Adds up real time as closed spans in _banked plus the one still open since _startedAt, so
 * stopping and starting again continues the total.
 */
#include "engine/time/Stopwatch.h"

#include <cmath>

#include "engine/time/Time.h"

namespace engine {

double Stopwatch::Now() {
  return Time::realtimeSinceStartupAsDouble();
}

void Stopwatch::Start() {
  if (_running)
    return;
  _running = true;
  _startedAt = Now();
}

void Stopwatch::Stop() {
  if (!_running)
    return;
  _banked += Now() - _startedAt;
  _running = false;
}

void Stopwatch::Reset() {
  _running = false;
  _banked = 0;
}

void Stopwatch::Restart() {
  Reset();
  Start();
}

double Stopwatch::ElapsedSeconds() const {
  return _banked + (_running ? Now() - _startedAt : 0);
}

int64_t Stopwatch::ElapsedMilliseconds() const {
  // Rounds down to whole milliseconds: 0.0169 s reads as 16.
  return static_cast<int64_t>(std::floor(ElapsedSeconds() * 1000.0));
}

}  // namespace engine
