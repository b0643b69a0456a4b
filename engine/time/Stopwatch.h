#pragma once
// Stopwatch: measures elapsed real time on the engine's unscaled clock (the manual clock in tests
// and the headless runner, so measurements there follow the frames, not the wall).
//
// Rules: Start does nothing while running; Stop banks the running span; Reset stops and zeroes;
// Restart is Reset then Start. Elapsed includes the running span.
#include <cstdint>

namespace engine {

class Stopwatch {
 public:
  void Start();
  void Stop();
  void Reset();
  void Restart();
  bool IsRunning() const { return _running; }
  double ElapsedSeconds() const;
  int64_t ElapsedMilliseconds() const;

 private:
  static double Now();

  bool _running = false;
  double _startedAt = 0;
  double _banked = 0;
};

}  // namespace engine
