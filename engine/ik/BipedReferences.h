#pragma once
// BipedReferences: the bones a full-body biped IK rig drives, set in the template (or by code).
//
// Rules:
// - A limb (upper arm -> forearm -> hand, thigh -> calf -> foot) works when its three bones are
//   set and each is a descendant of the one before (twist bones between them are fine).
// - `pelvis` carries the body effector; `root` is the character (its forward picks the bend of a
//   straight limb); a missing root means the IK component's own transform.
// - Missing bones only switch their effectors off: a rig without legs is a valid rig.
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

struct BipedReferences {
  Ref<Transform> root;
  Ref<Transform> pelvis;
  Ref<Transform> leftThigh;
  Ref<Transform> leftCalf;
  Ref<Transform> leftFoot;
  Ref<Transform> rightThigh;
  Ref<Transform> rightCalf;
  Ref<Transform> rightFoot;
  Ref<Transform> leftUpperArm;
  Ref<Transform> leftForearm;
  Ref<Transform> leftHand;
  Ref<Transform> rightUpperArm;
  Ref<Transform> rightForearm;
  Ref<Transform> rightHand;

  // True when no bone is set.
  bool IsEmpty() const;
  void Fields(FieldVisitor& f);
};

}  // namespace engine
