#pragma once
// StateMachineBehaviour: a script attached to an animator state; the animator calls its hooks.
//
// Rules:
// - Each Animator makes its own instances from the controller (one per behaviour entry of each
//   state), by registered type name (StateBehaviourRegistry), with the authored fields read in.
// - OnStateEnter runs in the evaluation that enters the state (the start of a crossfade into it),
//   OnStateExit in the one that leaves it (the end of a crossfade out of it), OnStateUpdate in
//   every other evaluation while the state plays. A disabled animator calls nothing.
// - Authored fields: give the type a `template <class V> void Fields(V& v)` (JsonUtility's
//   form); a type without one takes no fields.
#include "engine/animation/AnimatorStateInfo.h"

namespace engine {

class Animator;

class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;

  virtual void OnStateEnter(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
  virtual void OnStateUpdate(Animator& animator, const AnimatorStateInfo& stateInfo,
                             int layerIndex);
  virtual void OnStateExit(Animator& animator, const AnimatorStateInfo& stateInfo, int layerIndex);
};

}  // namespace engine
