#pragma once
// FrameDriver: runs frames for a RoutineRunner without an Engine, in the frame loop's order
// (fixed steps with their WaitForFixedUpdate resumes, Update, update resumes, end of frame), on
// a manual clock.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/routines/RoutineRunner.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace sc::test {

class FrameDriver {
 public:
  explicit FrameDriver(double step = 1.0 / 60.0);
  ~FrameDriver();
  FrameDriver(const FrameDriver&) = delete;
  FrameDriver& operator=(const FrameDriver&) = delete;

  engine::RoutineRunner& runner() { return _runner; }
  engine::TimeState& time() { return _time; }
  engine::ManualClock& clock() { return _clock; }

  // One frame; the hooks run where FixedUpdate and Update would.
  void Frame();
  void Frames(int n);
  std::function<void()> onFixedUpdate;
  std::function<void()> onUpdate;

  // The phase running now: "fixed", "update", "end" (or "" between frames).
  const std::string& phase() const { return _phase; }

 private:
  engine::ManualClock _clock;
  engine::TimeState _time;
  engine::RoutineRunner _runner;
  engine::TimeState* _previousTime = nullptr;
  engine::RoutineRunner* _previousRunner = nullptr;
  std::string _phase;
};

}  // namespace sc::test
