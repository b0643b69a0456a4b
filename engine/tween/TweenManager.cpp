#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/tween/EaseManager.h"
#include "engine/tween/TweenFlags.h"
#include "engine/tween/TweenRender.h"

namespace engine {
namespace {

using tween_detail::Core;
using tween_detail::Extra;
using namespace tween_detail::flags;

// Handles stay unique across schedulers, so a handle of a dropped engine never matches.
uint32_t NextUid() {
  static uint32_t next = 0;
  // Skips 0 when the counter wraps, because a handle with uid 0 is inert by definition.
  if (++next == 0)
    ++next;
  return next;
}

// Frame times are sums of doubles; 1 ns absorbs their rounding.
double Tolerance(double) {
  return 1e-9;
}

// The common eases inline (EaseManager::EvaluateQuick), the rest through a call.
inline float QuickEase(const Core& core, float t) {
  return EaseManager::EvaluateQuick(core.ease, t, core.overshoot, core.period);
}

template <class T>
void* MoveSetter(tween_detail::AnyAccessor& access, tween_detail::AnySink& sink) {
  auto* accessor = std::get_if<tween_detail::Accessor<T>>(&access);
  if (!accessor || !accessor->setter)
    return nullptr;
  std::function<void(T)>& setter =
      sink.emplace<std::function<void(T)>>(std::move(accessor->setter));
  accessor->setter = nullptr;
  return &setter;
}

// Moves the setter of a kind written through an accessor into the sink pool.
void* MoveSink(TweenKind kind, tween_detail::AnyAccessor& access, tween_detail::AnySink& sink) {
  switch (kind) {
    case TweenKind::Float:
      return MoveSetter<float>(access, sink);
    case TweenKind::Vector2:
      return MoveSetter<Vector2>(access, sink);
    case TweenKind::Vector3:
      return MoveSetter<Vector3>(access, sink);
    case TweenKind::Vector4:
      return MoveSetter<Vector4>(access, sink);
    case TweenKind::Color:
      return MoveSetter<Color>(access, sink);
    default:
      return nullptr;
  }
}

// The value is built from its components right in the setter's by-value argument: a vector
// made first and then passed on is copied through the stack in pieces and read back whole, a
// store-forwarding stall on every write.
template <class T, class... Components>
[[gnu::always_inline]] inline void Sink(void* sink, Components... components) {
  if (sink)
    (*static_cast<std::function<void(T)>*>(sink))(T(components...));
}

// Each kind listed here needs a matching case in QuickStep, whose default branch treats whatever
// is left as Scale.
bool QuickKind(TweenKind kind) {
  switch (kind) {
    case TweenKind::Float:
    case TweenKind::Vector2:
    case TweenKind::Vector3:
    case TweenKind::Vector4:
    case TweenKind::Color:
    case TweenKind::Position:
    case TweenKind::LocalPosition:
    case TweenKind::Scale:
      return true;
    default:
      return false;
  }
}

// Flags of a tween the quick path may move: started, playing, a quick kind, no curve, not at its
// end, not killed, not nested.
constexpr uint16_t kQuickMask =
    kPlaying | kStarted | kDelayDone | kQuick | kCurve | kComplete | kKilled | kInSequence;
constexpr uint16_t kQuickWant = kPlaying | kStarted | kDelayDone | kQuick;

// Comparing the masked flags with kQuickWant checks in one step that the wanted bits are set and
// that kCurve, kComplete, kKilled and kInSequence are clear. OnUpdate also rules the tween out,
// since the quick path fires nothing.
inline bool QuickReady(const Core& core) {
  return (core.flags & kQuickMask) == kQuickWant && !(core.callbacks & kOnUpdate);
}

// One component of from + change * amount, rounded when the tween snaps (glm::round's rounding).
[[gnu::always_inline]] inline float Lerped(const Core& core, int i, float amount) {
  const float v = core.from[i] + core.change[i] * amount;
  if (core.flags & kSnapping) [[unlikely]]
    return std::round(v);
  return v;
}

// Moves a quick-ready tween to `position` when that stays inside its loop: no callback can run,
// so only the value is written. False leaves the move to the full path.
[[gnu::always_inline]] inline bool QuickStep(Core& core, double position) {
  const double d = core.duration;
  const int loop = core.completedLoops;
  const double inLoop = position - double(loop) * d;
  if (!(inLoop >= 0 && inLoop < d - Tolerance(d)))
    return false;
  core.position = position;
  float t = float(inLoop * core.inverseDuration);
  const LoopType loopType = core.loopType;
  if (loopType == LoopType::Yoyo && (loop & 1))
    t = 1.0f - t;
  float amount = QuickEase(core, t);
  if (loopType == LoopType::Incremental)
    amount += float(loop);
  switch (core.kind) {
    case TweenKind::Float:
      Sink<float>(core.sink, Lerped(core, 0, amount));
      break;
    case TweenKind::Vector2:
      Sink<Vector2>(core.sink, Lerped(core, 0, amount), Lerped(core, 1, amount));
      break;
    case TweenKind::Vector3:
      Sink<Vector3>(core.sink, Lerped(core, 0, amount), Lerped(core, 1, amount),
                    Lerped(core, 2, amount));
      break;
    case TweenKind::Vector4:
      Sink<Vector4>(core.sink, Lerped(core, 0, amount), Lerped(core, 1, amount),
                    Lerped(core, 2, amount), Lerped(core, 3, amount));
      break;
    case TweenKind::Color:  // colours never snap
      Sink<Color>(core.sink, core.from.x + core.change.x * amount,
                  core.from.y + core.change.y * amount, core.from.z + core.change.z * amount,
                  core.from.w + core.change.w * amount);
      break;
    case TweenKind::Position:
      static_cast<Transform*>(core.subject)
          ->SetPosition(
              Vector3(Lerped(core, 0, amount), Lerped(core, 1, amount), Lerped(core, 2, amount)));
      break;
    case TweenKind::LocalPosition:
      static_cast<Transform*>(core.subject)
          ->SetLocalPosition(
              Vector3(Lerped(core, 0, amount), Lerped(core, 1, amount), Lerped(core, 2, amount)));
      break;
    default:
      static_cast<Transform*>(core.subject)
          ->SetLocalScale(
              Vector3(Lerped(core, 0, amount), Lerped(core, 1, amount), Lerped(core, 2, amount)));
      break;
  }
  return true;
}

// The same for a tween driven by its sequence (nested tweens keep kInSequence).
[[gnu::always_inline]] inline bool QuickGoto(Core& core, double position) {
  constexpr uint16_t kMask = kQuickMask & ~kInSequence;
  return (core.flags & kMask) == kQuickWant && !(core.callbacks & kOnUpdate) &&
         QuickStep(core, position);
}

}  // namespace

SC_REGISTER_SUBSYSTEM(TweenManager);

TweenManager::TweenManager(Engine& engine) : _engine(engine) {}

TweenManager::~TweenManager() = default;

std::span<const FramePhase> TweenManager::phases() const {
  static constexpr FramePhase kPhases[] = {FramePhase::Tweens};
  return kPhases;
}

void TweenManager::Run(FramePhase) {
  const TimeState& time = _engine.time();
  Update(time.deltaTime, time.unscaledDeltaTime);
}

double TweenManager::Seconds(float seconds) {
  const double d = seconds;
  return d - std::abs(d) * 0x1p-24;
}

TweenManager& TweenManager::Of(Engine& engine) {
  return engine.subsystem<TweenManager>();
}

TweenManager* TweenManager::currentIfMade() {
  Engine* engine = Engine::currentOrNull();
  return engine ? &Of(*engine) : nullptr;
}

TweenManager* TweenManager::current() {
  Engine* engine = Engine::currentOrNull();
  if (!engine) {
    Debug::LogError("DOTween: no engine is running; make an engine::Engine first");
    return nullptr;
  }
  return &Of(*engine);
}

// The four pools grow together, so one slot number indexes all of them. Callers hold Core
// references across callbacks that may create tweens, which relies on Grow leaving existing
// entries in place.
uint32_t TweenManager::Acquire() {
  if (_free.empty()) {
    const uint32_t first = _cores.size();
    _cores.Grow();
    _access.Grow();
    _sinks.Grow();
    _extra.Grow();
    _free.reserve(_cores.size());
    // Pushed from high to low so that the lowest new slot is popped first: growing from 4 to 8
    // pushes 7, 6, 5, 4 and hands out 4.
    for (uint32_t i = _cores.size(); i > first; --i)
      _free.push_back(i - 1);
  }
  const uint32_t slot = _free.back();
  _free.pop_back();
  return slot;
}

// Gives the slot back and drops what it held, including whatever the callbacks captured. Children
// are released first because the kind and the steps that lead to them are wiped below.
void TweenManager::Release(uint32_t slot) {
  Core& core = _cores[slot];
  Extra& extra = _extra[slot];
  if (core.kind == TweenKind::Sequence)
    for (const tween_detail::Step& step : extra.steps)
      if (step.slot != UINT32_MAX)
        Release(step.slot);
  core = Core{};
  extra.onStart = nullptr;
  extra.onUpdate = nullptr;
  extra.onStepComplete = nullptr;
  extra.onComplete = nullptr;
  extra.onKill = nullptr;
  extra.call = nullptr;
  extra.subjectLife.reset();
  extra.targetLife.reset();
  extra.target = nullptr;
  // clear() leaves the vector's capacity in place, so the next tween in this slot can reuse it.
  extra.steps.clear();
  extra.path.clear();
  extra.pathLengths.clear();
  if (_access[slot].index() != 0)
    _access[slot] = std::monostate{};
  if (_sinks[slot].index() != 0)
    _sinks[slot] = std::monostate{};
  _free.push_back(slot);
}

Tween TweenManager::Create(TweenKind kind, double duration, void* subject, const Object* target) {
  const uint32_t slot = Acquire();
  Core& core = _cores[slot];
  core = Core{};
  core.uid = NextUid();
  core.kind = kind;
  // A zero, negative or NaN duration becomes 0, which makes the tween complete at its first move.
  // givenDuration below keeps the value without the Seconds adjustment.
  core.duration = duration > 0 ? Seconds(float(duration)) : 0;
  core.flags = kPlaying;
  core.subject = subject;
  Extra& extra = _extra[slot];
  extra.id.clear();
  extra.target = nullptr;
  extra.givenDuration = float(duration);
  // Starts below 0 because SequenceMove fires callbacks with at > from; starting at 0 would miss a
  // callback placed at time 0.
  extra.seqPosition = -1;
  extra.seqLoop = 0;
  extra.lastAppendAt = 0;
  extra.fadeOut = true;
  if (target)
    SetTargetLife(slot, target, true);
  _active.push_back(slot);
  return Tween(slot, core.uid);
}

engine::Sequence TweenManager::CreateSequence() {
  const Tween tween = Create(TweenKind::Sequence, 0, nullptr, nullptr);
  _cores[tween._slot].ease = Ease::Linear;
  return engine::Sequence(tween._slot, tween._uid);
}

// Extra holds the liveness records and Core only raw copies of the pointers, so the per-frame
// TargetGone test reads Core alone. Each raw pointer is refreshed right after its owner changes,
// since the old record may be freed at that moment.
void TweenManager::SetTargetLife(uint32_t slot, const Object* target, bool asSubject) {
  Core& core = _cores[slot];
  Extra& extra = _extra[slot];
  extra.target = target;
  if (asSubject) {
    extra.subjectLife = target ? target->liveness() : nullptr;
    core.subjectLife = extra.subjectLife.get();
  }
  extra.targetLife = target ? target->liveness() : nullptr;
  core.targetLife = extra.targetLife.get();
}

// The uid test rejects a handle whose slot has passed to another tween. The kKilled test makes a
// killed tween inert at once, although its slot is released later.
Core* TweenManager::Find(const Tween& tween) {
  if (tween._uid == 0 || tween._slot >= _cores.size())
    return nullptr;
  Core& core = _cores[tween._slot];
  if (core.uid != tween._uid || (core.flags & kKilled))
    return nullptr;
  return &core;
}

// A null record means there is nothing to watch, so a tween without subject or target never counts
// as gone.
bool TweenManager::TargetGone(const Core& core) const {
  return (core.subjectLife && !core.subjectLife->alive) ||
         (core.targetLife && !core.targetLife->alive);
}

// Infinity for endless loops makes the completion test in GotoPosition false for every finite
// position.
double TweenManager::FullDuration(const Core& core) const {
  return core.loops < 0 ? std::numeric_limits<double>::infinity()
                        : core.duration * double(core.loops);
}

void TweenManager::FireSlot(uint32_t slot, std::function<void()> Extra::*member) {
  Core& core = _cores[slot];
  const uint32_t uid = core.uid;
  std::function<void()>& callback = _extra[slot].*member;
  if (!callback)
    return;
  // Moved out while it runs: the callback may replace itself or kill its tween.
  std::function<void()> running = std::move(callback);
  callback = nullptr;
  // A raised _firing stops Compact, so the slot cannot be released or reused under the running
  // callback. It is a counter because callbacks can nest.
  ++_firing;
  running();
  --_firing;
  // Puts the function back for later loops or frames, unless the callback installed a replacement,
  // which then wins.
  if (core.uid == uid && !callback)
    callback = std::move(running);
}

void TweenManager::FireStep(uint32_t slot, size_t step) {
  std::function<void()>& callback = _extra[slot].steps[step].callback;
  if (!callback)
    return;
  std::function<void()> running = std::move(callback);
  callback = nullptr;
  const uint32_t uid = _cores[slot].uid;
  ++_firing;
  running();
  --_firing;
  // The step is looked up again by index because the reference taken above may no longer be valid
  // after the callback.
  if (_cores[slot].uid == uid && step < _extra[slot].steps.size() &&
      !_extra[slot].steps[step].callback)
    _extra[slot].steps[step].callback = std::move(running);
}

// Marks the tween without freeing its slot, and does nothing the second time, so OnKill fires at
// most once. Children are marked as well, but their own OnKill does not run.
void TweenManager::MarkKilled(uint32_t slot, bool fireOnKill) {
  Core& core = _cores[slot];
  if (core.flags & kKilled)
    return;
  // Set before OnKill fires, so a Kill made inside that callback finds no live tween and returns.
  core.flags = uint16_t((core.flags | kKilled) & ~kPlaying);
  _dirty = true;
  if (core.kind == TweenKind::Sequence)
    for (const tween_detail::Step& step : _extra[slot].steps)
      if (step.slot != UINT32_MAX)
        MarkKilled(step.slot, false);
  if (fireOnKill && (core.callbacks & kOnKill))
    FireSlot(slot, &Extra::onKill);
}

void TweenManager::Compact() {
  // Releasing slots or moving entries now would break the index walks in Update and KillWhere, or
  // free a tween whose callback is running. _dirty stays set, so a later call does the work.
  if (_updating || _firing > 0 || !_dirty)
    return;
  _dirty = false;
  size_t kept = 0;
  for (size_t i = 0; i < _active.size(); ++i) {
    const uint32_t slot = _active[i];
    const Core& core = _cores[slot];
    if (core.flags & kKilled)
      Release(slot);
    else if (!(core.flags & kInSequence))
      _active[kept++] = slot;
  }
  _active.resize(kept);
}

void TweenManager::Update(double deltaTime, double unscaledDeltaTime) {
  _updating = true;
  const size_t count = _active.size();  // tweens made while walking start next frame
  for (size_t i = 0; i < count; ++i) {
    const uint32_t slot = _active[i];
    Core& core = _cores[slot];
    const bool quick = QuickReady(core);
    // Passes over paused, killed and nested tweens. A quick tween has already met these
    // conditions, so the test is skipped for it.
    if (!quick && (core.flags & (kKilled | kInSequence | kPlaying)) != kPlaying)
      continue;
    if (TargetGone(core)) {
      // Killed without OnKill, since a callback could still refer to the destroyed object.
      MarkKilled(slot, false);
      continue;
    }
    const double dt = (core.flags & kUnscaled) ? unscaledDeltaTime : deltaTime;
    // Both short paths return false without changing anything when they cannot take the move, so
    // Advance starts from the old position.
    if (quick ? !QuickStep(core, core.position + dt)
              : !QuickSequence(slot, core, core.position + dt, true))
      Advance(slot, dt);
  }
  _updating = false;
  Compact();
}

// A started sequence that stays inside its loop and has no OnUpdate: GotoPosition would only
// store the position and render, so that is all this does.
bool TweenManager::QuickSequence(uint32_t slot, Core& core, double position, bool fireCallbacks) {
  constexpr uint16_t kNeeded = kPlaying | kStarted | kDelayDone;
  if (core.kind != TweenKind::Sequence ||
      (core.flags & (kNeeded | kComplete | kKilled)) != kNeeded || (core.callbacks & kOnUpdate))
    return false;
  const double d = core.duration;
  const double inLoop = position - double(core.completedLoops) * d;
  if (!(inLoop >= 0 && inLoop < d - Tolerance(d)))
    return false;
  core.position = position;
  RenderSequence(slot, core.completedLoops, inLoop, fireCallbacks);
  return true;
}

// Handles what the short paths decline: delay, first start and loop ends. With a delay of 0.5,
// position 0.4 and dt 0.25, position reaches 0.65, the remaining 0.15 becomes dt, and the tween
// starts and moves to 0.15 in the same frame.
void TweenManager::Advance(uint32_t slot, double dt) {
  Core& core = _cores[slot];
  if (!(core.flags & kDelayDone)) {
    // Until the delay is over, position counts the delay's seconds.
    core.position += dt;
    if (core.position < core.delay - Tolerance(core.delay))
      return;
    dt = std::max(0.0, core.position - core.delay);
    // From here on position means play time, so the delay seconds must not stay in it.
    core.position = 0;
    core.flags |= kDelayDone;
  }
  if (!(core.flags & kStarted) && !Startup(slot))
    return;
  GotoPosition(slot, core.position + dt, true);
}

// Runs once per tween, since kStarted is not cleared by a restart or rewind. Returns false when
// OnStart killed the tween, and callers must then stop.
bool TweenManager::Startup(uint32_t slot) {
  Core& core = _cores[slot];
  core.flags |= kStarted | kDelayDone;
  if (core.kind == TweenKind::Sequence) {
    // Stable, so steps at the same time keep the order in which they were added, and callbacks
    // there run in that order.
    std::stable_sort(
        _extra[slot].steps.begin(), _extra[slot].steps.end(),
        [](const tween_detail::Step& a, const tween_detail::Step& b) { return a.at < b.at; });
  } else {
    tween_render::Capture(core, _extra[slot], _access[slot]);
    // The setter moves out only after Capture has used the accessor.
    core.sink = MoveSink(core.kind, _access[slot], _sinks[slot]);
    if (QuickKind(core.kind))
      core.flags |= kQuick;
    // Worked out after Capture, which receives core and may settle its final duration.
    core.inverseDuration = core.duration > 0 ? 1.0 / core.duration : 0;
  }
  if (core.callbacks & kOnStart)
    FireSlot(slot, &Extra::onStart);
  return !(core.flags & kKilled);
}

// The full move: finds the loop and the place in it, stores them, renders, then fires callbacks.
// With duration 2 and 3 loops, position 4.5 gives loop 2 and inLoop 0.5, and OnStepComplete fires
// twice when coming from loop 0. Position 6 completes the tween.
void TweenManager::GotoPosition(uint32_t slot, double position, bool fireCallbacks) {
  Core& core = _cores[slot];
  if (core.loops < 0 && core.duration <= 0) {
    Debug::LogWarning(
        "Tween: an infinite loop of a tween that takes no time never ends; "
        "it plays once");
    core.loops = 1;
  }
  const double full = FullDuration(core);
  position = std::max(0.0, position);
  const bool complete = core.duration <= 0 || position >= full - Tolerance(full);
  int loops = 0;
  int renderLoop = 0;
  double inLoop = 0;
  if (complete) {
    position = core.duration <= 0 ? 0 : full;
    loops = core.loops;
    // Completion shows the end of the last loop, not the start of one more. Two Yoyo loops
    // therefore render loop 1 at its end, which is the start value.
    renderLoop = core.loops - 1;
    inLoop = core.duration;
  } else {
    const double d = core.duration;
    // Most moves stay within the current loop: no division needed.
    inLoop = position - double(core.completedLoops) * d;
    if (inLoop >= 0 && inLoop < d - Tolerance(d)) {
      loops = core.completedLoops;
    } else {
      loops = int(std::floor((position + Tolerance(d)) / d));
      if (core.loops > 0)
        loops = std::min(loops, core.loops - 1);
      // The tolerance can round up into the next loop. With d = 1 and position 0.9999999995, loops
      // becomes 1 and the difference is slightly negative, so it is clamped to 0.
      inLoop = std::clamp(position - double(loops) * d, 0.0, d);
    }
    renderLoop = loops;
  }
  const int previousLoops = core.completedLoops;
  const bool wasComplete = core.flags & kComplete;
  // Stored before rendering and callbacks, so a callback that asks for Elapsed or CompletedLoops
  // sees the new state.
  core.position = position;
  core.completedLoops = loops;
  if (complete)
    core.flags |= kComplete;
  else
    core.flags &= uint16_t(~kComplete);

  Render(slot, renderLoop, inLoop, fireCallbacks);
  if (core.flags & kKilled)
    return;
  if (fireCallbacks) {
    if (core.callbacks & kOnUpdate) {
      FireSlot(slot, &Extra::onUpdate);
      if (core.flags & kKilled)
        return;
    }
    if (core.callbacks & kOnStepComplete) {
      // Fires once for each loop passed in this move. Going backward leaves loops below
      // previousLoops, so nothing fires.
      for (int i = previousLoops; i < loops; ++i) {
        FireSlot(slot, &Extra::onStepComplete);
        if (core.flags & kKilled)
          return;
      }
    }
    // wasComplete keeps a tween that already sat at its end from firing again.
    if (complete && !wasComplete) {
      if (core.callbacks & kCall) {
        FireSlot(slot, &Extra::call);
        if (core.flags & kKilled)
          return;
      }
      if (core.callbacks & kOnComplete) {
        FireSlot(slot, &Extra::onComplete);
        if (core.flags & kKilled)
          return;
      }
    }
  }
  // A nested tween stays alive at its end, because its Sequence may loop or move back and need it
  // again.
  if (complete && !wasComplete && !(core.flags & kInSequence))
    MarkKilled(slot, true);
}

void TweenManager::Render(uint32_t slot, int loop, double inLoop, bool fireCallbacks) {
  Core& core = _cores[slot];
  switch (core.kind) {
    case TweenKind::Sequence:
      RenderSequence(slot, loop, inLoop, fireCallbacks);
      return;
    case TweenKind::Interval:
      return;
    default:
      break;
  }
  // A tween without length has no progress to divide, so it shows its end value directly.
  float t = core.duration > 0 ? float(inLoop / core.duration) : 1.0f;
  if (core.loopType == LoopType::Yoyo && (loop & 1))
    t = 1.0f - t;
  tween_render::Apply(core, _extra[slot], _access[slot], loop, t);
}

// Brings the children to a place in a given loop by playing through every loop in between, so
// their callbacks and end values are not skipped. Going back to an earlier loop rewinds everything
// and plays forward from loop 0.
void TweenManager::RenderSequence(uint32_t slot, int loop, double inLoop, bool fireCallbacks) {
  Core& core = _cores[slot];
  Extra& extra = _extra[slot];
  const bool yoyo = core.loopType == LoopType::Yoyo;
  if (loop < extra.seqLoop) {
    Rewind(slot);
    extra.seqLoop = 0;
    extra.seqPosition = -1;
  }
  while (extra.seqLoop < loop) {
    const bool backwards = yoyo && (extra.seqLoop & 1);
    SequenceMove(slot, extra.seqPosition, backwards ? 0 : core.duration, fireCallbacks);
    if (core.flags & kKilled)
      return;
    ++extra.seqLoop;
    // A Yoyo pass begins where the last one ended, so only the other loop types rewind. Resetting
    // seqPosition to -1 lets callbacks at time 0 fire again in the new loop.
    if (!yoyo) {
      Rewind(slot);
      extra.seqPosition = -1;
    }
  }
  const bool backwards = yoyo && (loop & 1);
  // On a backward pass the time is mirrored: with duration 3 and inLoop 1 the children are moved
  // to 2.
  SequenceMove(slot, extra.seqPosition, backwards ? core.duration - inLoop : inLoop, fireCallbacks);
}

// Moves the playhead within one pass. Forward moves fire callbacks in (from, to] and backward
// moves those in [to, from), so a callback exactly at a Yoyo turning point fires once and not
// twice.
void TweenManager::SequenceMove(uint32_t slot, double from, double to, bool fireCallbacks) {
  const uint32_t uid = _cores[slot].uid;
  // Tested after each call that can run user code, since a callback may kill the whole Sequence.
  auto alive = [&] { return _cores[slot].uid == uid && !(_cores[slot].flags & kKilled); };
  std::vector<tween_detail::Step>& steps = _extra[slot].steps;
  const size_t count = steps.size();
  if (to >= from) {
    for (size_t i = 0; i < count; ++i) {
      const tween_detail::Step& step = steps[i];
      if (step.slot == UINT32_MAX) {
        if (step.at > from && step.at <= to && fireCallbacks) {
          FireStep(slot, i);
          if (!alive())
            return;
        }
        continue;
      }
      Core& child = _cores[step.slot];
      if (to < step.at || (child.flags & kKilled))
        continue;
      const double local = std::min(to - step.at, step.length);
      // Skips a child that already rests at this position, such as one that ended earlier. The two
      // flags are needed because an untouched child also has position 0 and still has to be
      // started when local is 0.
      if ((child.flags & kReached) && child.position == local && (child.flags & kStarted))
        continue;
      ChildGoto(step.slot, local, fireCallbacks);
      if (!alive())
        return;
    }
  } else {
    // Runs in reverse, so where two steps write the same property the earlier one writes last and
    // its value stays.
    for (size_t i = count; i-- > 0;) {
      const tween_detail::Step& step = steps[i];
      if (step.slot == UINT32_MAX) {
        if (step.at >= to && step.at < from && fireCallbacks) {
          FireStep(slot, i);
          if (!alive())
            return;
        }
        continue;
      }
      Core& child = _cores[step.slot];
      // A child the playhead has not reached in this loop has nothing to undo.
      if (!(child.flags & kReached) || (child.flags & kKilled))
        continue;
      const double local = std::clamp(to - step.at, 0.0, step.length);
      if (child.position == local)
        continue;
      ChildGoto(step.slot, local, fireCallbacks);
      if (!alive())
        return;
    }
  }
  _extra[slot].seqPosition = to;
}

// Starts a child only when the playhead first reaches it, so its start values include what earlier
// steps wrote. A child whose target is gone is killed alone, and the Sequence plays on.
void TweenManager::ChildGoto(uint32_t child, double local, bool fireCallbacks) {
  Core& core = _cores[child];
  if (TargetGone(core)) {
    MarkKilled(child, false);
    return;
  }
  core.flags |= kReached;
  if (!(core.flags & kStarted) && !Startup(child))
    return;
  if (!QuickGoto(core, local) && !QuickSequence(child, core, local, fireCallbacks))
    GotoPosition(child, local, fireCallbacks);
}

// Puts reached children back to their start values without firing callbacks, last step first, so
// the earliest step on a shared property decides the result. kStarted stays set, so the next loop
// reuses the captured start values.
void TweenManager::Rewind(uint32_t slot) {
  std::vector<tween_detail::Step>& steps = _extra[slot].steps;
  for (size_t i = steps.size(); i-- > 0;) {
    const uint32_t child = steps[i].slot;
    if (child == UINT32_MAX)
      continue;
    Core& core = _cores[child];
    if (!(core.flags & kReached) || (core.flags & kKilled))
      continue;
    if (core.kind == TweenKind::Sequence) {
      Rewind(child);
      _extra[child].seqLoop = 0;
      _extra[child].seqPosition = -1;
    } else if ((core.flags & kStarted) && core.kind != TweenKind::Interval && !TargetGone(core)) {
      tween_render::Apply(core, _extra[child], _access[child], 0, 0.0f);
    }
    core.position = 0;
    core.completedLoops = 0;
    core.flags &= uint16_t(~(kComplete | kReached));
  }
}

// -- Control. --

void TweenManager::Kill(const Tween& tween, bool complete) {
  Core* core = Find(tween);
  if (!core)
    return;
  if (core->flags & kInSequence) {
    Debug::LogWarning(
        "Tween: a tween inside a Sequence is driven by it; kill the Sequence instead");
    return;
  }
  // Endless tweens have no end to go to, so they are killed directly.
  if (complete && core->loops >= 0) {
    Complete(tween);
    // Completing normally kills the tween and runs OnKill already. The handle is looked up again
    // because core may now belong to a released slot.
    if (!Find(tween))
      return;
  }
  MarkKilled(tween._slot, true);
}

void TweenManager::Complete(const Tween& tween) {
  Core* core = Find(tween);
  if (!core || core->loops < 0)
    return;
  if (core->flags & kInSequence) {
    Debug::LogWarning("Tween: a tween inside a Sequence is driven by it; complete the Sequence");
    return;
  }
  const uint32_t slot = tween._slot;
  // A tween still in its delay is started first, so OnStart fires and start values exist before
  // the jump to the end. Startup also marks the delay as done.
  if (!(core->flags & kStarted) && !Startup(slot))
    return;
  GotoPosition(slot, FullDuration(*core), true);
  Compact();
}

void TweenManager::Restart(const Tween& tween, bool includeDelay) {
  Core* core = Find(tween);
  if (!core)
    return;
  if (core->flags & kInSequence) {
    Debug::LogWarning("Tween: a tween inside a Sequence is driven by it; restart the Sequence");
    return;
  }
  const uint32_t slot = tween._slot;
  // Only a started tween has captured values to return to. kStarted is kept, so OnStart does not
  // fire again and the start values are not read anew.
  if (core->flags & kStarted) {
    if (core->kind == TweenKind::Sequence) {
      Rewind(slot);
      _extra[slot].seqLoop = 0;
      _extra[slot].seqPosition = -1;
    } else if (core->kind != TweenKind::Interval) {
      tween_render::Apply(*core, _extra[slot], _access[slot], 0, 0.0f);
    }
  }
  core->position = 0;
  core->completedLoops = 0;
  core->flags &= uint16_t(~kComplete);
  if (includeDelay && core->delay > 0) {
    // Sends the next Advance back through the delay, counting from the position 0 set above.
    core->flags &= uint16_t(~kDelayDone);
  }
  core->flags |= kPlaying;
}

void TweenManager::Goto(const Tween& tween, double position, bool andPlay) {
  Core* core = Find(tween);
  if (!core)
    return;
  if (core->flags & kInSequence) {
    Debug::LogWarning("Tween: a tween inside a Sequence is driven by it; move the Sequence");
    return;
  }
  const uint32_t slot = tween._slot;
  if (!(core->flags & kStarted) && !Startup(slot))
    return;
  // Set before the move, so a Pause or Play made by one of its callbacks is not overwritten
  // afterwards.
  if (andPlay)
    core->flags |= kPlaying;
  else
    core->flags &= uint16_t(~kPlaying);
  GotoPosition(slot, position, true);
  Compact();
}

void TweenManager::SetPlaying(const Tween& tween, bool playing) {
  Core* core = Find(tween);
  if (!core)
    return;
  if (core->flags & kInSequence) {
    Debug::LogWarning(
        "Tween: a tween inside a Sequence is driven by it; pause or play the "
        "Sequence");
    return;
  }
  if (playing)
    core->flags |= kPlaying;
  else
    core->flags &= uint16_t(~kPlaying);
}

// -- Sequences. --

TweenManager::Core* TweenManager::OpenSequence(const Tween& sequence) {
  Core* core = Find(sequence);
  if (!core)
    return nullptr;
  if (core->kind != TweenKind::Sequence) {
    Debug::LogError("Sequence: this handle is not a Sequence");
    return nullptr;
  }
  if (core->flags & kStarted) {
    Debug::LogError(
        "Sequence: steps cannot be added once the Sequence has started; build it in "
        "the frame it is made");
    return nullptr;
  }
  return core;
}

bool TweenManager::AddStep(const Tween& sequence, double at, Tween tween, StepPlace place) {
  Core* seq = OpenSequence(sequence);
  if (!seq)
    return false;
  Core* child = Find(tween);
  if (!child) {
    Debug::LogError("Sequence: cannot add a dead tween");
    return false;
  }
  if ((child->flags & kInSequence) || tween._slot == sequence._slot) {
    Debug::LogError("Sequence: a tween can belong to one Sequence only");
    return false;
  }
  if (child->flags & kStarted) {
    Debug::LogError(
        "Sequence: a tween that has started cannot be added; add it in the frame it "
        "is made");
    return false;
  }
  // Walks up through the enclosing sequences. If A holds B, adding A to B finds A as B's parent
  // and is refused; a cycle would make the recursive kill and release run forever.
  for (uint32_t up = seq->parent; up != UINT32_MAX; up = _cores[up].parent) {
    if (up == tween._slot) {
      Debug::LogError("Sequence: a Sequence cannot contain itself");
      return false;
    }
  }
  if (child->flags & kSpeedBased) {
    Debug::LogWarning(
        "Sequence: speed-based tweens cannot be nested; its duration counts as "
        "seconds");
    // The step needs its length now, while a speed gives a length only once the start value is
    // known.
    child->flags &= uint16_t(~kSpeedBased);
  }
  if (child->loops < 0) {
    Debug::LogWarning("Sequence: infinite loops cannot be nested; the tween plays once");
    child->loops = 1;
  }
  Extra& extra = _extra[sequence._slot];
  double place_at = at;
  switch (place) {
    case StepPlace::Append:
      place_at = seq->duration;
      // Stored before the child's delay is added, so a following Join lines up with the place of
      // the append, not with the delayed start.
      extra.lastAppendAt = place_at;
      break;
    case StepPlace::Join:
      place_at = extra.lastAppendAt;
      break;
    case StepPlace::Insert:
      place_at = std::max(0.0, at);
      extra.lastAppendAt = place_at;
      break;
  }
  place_at += child->delay;
  child->delay = 0;
  child->position = 0;
  // Update passes over the child from this moment, even if it is still in the active list.
  child->flags |= kInSequence | kDelayDone;
  child->parent = sequence._slot;
  // Covers all loops and is copied into the step, so later changes to the child's loops do not
  // alter the step's length.
  const double length = FullDuration(*child);
  extra.steps.push_back({place_at, length, tween._slot, nullptr});
  seq->duration = std::max(seq->duration, place_at + length);
  _dirty = true;  // Compact drops it from the top-level list
  return true;
}

void TweenManager::AddCallbackStep(const Tween& sequence, double at, std::function<void()> callback,
                                   bool append) {
  Core* seq = OpenSequence(sequence);
  if (!seq)
    return;
  const double place_at = append ? seq->duration : std::max(0.0, at);
  // UINT32_MAX in place of a slot marks a callback step. lastAppendAt is left alone, so a later
  // Join still lines up with the last tween.
  _extra[sequence._slot].steps.push_back({place_at, 0, UINT32_MAX, std::move(callback)});
  seq->duration = std::max(seq->duration, place_at);
}

// An appended interval only lengthens the Sequence, and the next Append starts after the gap. A
// prepended one shifts every step: steps at 0 and 1 with 0.5 in front move to 0.5 and 1.5.
void TweenManager::AddInterval(const Tween& sequence, double seconds, bool prepend) {
  Core* seq = OpenSequence(sequence);
  // The negated test refuses NaN as well as zero and negative lengths.
  if (!seq || !(seconds > 0))
    return;
  seq->duration += seconds;
  if (!prepend)
    return;
  Extra& extra = _extra[sequence._slot];
  extra.lastAppendAt += seconds;
  for (tween_detail::Step& step : extra.steps)
    step.at += seconds;
}

// -- Filtered operations. --

int TweenManager::KillWhere(const Object* target, const std::string* id, bool complete) {
  int count = 0;
  const size_t n = _active.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t slot = _active[i];
    Core& core = _cores[slot];
    if (core.flags & (kKilled | kInSequence))
      continue;
    if (target && _extra[slot].target != target)
      continue;
    if (id && _extra[slot].id != *id)
      continue;
    ++count;
    const Tween handle(slot, core.uid);
    // With a destroyed target the jump to the end is skipped, because it would write to that
    // object.
    if (complete && core.loops >= 0 && !TargetGone(core)) {
      ++_firing;  // keep slots in place while this walk runs
      Complete(handle);
      --_firing;
    }
    // Does nothing if completing has already killed the tween.
    MarkKilled(slot, true);
  }
  Compact();
  return count;
}

int TweenManager::CompleteWhere(const Object* target) {
  int count = 0;
  const size_t n = _active.size();
  for (size_t i = 0; i < n; ++i) {
    const uint32_t slot = _active[i];
    Core& core = _cores[slot];
    // Endless tweens cannot complete, so they are neither touched nor counted.
    if ((core.flags & (kKilled | kInSequence)) || core.loops < 0)
      continue;
    if (target && _extra[slot].target != target)
      continue;
    ++count;
    ++_firing;
    Complete(Tween(slot, core.uid));
    --_firing;
  }
  Compact();
  return count;
}

// Counts paused tweens too. The TargetGone test matters because targets are compared by address,
// and a new object may sit at the address of a destroyed one.
bool TweenManager::IsTweening(const Object* target) const {
  for (const uint32_t slot : _active) {
    const Core& core = _cores[slot];
    if (!(core.flags & (kKilled | kInSequence)) && _extra[slot].target == target &&
        !TargetGone(core))
      return true;
  }
  return false;
}

// Includes tweens that are still waiting out their delay, since kPlaying is set from creation.
int TweenManager::TotalPlaying() const {
  int count = 0;
  for (const uint32_t slot : _active) {
    const Core& core = _cores[slot];
    if ((core.flags & (kKilled | kInSequence | kPlaying)) == kPlaying)
      ++count;
  }
  return count;
}

int TweenManager::TotalActive() const {
  int count = 0;
  for (const uint32_t slot : _active)
    if (!(_cores[slot].flags & (kKilled | kInSequence)))
      ++count;
  return count;
}

// Kills without OnKill, so no user code can add to the active list during the walk. Called from a
// callback, it leaves the release of the slots to a later Compact.
void TweenManager::Clear() {
  for (const uint32_t slot : _active)
    MarkKilled(slot, false);
  Compact();
}

}  // namespace engine
