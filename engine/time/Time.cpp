/*
 * Reads and changes the frame clock through one process-wide pointer to a state that the caller
 * owns. Readers go through current(), which falls back to a constant default state; setters write
 * to the installed state directly and do nothing without one. Inside a fixed step, deltaTime and
 * time switch to the fixed values.
 */
#include "engine/time/Time.h"

#include <chrono>

#include "engine/log/Debug.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

TimeState*& installed() {
  static TimeState* s = nullptr;
  return s;
}

const TimeState& current() {
  static const TimeState empty;
  TimeState* s = installed();
  return s ? *s : empty;
}

}  // namespace

float Time::deltaTime() {
  const auto& s = current();
  return float(s.inFixedTimeStep ? s.fixedDeltaTime : s.deltaTime);
}
float Time::unscaledDeltaTime() {
  return float(current().unscaledDeltaTime);
}
float Time::fixedDeltaTime() {
  return float(current().fixedDeltaTime);
}
void Time::SetFixedDeltaTime(float seconds) {
  // Written as a negated test so that NaN is refused as well; seconds <= 0 would let it through.
  if (!(seconds > 0)) {
    Debug::LogError("Time: fixedDeltaTime must be positive");
    return;
  }
  if (TimeState* s = installed())
    s->fixedDeltaTime = seconds;
}
float Time::time() {
  return float(timeAsDouble());
}
double Time::timeAsDouble() {
  const auto& s = current();
  return s.inFixedTimeStep ? s.fixedTime : s.time;
}
float Time::unscaledTime() {
  return float(current().unscaledTime);
}
double Time::unscaledTimeAsDouble() {
  return current().unscaledTime;
}
float Time::fixedTime() {
  return float(current().fixedTime);
}
float Time::realtimeSinceStartup() {
  return float(realtimeSinceStartupAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
  const auto& s = current();
  // The clock can move on within a frame; without one this is the frame's start time.
  return s.clock ? s.clock->Now() : s.unscaledTime;
}
float Time::timeScale() {
  return float(current().timeScale);
}
void Time::SetTimeScale(float scale) {
  if (scale < 0) {
    Debug::LogError("Time: timeScale cannot be negative");
    return;
  }
  if (TimeState* s = installed())
    s->timeScale = scale;
}
float Time::maximumDeltaTime() {
  return float(current().maximumDeltaTime);
}
int64_t Time::frameCount() {
  return current().frameCount;
}
bool Time::inFixedTimeStep() {
  return current().inFixedTimeStep;
}
int64_t Time::UtcNowMilliseconds() {
  const auto& s = current();
  if (s.clock)
    return s.clock->UtcNowMilliseconds();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Returns the old pointer so that the caller can put it back; null is accepted and brings back the
// defaults. The state must outlive its installation.
TimeState* Time::Install(TimeState* state) {
  TimeState* previous = installed();
  installed() = state;
  return previous;
}
TimeState* Time::state() {
  return installed();
}

}  // namespace engine
