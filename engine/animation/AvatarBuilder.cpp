#include "engine/animation/AvatarBuilder.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/log/Debug.h"

namespace engine {
namespace {

// Every node of the hierarchy by name, the first in depth-first order winning (as a search from
// the root would find it): one walk for all the bones instead of one per bone, which made
// activating a character cost hundreds of microseconds.
using NodesByName = std::unordered_map<std::string_view, Transform*>;

void IndexHierarchy(Transform& node, NodesByName& nodes) {
  nodes.emplace(node.gameObject().name(), &node);
  for (int i = 0; i < node.childCount(); ++i)
    IndexHierarchy(node.GetChild(i), nodes);
}

Transform* FindInHierarchy(const NodesByName& nodes, const std::string& name) {
  const auto found = nodes.find(name);
  return found == nodes.end() ? nullptr : found->second;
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
    const HumanBone*& slot = mapped[size_t(*bone)];
    if (slot) {
      problems.push_back("human bone " + entry.humanName + " is mapped twice ('" + slot->boneName +
                         "', '" + entry.boneName + "')");
      continue;
    }
    slot = &entry;
  }
  std::vector<std::string> missing;
  NodesByName nodes;
  IndexHierarchy(root.transform(), nodes);
  for (int i = 0; i < HumanTrait::BoneCount; ++i) {
    const auto bone = HumanBodyBones(i);
    const HumanBone* entry = mapped[size_t(i)];
    Transform* transform = entry ? FindInHierarchy(nodes, entry->boneName) : nullptr;
    if (transform) {
      Avatar::BoneBinding& binding = avatar->_bones[size_t(i)];
      binding.transform = transform;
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
  avatar->_valid = problems.empty();
  if (!avatar->_valid)
    Debug::LogError("AvatarBuilder: avatar '" + avatar->_name +
                    "' is not valid: " + Join(problems));
  return avatar;
}

}  // namespace engine
