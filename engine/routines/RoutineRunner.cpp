#include "engine/routines/RoutineRunner.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/log/Debug.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// A manual clock's frames add up to a wait's end exactly only up to rounding.
constexpr double kTolerance = 1e-9;
// Stale heap entries are swept once they outnumber the live ones (and are more than a few).
constexpr size_t kCompactAt = 32;

RoutineRunner*& installed() {
  static RoutineRunner* runner = nullptr;
  return runner;
}

bool Later(const auto& a, const auto& b) {
  return a.due > b.due || (a.due == b.due && a.order > b.order);
}
struct LaterDue {
  template <class T>
  bool operator()(const T& a, const T& b) const {
    return Later(a, b);
  }
};

// A wait's float length is taken as the decimal it was written as: 0.1f is a little above
// 0.1, which would push a wait of 0.1 s on a 1/60 s clock one frame late.
double Seconds(float seconds) {
  const double d = seconds;
  return d - std::abs(d) * 0x1p-24;
}


}  // namespace

RoutineRunner::RoutineRunner() = default;

RoutineRunner::~RoutineRunner() {
  StopEverything();
  if (installed() == this)
    installed() = nullptr;
}

RoutineRunner* RoutineRunner::current() {
  return installed();
}

RoutineRunner* RoutineRunner::Install(RoutineRunner* runner) {
  return std::exchange(installed(), runner);
}

Coroutine RoutineRunner::Start(Routine routine, const void* host) {
  if (routine.done())
    return {};
  const uint32_t slot = AllocateSlot();
  Task& task = _tasks[slot];
  task.root = std::move(routine);
  task.host = host;
  task.alive = true;
  task.stopRequested = false;
  task.waiting = Waiting::None;
  ++_count;
  const Ref ref{slot, task.generation};
  Run(slot);
  return Valid(ref) ? Coroutine(IdOf(ref)) : Coroutine();
}

uint32_t RoutineRunner::AllocateSlot() {
  if (!_free.empty()) {
    const uint32_t slot = _free.back();
    _free.pop_back();
    return slot;
  }
  _tasks.emplace_back();
  return uint32_t(_tasks.size() - 1);
}

// Resumes the innermost frame of a task and files its next wait; nested routines start and
// parents continue in place. `_tasks` may grow while a frame runs, so no reference is kept
// across a resume.
void RoutineRunner::Run(uint32_t slot) {
  for (;;) {
    Task* task = &_tasks[slot];
    task->waiting = Waiting::None;
    const Routine::Handle handle =
        task->nested.empty() ? task->root.handle() : task->nested.back().handle();
    ++task->executing;
    handle.resume();
    task = &_tasks[slot];
    --task->executing;
    if (task->stopRequested) {
      Release(slot);
      return;
    }
    if (handle.done()) {
      if (task->nested.empty() || handle.promise().failed) {
        Release(slot);
        return;
      }
      // Destroying the finished frame runs its parameters' destructors, which may stop us.
      Routine finished = std::move(task->nested.back());
      task->nested.pop_back();
      ++task->executing;
      finished = Routine();
      task = &_tasks[slot];
      --task->executing;
      if (task->stopRequested) {
        Release(slot);
        return;
      }
      continue;
    }
    if (File(slot, handle.promise().current))
      return;
  }
}

// Files the task under its wait; false when it is to continue at once.
bool RoutineRunner::File(uint32_t slot, Routine::Instruction& instruction) {
  Task& task = _tasks[slot];
  const Ref ref{slot, task.generation};
  switch (instruction.index()) {
    case 0:  // NextFrame
      _nextFrame.push_back({ref, Time::frameCount()});
      task.waiting = Waiting::NextFrame;
      return true;
    case 1:  // WaitForSeconds
      FileTimed(_seconds, ref,
                Time::timeAsDouble() + Seconds(std::get<WaitForSeconds>(instruction).seconds));
      task.waiting = Waiting::Seconds;
      return true;
    case 2:  // WaitForSecondsRealtime
      FileTimed(_secondsRealtime, ref,
                Time::unscaledTimeAsDouble() +
                    Seconds(std::get<WaitForSecondsRealtime>(instruction).seconds));
      task.waiting = Waiting::SecondsRealtime;
      return true;
    case 3:    // WaitUntil
    case 4: {  // WaitWhile
      const bool until = instruction.index() == 3;
      auto& predicate = until ? std::get<WaitUntil>(instruction).predicate
                              : std::get<WaitWhile>(instruction).predicate;
      if (!predicate)
        return false;
      _conditions.push_back({ref, Time::frameCount(), std::move(predicate), until});
      task.waiting = Waiting::Condition;
      return true;
    }
    case 5:  // WaitForEndOfFrame
      _endOfFrame.push_back(ref);
      task.waiting = Waiting::EndOfFrame;
      return true;
    case 6:  // WaitForFixedUpdate
      _fixed.push_back(ref);
      task.waiting = Waiting::FixedUpdate;
      return true;
    case 7: {  // a nested routine
      std::unique_ptr<Routine> nested = std::move(std::get<std::unique_ptr<Routine>>(instruction));
      if (!nested || nested->done())
        return false;
      task.nested.push_back(std::move(*nested));
      return false;
    }
    case 8: {  // another started routine
      const Coroutine awaited = std::get<Coroutine>(instruction);
      if (!IsRunning(awaited) || RefOf(awaited).slot == slot)
        return false;
      _coroutineWaits.push_back({ref, awaited});
      task.waiting = Waiting::Coroutine;
      return true;
    }
  }
  return false;
}

void RoutineRunner::FileTimed(TimedQueue& queue, Ref ref, double due) {
  queue.heap.push_back({due, _order++, ref, Time::frameCount()});
  std::push_heap(queue.heap.begin(), queue.heap.end(), LaterDue{});
}

// Destroys the task's frames, innermost first, then frees its slot. Frame destructors may call
// back into the runner: the task reads as not running meanwhile and its slot is not reused yet.
void RoutineRunner::Release(uint32_t slot) {
  Task* task = &_tasks[slot];
  if (!task->alive)
    return;
  task->alive = false;
  if (!task->stopRequested)
    --_count;
  switch (task->waiting) {
    case Waiting::Seconds:
      ++_seconds.stale;
      break;
    case Waiting::SecondsRealtime:
      ++_secondsRealtime.stale;
      break;
    case Waiting::FixedUpdate:
      ++_fixedStale;
      break;
    default:
      break;
  }
  task->waiting = Waiting::None;
  ++task->executing;
  while (!task->nested.empty()) {
    Routine frame = std::move(task->nested.back());
    task->nested.pop_back();
    frame = Routine();
    task = &_tasks[slot];
  }
  Routine root = std::move(task->root);
  root = Routine();
  task = &_tasks[slot];
  --task->executing;
  task->host = nullptr;
  task->stopRequested = false;
  ++task->generation;
  _free.push_back(slot);
  if (_seconds.stale > kCompactAt && _seconds.stale * 2 > _seconds.heap.size())
    Compact(_seconds);
  if (_secondsRealtime.stale > kCompactAt &&
      _secondsRealtime.stale * 2 > _secondsRealtime.heap.size())
    Compact(_secondsRealtime);
  if (_fixedStale > kCompactAt && _fixedStale * 2 > _fixed.size())
    CompactFixed();
}

void RoutineRunner::Compact(TimedQueue& queue) {
  std::erase_if(queue.heap, [this](const TimedWait& w) { return !Valid(w.ref); });
  std::make_heap(queue.heap.begin(), queue.heap.end(), LaterDue{});
  queue.stale = 0;
}

void RoutineRunner::CompactFixed() {
  std::erase_if(_fixed, [this](Ref ref) { return !Valid(ref); });
  _fixedStale = 0;
}

void RoutineRunner::StopSlot(uint32_t slot) {
  Task& task = _tasks[slot];
  if (task.executing > 0) {
    task.stopRequested = true;
    --_count;
  } else {
    Release(slot);
  }
}

void RoutineRunner::Stop(const Coroutine& coroutine) {
  const Ref ref = RefOf(coroutine);
  if (coroutine && Valid(ref))
    StopSlot(ref.slot);
}

void RoutineRunner::StopAll(const void* host) {
  for (uint32_t slot = 0; slot < _tasks.size(); ++slot) {
    const Task& task = _tasks[slot];
    if (task.alive && !task.stopRequested && task.host == host)
      StopSlot(slot);
  }
}

void RoutineRunner::StopEverything() {
  for (uint32_t slot = 0; slot < _tasks.size(); ++slot) {
    const Task& task = _tasks[slot];
    if (task.alive && !task.stopRequested)
      StopSlot(slot);
  }
}

bool RoutineRunner::IsRunning(const Coroutine& coroutine) const {
  return coroutine && Valid(RefOf(coroutine));
}

size_t RoutineRunner::count() const {
  return _count;
}

void RoutineRunner::ResumeFixedUpdate() {
  std::swap(_fixed, _fixedScratch);
  _fixedStale = 0;
  for (const Ref ref : _fixedScratch)
    if (Valid(ref))
      Run(ref.slot);
  _fixedScratch.clear();
}

void RoutineRunner::ResumeUpdate() {
  const int64_t frame = Time::frameCount();

  std::swap(_nextFrame, _nextFrameScratch);
  for (const FrameWait& wait : _nextFrameScratch) {
    if (!Valid(wait.ref))
      continue;
    if (wait.frame >= frame)
      _nextFrame.push_back(wait);
    else
      Run(wait.ref.slot);
  }
  _nextFrameScratch.clear();

  CollectDue(_seconds, Time::timeAsDouble(), frame);
  ResumeReady();
  CollectDue(_secondsRealtime, Time::unscaledTimeAsDouble(), frame);
  ResumeReady();

  std::swap(_conditions, _conditionsScratch);
  for (ConditionWait& wait : _conditionsScratch) {
    if (!Valid(wait.ref))
      continue;
    if (wait.frame >= frame || !ResumeCondition(wait))
      _conditions.push_back(std::move(wait));
  }
  _conditionsScratch.clear();

  // A routine resumed here may end and so release another waiting on it: sweep until settled.
  for (bool resumed = true; resumed && !_coroutineWaits.empty();) {
    resumed = false;
    std::swap(_coroutineWaits, _coroutineWaitsScratch);
    for (const CoroutineWait& wait : _coroutineWaitsScratch) {
      if (!Valid(wait.ref))
        continue;
      if (IsRunning(wait.awaited)) {
        _coroutineWaits.push_back(wait);
      } else {
        resumed = true;
        Run(wait.ref.slot);
      }
    }
    _coroutineWaitsScratch.clear();
  }
}

// True when the routine was resumed or ended (the wait is used up).
bool RoutineRunner::ResumeCondition(ConditionWait& wait) {
  bool holds = false;
  try {
    holds = wait.predicate() == wait.until;
  } catch (...) {
    detail::LogCurrentException();
    if (Valid(wait.ref))
      StopSlot(wait.ref.slot);
    return true;
  }
  if (!Valid(wait.ref))
    return true;
  if (holds)
    Run(wait.ref.slot);
  return holds;
}

// Moves the due waits of a heap to `_ready` in due order; those filed in this frame wait on.
void RoutineRunner::CollectDue(TimedQueue& queue, double now, int64_t frame) {
  auto& heap = queue.heap;
  while (!heap.empty() && heap.front().due <= now + kTolerance) {
    std::pop_heap(heap.begin(), heap.end(), LaterDue{});
    const TimedWait wait = heap.back();
    heap.pop_back();
    if (!Valid(wait.ref)) {
      if (queue.stale > 0)
        --queue.stale;
      continue;
    }
    if (wait.frame >= frame)
      queue.carry.push_back(wait);
    else
      _ready.push_back(wait.ref);
  }
  for (const TimedWait& wait : queue.carry) {
    heap.push_back(wait);
    std::push_heap(heap.begin(), heap.end(), LaterDue{});
  }
  queue.carry.clear();
}

void RoutineRunner::ResumeReady() {
  for (size_t i = 0; i < _ready.size(); ++i)
    if (Valid(_ready[i]))
      Run(_ready[i].slot);
  _ready.clear();
}

void RoutineRunner::ResumeEndOfFrame() {
  std::swap(_endOfFrame, _endOfFrameScratch);
  for (const Ref ref : _endOfFrameScratch)
    if (Valid(ref))
      Run(ref.slot);
  _endOfFrameScratch.clear();
}

}  // namespace engine
