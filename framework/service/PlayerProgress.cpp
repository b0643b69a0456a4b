/*
 * Measures one step with a stopwatch and banks the time as whole seconds, so pauses keep the
 * fraction and only a save rounds.
 */
#include "framework/service/PlayerProgress.h"

#include <cmath>

namespace framework {

PlayerProgress::PlayerProgress(std::string name) : stepName(std::move(name)) {
  _stopwatch.Start();
}

std::string PlayerProgress::Key() const {
  return stepName + std::to_string(status);
}

void PlayerProgress::Pause() {
  if (_stopwatch.IsRunning())
    _stopwatch.Stop();
}

void PlayerProgress::Resume() {
  if (!_stopwatch.IsRunning())
    _stopwatch.Start();
}

void PlayerProgress::SaveDuration() {
  // The clock stays stopped afterwards until Resume; 2.5 s adds 2 and 3.5 s adds 4.
  _stopwatch.Stop();
  // The default rounding mode rounds halves to even.
  stepDuration += static_cast<int32_t>(std::nearbyint(_stopwatch.ElapsedSeconds()));
  _stopwatch.Reset();
}

void PlayerProgress::Finalize(int32_t targetStatus) {
  stepCount = 1;
  status = targetStatus;
  SaveDuration();
}

}  // namespace framework
