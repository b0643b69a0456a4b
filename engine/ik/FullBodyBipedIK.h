#pragma once
// FullBodyBipedIK: the full-body biped IK component: bone references plus the solver that moves
// them after animation.
//
//   auto& ik = hero.AddComponent<FullBodyBipedIK>();
//   ik.SetReferences(bones);                       // effectors start at their bones
//   ik.solver.leftHandEffector.position = grip;    // or .target = gripTransform
//   ik.solver.leftHandEffector.positionWeight = 1;
//
// When it solves: in its LateUpdate, as Unity's full-body IK does: after Update, routines and
// tweens (which set weights and targets) and after the animator has written the pose. Enabling
// and disabling the component is the solver switch.
//
// Rules:
// - Every solve starts from the animated pose: a bone that nobody has moved since the last solve
//   is put back to where it was before that solve, so a frozen animator does not let the IK
//   accumulate, and weight 0 always shows the animated pose.
// - Disabling the component puts the untouched bones back to their animated pose at once.
// - Bones are bound by SetReferences, or in Awake from authored references; assigning
//   `references` directly binds at the next solve (effectors then start at their bones).
#include "engine/core/MonoBehaviour.h"
#include "engine/ik/BipedReferences.h"
#include "engine/ik/IKSolverFullBodyBiped.h"

namespace engine {

class FullBodyBipedIK final : public MonoBehaviour {
 public:
  BipedReferences references;
  IKSolverFullBodyBiped solver;

  void SetReferences(const BipedReferences& bones);

  void Fields(FieldVisitor& f) override;
  void Awake() override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct BonePose {
    Ref<Transform> bone;
    Vector3 animatedPosition{0, 0, 0};
    Quaternion animatedRotation{1, 0, 0, 0};
    Vector3 solvedPosition{0, 0, 0};
    Quaternion solvedRotation{1, 0, 0, 0};
  };

  void Bind();
  void RestoreAnimatedPose();
  void CaptureAnimatedPose();
  void CaptureSolvedPose();

  std::vector<BonePose> _poses;
  bool _solved = false;  // the bones hold a solve's result
};

}  // namespace engine
