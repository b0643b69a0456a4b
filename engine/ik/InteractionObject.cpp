/*
 * Answers lookups on an authored interaction timeline and sends its events' messages.
 * InteractionSystem reads the length, target and curves while a run advances, and calls Trigger
 * with an event's index when that event falls due. No progress is stored here, so runs on several
 * effectors can share one object.
 */
#include "engine/ik/InteractionObject.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/ik/MethodRegistry.h"
#include "engine/log/Debug.h"

SC_REGISTER_COMPONENT(engine::InteractionObject);

namespace engine {

void InteractionObject::WeightCurve::Fields(FieldVisitor& f) {
  f("type", type);
  f("curve", curve);
}

void InteractionObject::Message::Fields(FieldVisitor& f) {
  f("function", function);
  f("recipient", recipient);
}

void InteractionObject::InteractionEvent::Fields(FieldVisitor& f) {
  f("time", time);
  f("pause", pause);
  f("messages", messages);
}

void InteractionObject::InteractionTarget::Fields(FieldVisitor& f) {
  f("effector", effector);
  f("target", target);
}

void InteractionObject::Fields(FieldVisitor& f) {
  f("weightCurves", weightCurves);
  f("events", events);
  f("targets", targets);
}

// Starts from 0, so negative times cannot make the length negative. Curves ending at 1.2 s with an
// event at 1.5 s give 1.5.
float InteractionObject::length() const {
  float length = 0;
  for (const WeightCurve& curve : weightCurves)
    length = std::max(length, curve.curve.duration());
  for (const InteractionEvent& event : events)
    length = std::max(length, event.time);
  return length;
}

Transform& InteractionObject::GetTarget(FullBodyBipedEffector effector) const {
  for (const InteractionTarget& target : targets)
    if (target.effector == effector && target.target)
      return *target.target;
  return transform();
}

// The pointer leads into `weightCurves` and goes stale when that vector is changed.
const IKCurve* InteractionObject::GetCurve(WeightCurveType type) const {
  for (const WeightCurve& curve : weightCurves)
    if (curve.type == type)
      return &curve.curve;
  return nullptr;
}

void InteractionObject::Trigger(size_t index) {
  const Ref<InteractionObject> self(this);
  // By index: a handler may change or destroy this object while its messages run.
  for (size_t m = 0; self && index < events.size() && m < events[index].messages.size(); ++m) {
    // Copied, since the called method may change `events` while the function name is still needed
    // for the error.
    const Message message = events[index].messages[m];
    GameObject* recipient = message.recipient ? message.recipient.get() : &gameObject();
    const float time = events[index].time;
    if (MethodRegistry::Invoke(*recipient, message.function) > 0)
      continue;
    // The log line needs name(), so it is skipped once this object is gone.
    if (!self)
      return;
    Debug::LogError(fmt::format(
        "InteractionObject '{}': event {} at {} s: '{}' has no method '{}' (register it with "
        "SC_REGISTER_METHOD)",
        name(), index, time, recipient->name(), message.function));
  }
}

}  // namespace engine
