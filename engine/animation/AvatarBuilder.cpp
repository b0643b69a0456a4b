/*
 * Builds an avatar in two passes: the description's entries are sorted into one slot per human
 * bone, then each slot's object is found under the root and bound with its default pose. Problems
 * are collected, not fatal, so one log entry lists them all and an avatar comes back even when it
 * is invalid.
 */
#include "engine/animation/AvatarBuilder.h"

#include <string>
#include <vector>

#include "engine/log/Debug.h"

namespace engine {
namespace {

// Searches depth first, parent before children, so the first match wins when names repeat.
Transform* FindInHierarchy(Transform& node, const std::string& name) {
  if (node.gameObject().name() == name)
    return &node;
  for (int i = 0; i < node.childCount(); ++i)
    if (Transform* found = FindInHierarchy(node.GetChild(i), name))
      return found;
  return nullptr;
}

const SkeletonBone* FindSkeletonBone(const HumanDescription& human, const std::string& name) {
  for (const SkeletonBone& bone : human.skeleton)
    if (bone.name == name)
      return &bone;
  return nullptr;
}

std::string Join(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts)
    text += (text.empty() ? "" : ", ") + part;
  return text;
}

}  // namespace

std::shared_ptr<Avatar> AvatarBuilder::BuildHumanAvatar(GameObject& root,
                                                        const HumanDescription& human) {
  auto avatar = std::make_shared<Avatar>();
  avatar->_name = root.name();
  avatar->_human = true;
  std::vector<std::string> problems;
  std::array<const HumanBone*, HumanTrait::BoneCount> mapped{};
  for (const HumanBone& entry : human.human) {
    const std::optional<HumanBodyBones> bone = HumanTrait::BoneFromName(entry.humanName);
    if (!bone) {
      problems.push_back("'" + entry.humanName + "' is not a human bone name");
      continue;
    }
    // A reference to the array element, so assigning `slot` below fills `mapped`. On a duplicate
    // the first entry stays.
    const HumanBone*& slot = mapped[size_t(*bone)];
    if (slot) {
      problems.push_back("human bone " + entry.humanName + " is mapped twice ('" + slot->boneName +
                         "', '" + entry.boneName + "')");
      continue;
    }
    slot = &entry;
  }
  std::vector<std::string> missing;
  for (int i = 0; i < HumanTrait::BoneCount; ++i) {
    const auto bone = HumanBodyBones(i);
    const HumanBone* entry = mapped[size_t(i)];
    // Null both for an unmapped bone and for a name not in the hierarchy; optional bones are then
    // skipped without a problem.
    Transform* transform = entry ? FindInHierarchy(root.transform(), entry->boneName) : nullptr;
    if (transform) {
      Avatar::BoneBinding& binding = avatar->_bones[size_t(i)];
      binding.transform = transform;
      // Without a skeleton entry the transform's current local pose becomes the default, so the
      // pose at build time matters.
      const SkeletonBone* pose = FindSkeletonBone(human, entry->boneName);
      binding.defaultRotation = pose ? pose->rotation : transform->localRotation();
      binding.defaultPosition = pose ? pose->position : transform->localPosition();
    } else if (HumanTrait::RequiredBone(bone)) {
      std::string text(HumanTrait::BoneName(bone));
      if (entry)
        text += " ('" + entry->boneName + "' not found)";
      missing.push_back(text);
    }
  }
  if (!missing.empty())
    problems.push_back("missing required human bones: " + Join(missing));
  // One problem is enough: an unknown bone name invalidates the avatar even if every required bone
  // was found.
  avatar->_valid = problems.empty();
  if (!avatar->_valid)
    Debug::LogError("AvatarBuilder: avatar '" + avatar->_name +
                    "' is not valid: " + Join(problems));
  return avatar;
}

}  // namespace engine
