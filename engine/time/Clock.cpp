/*
 * Two time sources for the frame loop: one measures the steady clock from its construction, the
 * other computes time from a frame count, so its Now stays put between BeginFrame calls.
 */
#include "engine/time/Clock.h"

namespace engine {

RealClock::RealClock() : _start(std::chrono::steady_clock::now()) {}

double RealClock::BeginFrame() {
  return Now();
}

double RealClock::Now() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

int64_t RealClock::UtcNowMilliseconds() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

ManualClock::ManualClock(double step, int64_t utcStartMilliseconds)
    : _step(step), _utcStart(utcStartMilliseconds) {}

double ManualClock::BeginFrame() {
  // The first frame starts at time 0; every later frame one step on.
  ++_frames;
  _now = _base + double(_frames - _baseFrames) * _step + _extra;
  return _now;
}

double ManualClock::Now() const {
  return _now;
}

void ManualClock::SetStep(double step) {
  _base = _now - _extra;
  _baseFrames = _frames;
  _step = step;
}

int64_t ManualClock::UtcNowMilliseconds() const {
  // Adding 0.5 before truncating rounds to the nearest millisecond: 1/60 s is 16.67 ms and reads
  // as 17.
  return _utcStart + static_cast<int64_t>(_now * 1000.0 + 0.5);
}

}  // namespace engine
