#pragma once
// PlayerProgress: one timed step ("GameStart" or a level attempt such as "L001"); its four
// public fields are the JSON object of the step, in this order.
//
// Rules:
// - PlayerProgress() leaves the clock stopped (steps read back from the store); PlayerProgress
//   (name) starts it. Pause stops a running clock, Resume starts a stopped one.
// - SaveDuration stops the clock, adds its elapsed seconds (rounded to the nearest integer,
//   halves to even) to stepDuration and resets the clock.
// - Finalize(status): stepCount := 1, status := the given value, then SaveDuration.
// - Key() = stepName followed by status in decimal ("L0031": level 3 succeeded).
// - Copies share nothing: a copied running step measures on from the same start.
#include <cstdint>
#include <string>

#include "engine/time/Stopwatch.h"

namespace framework {

class PlayerProgress {
 public:
  PlayerProgress() = default;
  explicit PlayerProgress(std::string stepName);

  std::string stepName;
  int32_t stepCount = 0;
  int32_t stepDuration = 0;
  int32_t status = 0;

  std::string Key() const;
  bool IsRunning() const { return _stopwatch.IsRunning(); }
  // Seconds measured since the last SaveDuration (not yet in stepDuration).
  double RunningSeconds() const { return _stopwatch.ElapsedSeconds(); }

  void Pause();
  void Resume();
  void SaveDuration();
  void Finalize(int32_t targetStatus);

  template <class V>
  void Fields(V& v) {
    v("stepName", stepName);
    v("stepCount", stepCount);
    v("stepDuration", stepDuration);
    v("status", status);
  }

 private:
  engine::Stopwatch _stopwatch;
};

}  // namespace framework
