#pragma once
// Avatar: a humanoid rig: which transform is each humanoid bone, and its default local pose.
// Made by AvatarBuilder; shared by the animators it is assigned to.
//
// Rules:
// - An invalid avatar (missing required bones) binds nothing: Bone() reads null for every bone
//   and animators using it play states without moving bones.
// - Bones are held as Ref<Transform>: a destroyed bone reads null and is skipped.
#include <array>
#include <string>

#include "engine/animation/HumanBodyBones.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine {

class Avatar {
 public:
  struct BoneBinding {
    Ref<Transform> transform;
    Quaternion defaultRotation{1, 0, 0, 0};
    Vector3 defaultPosition{0, 0, 0};
  };

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  bool isValid() const { return _valid; }
  bool isHuman() const { return _human; }

  // The transform bound to `bone`; null when unmapped, destroyed or the avatar is invalid.
  Transform* Bone(HumanBodyBones bone) const;
  // The binding of `bone` (default pose included); null when Bone(bone) is null.
  const BoneBinding* Binding(HumanBodyBones bone) const;

 private:
  friend class AvatarBuilder;
  std::string _name;
  bool _valid = false;
  bool _human = false;
  std::array<BoneBinding, HumanTrait::BoneCount> _bones{};
};

}  // namespace engine
