/*
 * Runs the solver in each LateUpdate without letting its results feed into the next solve. Each
 * frame puts back the previous animated pose, records the current one, solves, then records the
 * result; binding fills the list of bones that these steps share.
 */
#include "engine/ik/FullBodyBipedIK.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(engine::FullBodyBipedIK);

namespace engine {

void FullBodyBipedIK::SetReferences(const BipedReferences& bones) {
  references = bones;
  Bind();
}

void FullBodyBipedIK::Fields(FieldVisitor& f) {
  f("references", references);
  f("solver", solver);
}

void FullBodyBipedIK::Awake() {
  if (!references.IsEmpty() && !solver.initiated())
    Bind();
}

void FullBodyBipedIK::Bind() {
  // Must come before the solver binds: effectors start at the bones' current positions, and
  // clearing `_poses` drops the only record of the animated pose.
  RestoreAnimatedPose();
  solver.SetToReferences(references, transform());
  _poses.clear();
  const Ref<Transform> bones[] = {
      references.pelvis,    references.leftThigh,     references.leftCalf,
      references.leftFoot,  references.rightThigh,    references.rightCalf,
      references.rightFoot, references.leftUpperArm,  references.leftForearm,
      references.leftHand,  references.rightUpperArm, references.rightForearm,
      references.rightHand};
  for (const Ref<Transform>& bone : bones) {
    if (!bone)
      continue;
    const bool known = std::any_of(_poses.begin(), _poses.end(),
                                   [&](const BonePose& pose) { return pose.bone == bone; });
    if (!known)
      _poses.push_back(BonePose{bone});
  }
}

void FullBodyBipedIK::LateUpdate() {
  // Binds late only while the solver is unbound; later changes to the bones need SetReferences.
  if (!solver.initiated() && !references.IsEmpty())
    Bind();
  RestoreAnimatedPose();
  CaptureAnimatedPose();
  solver.Update();
  CaptureSolvedPose();
}

void FullBodyBipedIK::OnDisable() {
  RestoreAnimatedPose();
}

void FullBodyBipedIK::RestoreAnimatedPose() {
  if (!_solved)
    return;
  for (const BonePose& pose : _poses) {
    Transform* bone = pose.bone.get();
    // An exact match means nobody has moved the bone since the solve; a bone changed in position
    // or rotation keeps both of its current values.
    if (bone && bone->localPosition() == pose.solvedPosition &&
        bone->localRotation() == pose.solvedRotation) {
      bone->SetLocalPosition(pose.animatedPosition);
      bone->SetLocalRotation(pose.animatedRotation);
    }
  }
  _solved = false;
}

void FullBodyBipedIK::CaptureAnimatedPose() {
  for (BonePose& pose : _poses)
    if (Transform* bone = pose.bone.get()) {
      pose.animatedPosition = bone->localPosition();
      pose.animatedRotation = bone->localRotation();
    }
}

// Runs after OnPostUpdate, so bone changes made by its handlers count as part of the solve and are
// undone next frame.
void FullBodyBipedIK::CaptureSolvedPose() {
  for (BonePose& pose : _poses)
    if (Transform* bone = pose.bone.get()) {
      pose.solvedPosition = bone->localPosition();
      pose.solvedRotation = bone->localRotation();
    }
  _solved = true;
}

}  // namespace engine
