#pragma once
// IKEffector: one goal of the full-body solver: where a bone should go and how strongly.
//
// Rules:
// - positionWeight and rotationWeight are read clamped to [0, 1] and multiplied by the solver's
//   IKPositionWeight; 0 leaves the animated pose, 1 reaches the goal, values between blend.
// - With `target` set (and alive) position and rotation are read from it before every solve;
//   otherwise the raw position and rotation are used. Binding the rig puts them at the bone.
// - Rotation weights act on the body, hands and feet; shoulders and thighs only move.
// - `bone` is set when the rig is bound (FullBodyBipedIK::SetReferences); null means unused.
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

struct IKEffector {
  Ref<Transform> target;
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  float positionWeight = 0;
  float rotationWeight = 0;
  Ref<Transform> bone;

  // Authored: the weights and the target.
  void Fields(FieldVisitor& f);
};

}  // namespace engine
