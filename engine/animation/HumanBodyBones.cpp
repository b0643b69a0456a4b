/*
 * Converts between humanoid bone values and their text names, and tells which bones an avatar
 * requires. Both name lookups share one table in which a name's position is the bone's numeric
 * value: one indexes it, the other scans it and casts the position back. The required set is a
 * separate switch that does not use the table.
 */
#include "engine/animation/HumanBodyBones.h"

#include <array>

namespace engine {
namespace {

// Entry i must name the enumerator of value i, so a change to the enum's order has to be repeated
// here. Too few entries would still compile, leaving empty names at the end that BoneFromName("")
// would match.
constexpr std::array<std::string_view, HumanTrait::BoneCount> kNames = {
    "Hips",
    "LeftUpperLeg",
    "RightUpperLeg",
    "LeftLowerLeg",
    "RightLowerLeg",
    "LeftFoot",
    "RightFoot",
    "Spine",
    "Chest",
    "Neck",
    "Head",
    "LeftShoulder",
    "RightShoulder",
    "LeftUpperArm",
    "RightUpperArm",
    "LeftLowerArm",
    "RightLowerArm",
    "LeftHand",
    "RightHand",
    "LeftToes",
    "RightToes",
    "LeftEye",
    "RightEye",
    "Jaw",
    "Left Thumb Proximal",
    "Left Thumb Intermediate",
    "Left Thumb Distal",
    "Left Index Proximal",
    "Left Index Intermediate",
    "Left Index Distal",
    "Left Middle Proximal",
    "Left Middle Intermediate",
    "Left Middle Distal",
    "Left Ring Proximal",
    "Left Ring Intermediate",
    "Left Ring Distal",
    "Left Little Proximal",
    "Left Little Intermediate",
    "Left Little Distal",
    "Right Thumb Proximal",
    "Right Thumb Intermediate",
    "Right Thumb Distal",
    "Right Index Proximal",
    "Right Index Intermediate",
    "Right Index Distal",
    "Right Middle Proximal",
    "Right Middle Intermediate",
    "Right Middle Distal",
    "Right Ring Proximal",
    "Right Ring Intermediate",
    "Right Ring Distal",
    "Right Little Proximal",
    "Right Little Intermediate",
    "Right Little Distal",
    "UpperChest",
};

}  // namespace

std::string_view HumanTrait::BoneName(HumanBodyBones bone) {
  const int index = int(bone);
  // LastBone is 55, equal to BoneCount, so it fails the range test like a negative value does.
  return index >= 0 && index < BoneCount ? kNames[size_t(index)] : std::string_view();
}

std::optional<HumanBodyBones> HumanTrait::BoneFromName(std::string_view humanName) {
  // The match is exact: "Left Thumb Proximal" gives position 24, while "LeftThumbProximal" gives
  // nullopt.
  for (int i = 0; i < BoneCount; ++i)
    if (kNames[size_t(i)] == humanName)
      return HumanBodyBones(i);
  return std::nullopt;
}

bool HumanTrait::RequiredBone(HumanBodyBones bone) {
  switch (bone) {
    case HumanBodyBones::Hips:
    case HumanBodyBones::Spine:
    case HumanBodyBones::Head:
    case HumanBodyBones::LeftUpperLeg:
    case HumanBodyBones::RightUpperLeg:
    case HumanBodyBones::LeftLowerLeg:
    case HumanBodyBones::RightLowerLeg:
    case HumanBodyBones::LeftFoot:
    case HumanBodyBones::RightFoot:
    case HumanBodyBones::LeftUpperArm:
    case HumanBodyBones::RightUpperArm:
    case HumanBodyBones::LeftLowerArm:
    case HumanBodyBones::RightLowerArm:
    case HumanBodyBones::LeftHand:
    case HumanBodyBones::RightHand:
      return true;
    // Optional bones such as Chest and Neck end here, as do LastBone and out-of-range values.
    default:
      return false;
  }
}

}  // namespace engine
