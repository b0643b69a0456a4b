#pragma once
// RoutineRunner: resumes started routines at the points of the frame their waits ask for.
//
// Rules:
// - Start runs the routine at once up to its first yield, then files it by its wait:
//   next frame, scaled seconds, real seconds, a condition, end of frame, fixed update, a nested
//   routine (run to its end in place) or another started Coroutine (waited for).
// - Timed waits sit in two heaps (scaled and real time) and are not looked at before they are
//   due; conditions are tested once per frame in the update phase.
// - A wait for t seconds started at time s resumes in the first update phase whose time is at
//   least s + t (with a 1 ns tolerance so that a manual clock's frames land exactly).
// - Routines started during a resume phase are run to their first yield at once; a routine that
//   yields "next frame" during the update phase is resumed in the next frame's update phase.
// - A host is any address (a MonoBehaviour); StopAll(host) ends all its routines at once
//   (deactivation, destruction). Hostless routines use nullptr.
// - Stopping a routine destroys its frame (and nested frames) at once; a routine may stop
//   itself or others while it runs (deferred until it yields).
#include <cstddef>
#include <cstdint>

#include "engine/routines/Routine.h"

namespace engine {

class RoutineRunner {
 public:
  RoutineRunner();
  ~RoutineRunner();
  RoutineRunner(const RoutineRunner&) = delete;
  RoutineRunner& operator=(const RoutineRunner&) = delete;

  // Returns a null Coroutine when the routine finished without yielding.
  Coroutine Start(Routine routine, const void* host = nullptr);
  void Stop(const Coroutine& coroutine);
  void StopAll(const void* host);
  void StopEverything();
  bool IsRunning(const Coroutine& coroutine) const;
  size_t count() const;

  // Frame-loop entry points, in frame order. Times come from engine::Time.
  void ResumeFixedUpdate();  // after the physics step of each fixed step
  void ResumeUpdate();       // after Update: next frame, timed waits, conditions
  void ResumeEndOfFrame();   // after rendering

  // The runner of the current engine (set by the Engine); null when none.
  static RoutineRunner* current();
  static RoutineRunner* Install(RoutineRunner* runner);  // returns the previous one
};

}  // namespace engine
