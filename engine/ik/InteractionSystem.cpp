/*
 * Plays interaction timelines, one run at a time per effector, and turns them into effector goals
 * and weights. Tick normally runs from the solver's OnPreUpdate, so the solve that follows uses
 * what it writes; LateUpdate ticks instead when there is no enabled IK. For an active run, Advance
 * moves the time, fires due events, applies the curves and ends the run once its length is
 * reached. Handlers may stop or restart a run on the way, so a run carries an id that changes on
 * start and end.
 */
#include "engine/ik/InteractionSystem.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/InteractionObject.h"
#include "engine/log/Debug.h"
#include "engine/time/Time.h"

SC_REGISTER_COMPONENT(engine::InteractionSystem);

namespace engine {
namespace {

// Frame times are summed; this keeps an event at 0.5 s on frame 30 of a 1/60 s clock.
constexpr double kTimeTolerance = 1e-6;

std::string Named(FullBodyBipedEffector effector) {
  return std::string(ToString(effector));
}

}  // namespace

void InteractionSystem::Fields(FieldVisitor& f) {
  f("speed", speed);
  f("_fullBody", _fullBody);
}

FullBodyBipedIK* InteractionSystem::fullBody() const {
  return _fullBody ? _fullBody.get() : GetComponent<FullBodyBipedIK>();
}

FullBodyBipedIK* InteractionSystem::FindFullBody() {
  FullBodyBipedIK* ik = fullBody();
  // Subscribes once, and not while disabled, as OnDisable has dropped the connection. LateUpdate
  // and StartInteraction call this again, which picks up an IK component added later.
  if (ik && !_preUpdate.connected() && isActiveAndEnabled())
    _preUpdate = ik->solver.OnPreUpdate.Add([this] { Tick(); });
  return ik;
}

void InteractionSystem::OnEnable() {
  FindFullBody();
}

void InteractionSystem::OnDisable() {
  _preUpdate.Remove();
}

void InteractionSystem::LateUpdate() {
  FullBodyBipedIK* ik = FindFullBody();
  // An enabled IK ticks through its solver; the frame check in Tick keeps runs from advancing
  // twice when both paths are taken in one frame.
  if (!ik || !ik->isActiveAndEnabled())
    Tick();
}

bool InteractionSystem::StartInteraction(FullBodyBipedEffector effector, InteractionObject& object,
                                         bool interrupt) {
  return StartInteraction(effector, &object, interrupt);
}

bool InteractionSystem::StartInteraction(FullBodyBipedEffector effector, InteractionObject* object,
                                         bool interrupt) {
  if (!object) {
    Debug::LogError("InteractionSystem on '" + name() + "': StartInteraction(" + Named(effector) +
                    ") needs an interaction object");
    return false;
  }
  if (!isActiveAndEnabled()) {
    Debug::LogWarning("InteractionSystem on '" + name() + "': cannot start " + Named(effector) +
                      " on '" + object->name() + "' while disabled; enable the system first");
    return false;
  }
  if (!FindFullBody()) {
    Debug::LogError("InteractionSystem on '" + name() +
                    "': no FullBodyBipedIK to drive; add one or set _fullBody");
    return false;
  }
  if (RunOf(effector).active) {
    if (!interrupt)
      return false;
    End(effector);
  }
  Run& run = RunOf(effector);
  run.object = object;
  run.active = true;
  run.paused = false;
  run.time = 0;
  run.order.resize(object->events.size());
  std::iota(run.order.begin(), run.order.end(), size_t(0));
  // Sorts indices and leaves the authored list alone; equal times keep their authored order. Times
  // 0.8, 0.2, 0.2 give the order 1, 2, 0.
  std::stable_sort(run.order.begin(), run.order.end(), [object](size_t a, size_t b) {
    return object->events[a].time < object->events[b].time;
  });
  run.fired.assign(object->events.size(), false);
  run.id = _nextId++;
  OnInteractionStart.Invoke(effector, object);
  return true;
}

bool InteractionSystem::PauseInteraction(FullBodyBipedEffector effector) {
  Run& run = RunOf(effector);
  if (!run.active || run.paused)
    return false;
  run.paused = true;
  OnInteractionPause.Invoke(effector, run.object.get());
  return true;
}

bool InteractionSystem::ResumeInteraction(FullBodyBipedEffector effector) {
  Run& run = RunOf(effector);
  if (!run.active || !run.paused)
    return false;
  run.paused = false;
  OnInteractionResume.Invoke(effector, run.object.get());
  return true;
}

bool InteractionSystem::StopInteraction(FullBodyBipedEffector effector) {
  if (!RunOf(effector).active)
    return false;
  End(effector);
  return true;
}

void InteractionSystem::PauseAll() {
  for (int e = 0; e < kFullBodyBipedEffectorCount; ++e)
    PauseInteraction(FullBodyBipedEffector(e));
}

void InteractionSystem::ResumeAll() {
  for (int e = 0; e < kFullBodyBipedEffectorCount; ++e)
    ResumeInteraction(FullBodyBipedEffector(e));
}

void InteractionSystem::StopAll() {
  for (int e = 0; e < kFullBodyBipedEffectorCount; ++e)
    StopInteraction(FullBodyBipedEffector(e));
}

bool InteractionSystem::IsInInteraction(FullBodyBipedEffector effector) const {
  return RunOf(effector).active;
}

bool InteractionSystem::IsPaused(FullBodyBipedEffector effector) const {
  return RunOf(effector).active && RunOf(effector).paused;
}

bool InteractionSystem::IsPaused() const {
  return std::any_of(_runs.begin(), _runs.end(),
                     [](const Run& run) { return run.active && run.paused; });
}

InteractionObject* InteractionSystem::GetInteractionObject(FullBodyBipedEffector effector) const {
  // Can be null for an active run too, when its object was destroyed and the next tick has not yet
  // ended the run.
  return RunOf(effector).active ? RunOf(effector).object.get() : nullptr;
}

float InteractionSystem::GetTime(FullBodyBipedEffector effector) const {
  return RunOf(effector).active ? float(RunOf(effector).time) : 0.0f;
}

void InteractionSystem::Tick() {
  const int64_t frame = Time::frameCount();
  if (frame == _lastTickFrame)
    return;
  _lastTickFrame = frame;
  const TimeState* time = Time::state();
  const double delta = (time ? time->deltaTime : 0.0) * double(speed);
  for (int e = 0; e < kFullBodyBipedEffectorCount; ++e)
    if (RunOf(FullBodyBipedEffector(e)).active)
      Advance(FullBodyBipedEffector(e), delta);
}

void InteractionSystem::Advance(FullBodyBipedEffector effector, double delta) {
  Run& run = RunOf(effector);
  if (!run.object) {
    End(effector);
    return;
  }
  // Pausing stops only the time; weights and goal are still applied below, so a paused hand keeps
  // following a moving target.
  if (!run.paused)
    run.time += delta;
  const uint64_t id = run.id;
  FireDueEvents(effector, id);
  InteractionObject* object = run.object.get();
  // A changed id means a handler ended or replaced this run; the steps below must not touch the
  // new one.
  if (run.id != id)
    return;
  if (!object) {
    End(effector);
    return;
  }
  ApplyWeights(effector);
  // End clears the curve-driven weights in this same tick, so a curve's last value is not held
  // after the run. A pause on the final event keeps the run alive until it is resumed.
  if (!run.paused && run.time >= double(object->length()) - kTimeTolerance)
    End(effector);
}

void InteractionSystem::FireDueEvents(FullBodyBipedEffector effector, uint64_t id) {
  Run& run = RunOf(effector);
  for (size_t k = 0; k < run.order.size(); ++k) {
    InteractionObject* object = run.object.get();
    if (run.id != id || run.paused || !object)
      return;
    const size_t index = run.order[k];
    if (run.fired[index] || index >= object->events.size())
      continue;
    const InteractionObject::InteractionEvent& event = object->events[index];
    // Events are visited in time order, so the first one not yet due ends the search. At 0.4999995
    // s an event at 0.5 s already counts as due.
    if (double(event.time) > run.time + kTimeTolerance)
      return;
    // Marked before any handler runs. After a pause the time still equals this event's time, so
    // without the mark it would fire again on resume.
    run.fired[index] = true;
    const bool pause = event.pause;
    if (pause) {
      // Winds back the overshoot: an event at 0.5 s reached at 0.512 s holds the weights of 0.5 s.
      run.time = event.time;
      run.paused = true;
      OnInteractionPause.Invoke(effector, object);
      if (run.id != id || !run.object)
        return;
    }
    object->Trigger(index);
    if (pause)
      return;  // later events wait for the resume
  }
}

void InteractionSystem::ApplyWeights(FullBodyBipedEffector effector) {
  const Run& run = RunOf(effector);
  InteractionObject* object = run.object.get();
  FullBodyBipedIK* ik = fullBody();
  if (!object || !ik)
    return;
  IKEffector& target = ik->solver.GetEffector(effector);
  const Transform& goal = object->GetTarget(effector);
  // Written on every tick to follow a moving goal; if the effector has its own live `target`,
  // Solve replaces these values.
  target.position = goal.position();
  target.rotation = goal.rotation();
  const float time = float(run.time);
  // Without a curve of this type the weight stays as the caller set it.
  if (const IKCurve* curve = object->GetCurve(InteractionObject::WeightCurveType::PositionWeight))
    target.positionWeight = curve->Evaluate(time);
  if (const IKCurve* curve = object->GetCurve(InteractionObject::WeightCurveType::RotationWeight))
    target.rotationWeight = curve->Evaluate(time);
}

void InteractionSystem::End(FullBodyBipedEffector effector) {
  Run& run = RunOf(effector);
  if (!run.active)
    return;
  InteractionObject* object = run.object.get();
  if (FullBodyBipedIK* ik = fullBody()) {
    IKEffector& target = ik->solver.GetEffector(effector);
    using Type = InteractionObject::WeightCurveType;
    // Clears only weights that a curve drove; with the object gone this cannot be known, so both
    // go to 0.
    if (!object || object->GetCurve(Type::PositionWeight))
      target.positionWeight = 0;
    if (!object || object->GetCurve(Type::RotationWeight))
      target.rotationWeight = 0;
  }
  // The run is cleared and given a new id before the handlers are called, so they can start
  // another on this effector and Advance notices the change.
  run.active = false;
  run.paused = false;
  run.time = 0;
  run.object = nullptr;
  run.id = _nextId++;
  OnInteractionStop.Invoke(effector, object);
}

}  // namespace engine
