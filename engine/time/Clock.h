#pragma once
// Clock: where a frame's real time comes from. The frame loop asks it once per frame.
//
// - RealClock reads the monotonic clock and the system's UTC clock (desktop).
// - ManualClock moves by a fixed step per frame (tests, headless runner): a whole level runs in
//   milliseconds and one seed gives one run. Its time is `frames * step + extra`, computed, not
//   summed, so 120 frames of 1/60 s are 2 s without drift.
#include <chrono>
#include <cstdint>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Called once at the start of every frame; returns real seconds since the clock was made.
  virtual double BeginFrame() = 0;
  // Real seconds since the clock was made, as of now (may move inside a frame on a real clock).
  virtual double Now() const = 0;
  // Milliseconds since 1970-01-01 00:00:00 UTC.
  virtual int64_t UtcNowMilliseconds() const = 0;
};

class RealClock final : public Clock {
 public:
  RealClock();
  double BeginFrame() override;
  double Now() const override;
  int64_t UtcNowMilliseconds() const override;

 private:
  std::chrono::steady_clock::time_point _start;
};

class ManualClock final : public Clock {
 public:
  // `utcStartMilliseconds` is the wall clock at frame 0 (fixed, so runs repeat exactly).
  explicit ManualClock(double step = 1.0 / 60.0,
                       int64_t utcStartMilliseconds = 1767225600000 /* 2026-01-01 */);
  double BeginFrame() override;
  double Now() const override;
  int64_t UtcNowMilliseconds() const override;

  double step() const { return _step; }
  // Later frames move by `step`; time already reached is kept.
  void SetStep(double step);
  // Moves real time on without a frame (a long hitch, a pause in the background).
  void Advance(double seconds) { _extra += seconds; }
  int64_t frames() const { return _frames; }

 private:
  double _step;
  int64_t _utcStart;
  int64_t _frames = -1;
  double _base = 0;  // time reached by earlier steps when the step was changed
  int64_t _baseFrames = 0;
  double _extra = 0;
  double _now = 0;
};

}  // namespace engine
