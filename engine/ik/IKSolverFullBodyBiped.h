#pragma once
// IKSolverFullBodyBiped: the effectors of a biped and the solve that applies them to the bones.
//
// Solve order (each step sees the result of the one before):
//   1. body: the pelvis moves (and turns) towards the body effector, carrying everything below;
//   2. shoulders and thighs: the limb roots are pulled towards their effectors;
//   3. hands and feet: each limb is solved analytically (TwoBoneIK) towards the blend of its
//      animated end position and its effector, then the end bone's rotation is slerped.
//
// Rules:
// - IKPositionWeight is the master weight: every effector weight is multiplied by it; at 0
//   nothing moves.
// - OnPreUpdate is raised before every solve (interactions write their effectors there),
//   OnPostUpdate after it; both are raised even when nothing is bound.
// - Only bones bound by SetToReferences move; see BipedReferences for what a limb needs.
#include <array>

#include "engine/core/OwnedEvent.h"
#include "engine/ik/BipedReferences.h"
#include "engine/ik/FullBodyBipedEffector.h"
#include "engine/ik/IKEffector.h"

namespace engine {

class IKSolverFullBodyBiped {
 public:
  float IKPositionWeight = 1;
  IKEffector bodyEffector;
  IKEffector leftShoulderEffector;
  IKEffector rightShoulderEffector;
  IKEffector leftThighEffector;
  IKEffector rightThighEffector;
  IKEffector leftHandEffector;
  IKEffector rightHandEffector;
  IKEffector leftFootEffector;
  IKEffector rightFootEffector;

  OwnedEvent<IKSolverFullBodyBiped> OnPreUpdate;
  OwnedEvent<IKSolverFullBodyBiped> OnPostUpdate;

  IKEffector& GetEffector(FullBodyBipedEffector effector);
  const IKEffector& GetEffector(FullBodyBipedEffector effector) const;

  // Binds the bones and puts every bound effector at its bone. `owner` names the rig in errors
  // and stands in for a missing root. Limbs whose bones are not a chain are logged and unused.
  void SetToReferences(const BipedReferences& references, Transform& owner);
  bool initiated() const { return _initiated; }

  // OnPreUpdate, the solve, OnPostUpdate.
  void Update();

  // Authored: the master weight and each effector's weights and target.
  void Fields(FieldVisitor& f);

 private:
  struct Limb {
    Ref<Transform> upper, middle, end;
    FullBodyBipedEffector rootEffector, endEffector;
    bool isLeg = false;
  };

  void Solve();
  void SolveLimb(const Limb& limb, float master);
  Vector3 FallbackBend(const Limb& limb) const;

  std::array<Limb, 4> _limbs{};
  Ref<Transform> _root;
  bool _initiated = false;
};

}  // namespace engine
