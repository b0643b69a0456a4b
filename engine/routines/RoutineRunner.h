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
//   least s + t (with a 1 ns tolerance so that a manual clock's frames land exactly; the float t
//   counts as the decimal it was written as, so 0.1f on a 1/60 s clock is 6 frames, not 7).
// - Routines started during a resume phase are run to their first yield at once; a routine that
//   yields "next frame" during the update phase is resumed in the next frame's update phase.
// - A host is any address (a MonoBehaviour); StopAll(host) ends all its routines at once
//   (deactivation, destruction). Hostless routines use nullptr.
// - Stopping a routine destroys its frame (and nested frames) at once; a routine may stop
//   itself or others while it runs (deferred until it yields).
// - Next-frame, timed and condition waits resume in a later frame than the one they were filed
//   in (a 0-second wait or a condition that already holds still waits one frame).
//   WaitForFixedUpdate resumes in the next fixed step, WaitForEndOfFrame at this frame's end, a
//   wait on another Coroutine in the first update phase after that routine ended or was stopped.
// - A nested routine is run to its first yield at once; when it ends, its parent continues at
//   once. Yielding a Coroutine that is not running continues at once.
// - An exception escaping a routine or a wait condition is logged and ends the started routine.
// - The runner never allocates per frame once its lists have grown to the number of routines.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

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

 private:
  enum class Waiting : uint8_t {
    None,
    NextFrame,
    Seconds,
    SecondsRealtime,
    Condition,
    EndOfFrame,
    FixedUpdate,
    Coroutine
  };
  struct Ref {
    uint32_t slot;
    uint32_t generation;
  };
  struct Task {
    Routine root;
    std::vector<Routine> nested;  // innermost last; capacity kept across reuse of the slot
    const void* host = nullptr;
    uint32_t generation = 1;
    int executing = 0;  // > 0 while its frame is on the stack: stops are deferred
    bool alive = false;
    bool stopRequested = false;
    Waiting waiting = Waiting::None;
  };
  struct FrameWait {
    Ref ref;
    int64_t frame;  // the frame it was filed in
  };
  struct TimedWait {
    double due;
    uint64_t order;  // filing order breaks ties
    Ref ref;
    int64_t frame;
  };
  struct TimedQueue {
    std::vector<TimedWait> heap;   // min-heap by (due, order)
    std::vector<TimedWait> carry;  // due but filed this frame
    size_t stale = 0;              // entries of stopped routines still in the heap
  };
  struct ConditionWait {
    Ref ref;
    int64_t frame;
    std::function<bool()> predicate;
    bool until;
  };
  struct CoroutineWait {
    Ref ref;
    Coroutine awaited;
  };

  static uint64_t IdOf(Ref ref) { return uint64_t(ref.generation) << 32 | ref.slot; }
  static Ref RefOf(const Coroutine& c) { return {uint32_t(c.id()), uint32_t(c.id() >> 32)}; }
  bool Valid(Ref ref) const {
    return ref.slot < _tasks.size() && _tasks[ref.slot].generation == ref.generation &&
           _tasks[ref.slot].alive && !_tasks[ref.slot].stopRequested;
  }
  uint32_t AllocateSlot();
  void Run(uint32_t slot);
  bool File(uint32_t slot, Routine::Instruction& instruction);
  void Release(uint32_t slot);
  void StopSlot(uint32_t slot);
  void FileTimed(TimedQueue& queue, Ref ref, double due);
  void CollectDue(TimedQueue& queue, double now, int64_t frame);
  void ResumeReady();
  bool ResumeCondition(ConditionWait& wait);
  void Compact(TimedQueue& queue);
  void CompactFixed();

  std::vector<Task> _tasks;
  std::vector<uint32_t> _free;
  size_t _count = 0;
  uint64_t _order = 0;
  std::vector<FrameWait> _nextFrame, _nextFrameScratch;
  TimedQueue _seconds, _secondsRealtime;
  std::vector<Ref> _ready;
  std::vector<ConditionWait> _conditions, _conditionsScratch;
  std::vector<CoroutineWait> _coroutineWaits, _coroutineWaitsScratch;
  std::vector<Ref> _endOfFrame, _endOfFrameScratch;
  std::vector<Ref> _fixed, _fixedScratch;
  size_t _fixedStale = 0;
};

}  // namespace engine
