#pragma once
// InteractionSystem: runs a character's interactions: sends effectors of its FullBodyBipedIK to
// InteractionObjects and plays their timelines (weights, pause points, authored events).
//
// Timeline, per effector in interaction, once per frame before the IK solves (the solver's
// OnPreUpdate; in the system's own LateUpdate while the IK component is off):
//   1. unless paused, the time moves on by Time.deltaTime x speed;
//   2. every event not yet fired whose time has come fires, in time order (authored order for
//      equal times): a pause event first stops the time at its own time (OnInteractionPause),
//      later events then wait for the resume; then its messages are sent;
//   3. the effector goes to the object's target for it, its weights follow the object's curves
//      at the current time (a property without a curve is left alone);
//   4. at the end of the timeline (not paused) the interaction stops.
//
// Rules:
// - StartInteraction refuses (false) an effector that is already in an interaction unless
//   `interrupt`; an interrupted interaction stops (OnInteractionStop) before the new one starts.
//   Events fire once per start; restarting re-arms them.
// - Stopping (end of timeline, StopInteraction, StopAll, interrupt, object destroyed) sets the
//   weights the object's curves drove back to 0 and raises OnInteractionStop; a destroyed object
//   is reported as null.
// - Handlers may start, pause, resume or stop interactions, even their own: the rest of the
//   current event's messages still go out, the old run's later events do not.
// - Disabling the system (or deactivating its object) freezes its interactions where they are.
// - An effector whose own `target` is set goes there, whatever the interaction writes.
// - Starting needs the system active and enabled and a FullBodyBipedIK (`_fullBody`, else the
//   one on this object); those refusals are logged (a busy effector's is not: it is normal use).
#include <array>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/ik/FullBodyBipedEffector.h"

namespace engine {

class FullBodyBipedIK;
class InteractionObject;

class InteractionSystem final : public MonoBehaviour {
 public:
  using Callback = OwnedEvent<InteractionSystem, FullBodyBipedEffector, InteractionObject*>;

  float speed = 1;

  Callback OnInteractionStart;
  Callback OnInteractionPause;
  Callback OnInteractionResume;
  Callback OnInteractionStop;

  bool StartInteraction(FullBodyBipedEffector effector, InteractionObject& object, bool interrupt);
  bool StartInteraction(FullBodyBipedEffector effector, InteractionObject* object, bool interrupt);
  // Each returns false when the effector was not in a state it changes.
  bool PauseInteraction(FullBodyBipedEffector effector);
  bool ResumeInteraction(FullBodyBipedEffector effector);
  bool StopInteraction(FullBodyBipedEffector effector);
  void PauseAll();
  void ResumeAll();
  void StopAll();

  bool IsInInteraction(FullBodyBipedEffector effector) const;
  bool IsPaused(FullBodyBipedEffector effector) const;
  bool IsPaused() const;  // any effector
  InteractionObject* GetInteractionObject(FullBodyBipedEffector effector) const;
  // Seconds into the effector's timeline; 0 when not in an interaction.
  float GetTime(FullBodyBipedEffector effector) const;

  FullBodyBipedIK* fullBody() const;

  void Fields(FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Run {
    Ref<InteractionObject> object;
    bool active = false;
    bool paused = false;
    double time = 0;
    std::vector<size_t> order;  // event indexes by time
    std::vector<bool> fired;    // by event index
    uint64_t id = 0;            // changes with every start and stop
  };

  void Tick();
  void Advance(FullBodyBipedEffector effector, double delta);
  void FireDueEvents(FullBodyBipedEffector effector, uint64_t id);
  void ApplyWeights(FullBodyBipedEffector effector);
  void End(FullBodyBipedEffector effector);
  FullBodyBipedIK* FindFullBody();
  Run& RunOf(FullBodyBipedEffector effector) { return _runs[size_t(effector)]; }
  const Run& RunOf(FullBodyBipedEffector effector) const { return _runs[size_t(effector)]; }

  Ref<FullBodyBipedIK> _fullBody;
  std::array<Run, kFullBodyBipedEffectorCount> _runs{};
  uint64_t _nextId = 1;
  int64_t _lastTickFrame = -1;
  Subscription _preUpdate;
};

}  // namespace engine
