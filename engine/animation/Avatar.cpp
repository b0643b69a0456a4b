/*
 * Looks up a rig's bones; Bone goes through Binding, so both share the same checks.
 */
#include "engine/animation/Avatar.h"

namespace engine {

const Avatar::BoneBinding* Avatar::Binding(HumanBodyBones bone) const {
  const int index = int(bone);
  // The enum may hold any cast integer, hence the range test.
  if (!_valid || index < 0 || index >= HumanTrait::BoneCount)
    return nullptr;
  const BoneBinding& binding = _bones[size_t(index)];
  return binding.transform ? &binding : nullptr;
}

Transform* Avatar::Bone(HumanBodyBones bone) const {
  const BoneBinding* binding = Binding(bone);
  return binding ? binding->transform.get() : nullptr;
}

}  // namespace engine
