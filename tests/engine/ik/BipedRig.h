/*
 * Builds a ready-made hierarchy of GameObjects and returns it together with the bone references
 * that a solver binds to. Make creates the hero and pelvis, then runs one loop for both sides,
 * going from parent to child because Bone needs an existing parent. Positions are given in world
 * space, so tests can work out targets directly from these numbers.
 */
#pragma once
// BipedRig: a small humanoid skeleton for IK tests, with both elbows bent backwards.
//
//   Hero (root) -> Pelvis (0, 1, 0)
//     LeftUpperArm (0.5, 1.5, 0) -> LeftForearm (0.8, 1.5, -0.1) -> LeftHand (1.1, 1.5, 0)
//     RightUpperArm mirrored in x; LeftThigh (0.2, 1, 0) -> LeftCalf (0.2, 0.5, 0.05) ->
//     LeftFoot (0.2, 0, 0); RightThigh mirrored in x.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ik/BipedReferences.h"

namespace sc::test {

struct BipedRig {
  engine::GameObject* hero = nullptr;
  engine::BipedReferences bones;

  static engine::Transform& Bone(const std::string& name, engine::Transform& parent,
                                 engine::Vector3 world) {
    engine::Transform& bone = engine::GameObject::Create(name, parent).transform();
    // Set after parenting, so the world position holds whatever the parent's own placement is.
    bone.SetPosition(world);
    return bone;
  }

  static BipedRig Make(const std::string& name = "Hero") {
    using engine::Vector3;
    BipedRig rig;
    rig.hero = &engine::GameObject::Create(name);
    engine::Transform& pelvis = Bone("Pelvis", rig.hero->transform(), {0, 1, 0});
    rig.bones.pelvis = pelvis;
    // The left side has positive x. Multiplying by side mirrors it: 0.5 becomes -0.5 for the right
    // upper arm.
    for (float side : {1.0f, -1.0f}) {
      const bool left = side > 0;
      const std::string prefix = left ? "Left" : "Right";
      engine::Transform& upper = Bone(prefix + "UpperArm", pelvis, {0.5f * side, 1.5f, 0});
      // The shoulder and hand lie at z 0, so z -0.1 bends the arm. Both arm bones are sqrt(0.3² +
      // 0.1²), about 0.316 long.
      engine::Transform& fore = Bone(prefix + "Forearm", upper, {0.8f * side, 1.5f, -0.1f});
      engine::Transform& hand = Bone(prefix + "Hand", fore, {1.1f * side, 1.5f, 0});
      engine::Transform& thigh = Bone(prefix + "Thigh", pelvis, {0.2f * side, 1, 0});
      engine::Transform& calf = Bone(prefix + "Calf", thigh, {0.2f * side, 0.5f, 0.05f});
      engine::Transform& foot = Bone(prefix + "Foot", calf, {0.2f * side, 0, 0});
      (left ? rig.bones.leftUpperArm : rig.bones.rightUpperArm) = upper;
      (left ? rig.bones.leftForearm : rig.bones.rightForearm) = fore;
      (left ? rig.bones.leftHand : rig.bones.rightHand) = hand;
      (left ? rig.bones.leftThigh : rig.bones.rightThigh) = thigh;
      (left ? rig.bones.leftCalf : rig.bones.rightCalf) = calf;
      (left ? rig.bones.leftFoot : rig.bones.rightFoot) = foot;
    }
    return rig;
  }
};

}  // namespace sc::test
