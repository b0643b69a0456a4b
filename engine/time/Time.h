#pragma once
// Time: Unity's frame clock, read by everything that waits or moves.
//
// Four time sources: scaled game time (`time`, `deltaTime`; stops at timeScale 0), unscaled
// real time (`unscaledTime`, `unscaledDeltaTime`, `realtimeSinceStartup`), the physics step
// (`fixedDeltaTime`, `fixedTime`) and the UTC wall clock (`UtcNowMilliseconds`).
//
// The values live in a TimeState that the frame loop owns and fills once per frame (and per fixed
// step); `Time` reads the installed state. With none installed every value reads 0 (timeScale 1).
#include <cstdint>

namespace engine {

class Clock;

struct TimeState {
  double time = 0;               // scaled seconds at the start of this frame
  double unscaledTime = 0;       // real seconds at the start of this frame
  double deltaTime = 0;          // scaled seconds of this frame (fixedDeltaTime inside FixedUpdate)
  double unscaledDeltaTime = 0;  // real seconds of this frame
  double fixedDeltaTime = 0.02;
  double fixedTime = 0;  // scaled time of the latest fixed step
  double fixedUnscaledTime = 0;
  double timeScale = 1;
  double maximumDeltaTime = 1.0 / 3.0;  // longest scaled frame, as in Unity
  int64_t frameCount = 0;
  bool inFixedTimeStep = false;
  const Clock* clock = nullptr;
};

class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  static float time();
  static double timeAsDouble();
  static float unscaledTime();
  static double unscaledTimeAsDouble();
  static float fixedTime();
  static float realtimeSinceStartup();  // moves inside a frame on a real clock
  static double realtimeSinceStartupAsDouble();
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values are refused (logged) as in Unity
  static float maximumDeltaTime();
  static int64_t frameCount();
  static bool inFixedTimeStep();
  static int64_t UtcNowMilliseconds();

  // The frame loop installs its state; returns the previous one.
  static TimeState* Install(TimeState* state);
  static TimeState* state();
};

}  // namespace engine
