/*
 * Binds a biped's bones to effectors and moves the bones towards them. SetToReferences must run
 * first: it fills `_limbs` and the effectors' bones. Update then lets OnPreUpdate handlers write
 * weights and goals, and Solve applies them from the pelvis outwards, so each step reads positions
 * already carried by the parents. The solver keeps no pose of its own; its caller has to restore
 * the animated pose between solves, or partial weights would add up frame after frame.
 */
#include "engine/ik/IKSolverFullBodyBiped.h"

#include <string>

#include "engine/ik/TwoBoneIK.h"
#include "engine/log/Debug.h"

namespace engine {
namespace {

// Both factors are clamped before the product: 1.5 with master 0.5 gives 0.5, not 0.75.
float Weight(float effectorWeight, float master) {
  return Mathf::Clamp01(effectorWeight) * Mathf::Clamp01(master);
}

Vector3 LerpVector(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * t;
}

// The bones must be distinct and in descending order; others may lie between them because only
// ancestry is tested.
bool IsChain(Transform* upper, Transform* middle, Transform* end) {
  return upper != middle && middle != end && upper != end && middle->IsChildOf(*upper) &&
         end->IsChildOf(*middle);
}

}  // namespace

IKEffector& IKSolverFullBodyBiped::GetEffector(FullBodyBipedEffector effector) {
  switch (effector) {
    case FullBodyBipedEffector::Body:
      return bodyEffector;
    case FullBodyBipedEffector::LeftShoulder:
      return leftShoulderEffector;
    case FullBodyBipedEffector::RightShoulder:
      return rightShoulderEffector;
    case FullBodyBipedEffector::LeftThigh:
      return leftThighEffector;
    case FullBodyBipedEffector::RightThigh:
      return rightThighEffector;
    case FullBodyBipedEffector::LeftHand:
      return leftHandEffector;
    case FullBodyBipedEffector::RightHand:
      return rightHandEffector;
    case FullBodyBipedEffector::LeftFoot:
      return leftFootEffector;
    case FullBodyBipedEffector::RightFoot:
      return rightFootEffector;
  }
  return bodyEffector;
}

const IKEffector& IKSolverFullBodyBiped::GetEffector(FullBodyBipedEffector effector) const {
  // The cast lets both overloads share one switch; the lookup itself changes nothing.
  return const_cast<IKSolverFullBodyBiped*>(this)->GetEffector(effector);
}

void IKSolverFullBodyBiped::SetToReferences(const BipedReferences& references, Transform& owner) {
  using E = FullBodyBipedEffector;
  struct LimbBones {
    Ref<Transform> upper, middle, end;
    E rootEffector, endEffector;
    bool isLeg;
    const char* name;
  };
  const LimbBones limbs[4] = {
      {references.leftUpperArm, references.leftForearm, references.leftHand, E::LeftShoulder,
       E::LeftHand, false, "left arm (leftUpperArm, leftForearm, leftHand)"},
      {references.rightUpperArm, references.rightForearm, references.rightHand, E::RightShoulder,
       E::RightHand, false, "right arm (rightUpperArm, rightForearm, rightHand)"},
      {references.leftThigh, references.leftCalf, references.leftFoot, E::LeftThigh, E::LeftFoot,
       true, "left leg (leftThigh, leftCalf, leftFoot)"},
      {references.rightThigh, references.rightCalf, references.rightFoot, E::RightThigh,
       E::RightFoot, true, "right leg (rightThigh, rightCalf, rightFoot)"},
  };
  _root = references.root ? references.root : Ref<Transform>(owner);
  bodyEffector.bone = references.pelvis;
  for (size_t i = 0; i < 4; ++i) {
    const LimbBones& bones = limbs[i];
    Limb limb{nullptr, nullptr, nullptr, bones.rootEffector, bones.endEffector, bones.isLeg};
    // The root effector is bound even when the limb is incomplete, so a lone upper arm can still
    // be pulled. The end effector gets its bone only from a complete chain, and clearing it first
    // drops one left by an earlier bind.
    GetEffector(bones.rootEffector).bone = bones.upper;
    GetEffector(bones.endEffector).bone = nullptr;
    // A limb with a missing bone is skipped without a message; only three set bones that form no
    // chain are logged.
    if (bones.upper && bones.middle && bones.end) {
      if (IsChain(bones.upper, bones.middle, bones.end)) {
        limb.upper = bones.upper;
        limb.middle = bones.middle;
        limb.end = bones.end;
        GetEffector(bones.endEffector).bone = bones.end;
      } else {
        Debug::LogError("FullBodyBipedIK on '" + owner.name() + "': the " + bones.name +
                        " is not a chain of descendants; that limb is left alone");
      }
    }
    _limbs[i] = limb;
  }
  // Runs after the bones are assigned, so that raising a weight starts from the bone's own pose.
  // Effectors without a bone keep their old values.
  for (int e = 0; e < kFullBodyBipedEffectorCount; ++e) {
    IKEffector& effector = GetEffector(FullBodyBipedEffector(e));
    if (Transform* bone = effector.bone.get()) {
      effector.position = bone->position();
      effector.rotation = bone->rotation();
    }
  }
  _initiated = true;
}

void IKSolverFullBodyBiped::Update() {
  OnPreUpdate.Invoke();
  if (_initiated && IKPositionWeight > 0)
    Solve();
  OnPostUpdate.Invoke();
}

void IKSolverFullBodyBiped::Solve() {
  // Targets are copied after OnPreUpdate, so a live `target` replaces any position and rotation
  // its handlers wrote, whatever the weight.
  for (int e = 0; e < kFullBodyBipedEffectorCount; ++e) {
    IKEffector& effector = GetEffector(FullBodyBipedEffector(e));
    if (Transform* target = effector.target.get()) {
      effector.position = target->position();
      effector.rotation = target->rotation();
    }
  }
  const float master = IKPositionWeight;
  if (Transform* pelvis = bodyEffector.bone.get()) {
    const float move = Weight(bodyEffector.positionWeight, master);
    if (move > 0)
      pelvis->SetPosition(LerpVector(pelvis->position(), bodyEffector.position, move));
    const float turn = Weight(bodyEffector.rotationWeight, master);
    if (turn > 0)
      pelvis->SetRotation(Quat::Slerp(pelvis->rotation(), bodyEffector.rotation, turn));
  }
  // The limb roots all move before the first limb is solved. Their positions are read after the
  // pelvis step, so the blend starts from where the body carried them.
  for (const Limb& limb : _limbs) {
    const IKEffector& rootEffector = GetEffector(limb.rootEffector);
    Transform* rootBone = rootEffector.bone.get();
    const float pull = Weight(rootEffector.positionWeight, master);
    if (rootBone && pull > 0)
      rootBone->SetPosition(LerpVector(rootBone->position(), rootEffector.position, pull));
  }
  for (const Limb& limb : _limbs)
    SolveLimb(limb, master);
}

void IKSolverFullBodyBiped::SolveLimb(const Limb& limb, float master) {
  Transform* upper = limb.upper.get();
  Transform* middle = limb.middle.get();
  Transform* end = limb.end.get();
  if (!upper || !middle || !end)
    return;
  const IKEffector& effector = GetEffector(limb.endEffector);
  const float reach = Weight(effector.positionWeight, master);
  if (reach > 0) {
    // `end` is read after the body and root steps, so a partial reach starts from the carried
    // position: with 0.25, an end at x = 2 and an effector at x = 4 give a goal at x = 2.5.
    const Vector3 goal = LerpVector(end->position(), effector.position, reach);
    TwoBoneIK::Solve(*upper, *middle, *end, goal, FallbackBend(limb));
  }
  const float turn = Weight(effector.rotationWeight, master);
  // Comes last because turning the bones above also turns the end bone; the slerp starts from the
  // rotation the limb solve left.
  if (turn > 0)
    end->SetRotation(Quat::Slerp(end->rotation(), effector.rotation, turn));
}

// Straight limbs bend as a body does: elbows backwards, knees forwards.
Vector3 IKSolverFullBodyBiped::FallbackBend(const Limb& limb) const {
  // Binding fills `_root`, so world +Z serves only when that transform is gone.
  const Vector3 forward = _root ? _root->forward() : Vector3(0, 0, 1);
  return limb.isLeg ? forward : -forward;
}

void IKSolverFullBodyBiped::Fields(FieldVisitor& f) {
  f("IKPositionWeight", IKPositionWeight);
  f("bodyEffector", bodyEffector);
  f("leftShoulderEffector", leftShoulderEffector);
  f("rightShoulderEffector", rightShoulderEffector);
  f("leftThighEffector", leftThighEffector);
  f("rightThighEffector", rightThighEffector);
  f("leftHandEffector", leftHandEffector);
  f("rightHandEffector", rightHandEffector);
  f("leftFootEffector", leftFootEffector);
  f("rightFootEffector", rightFootEffector);
}

}  // namespace engine
