#pragma once
// HumanBodyBones: the humanoid bones, in Unity's order (LastBone is the count, not a bone).
// HumanTrait: names of the humanoid bones and which of them an avatar needs.
//
// Rules:
// - Body bones are named after their enumerator ("LeftUpperLeg"); finger bones with spaces,
//   as in Unity's human descriptions ("Left Little Distal", "Right Thumb Proximal").
// - The required bones are Unity's fifteen: hips, spine, head, and the upper leg, lower leg,
//   foot, upper arm, lower arm and hand of each side.
#include <optional>
#include <string_view>

namespace engine {

enum class HumanBodyBones {
  Hips,
  LeftUpperLeg,
  RightUpperLeg,
  LeftLowerLeg,
  RightLowerLeg,
  LeftFoot,
  RightFoot,
  Spine,
  Chest,
  Neck,
  Head,
  LeftShoulder,
  RightShoulder,
  LeftUpperArm,
  RightUpperArm,
  LeftLowerArm,
  RightLowerArm,
  LeftHand,
  RightHand,
  LeftToes,
  RightToes,
  LeftEye,
  RightEye,
  Jaw,
  LeftThumbProximal,
  LeftThumbIntermediate,
  LeftThumbDistal,
  LeftIndexProximal,
  LeftIndexIntermediate,
  LeftIndexDistal,
  LeftMiddleProximal,
  LeftMiddleIntermediate,
  LeftMiddleDistal,
  LeftRingProximal,
  LeftRingIntermediate,
  LeftRingDistal,
  LeftLittleProximal,
  LeftLittleIntermediate,
  LeftLittleDistal,
  RightThumbProximal,
  RightThumbIntermediate,
  RightThumbDistal,
  RightIndexProximal,
  RightIndexIntermediate,
  RightIndexDistal,
  RightMiddleProximal,
  RightMiddleIntermediate,
  RightMiddleDistal,
  RightRingProximal,
  RightRingIntermediate,
  RightRingDistal,
  RightLittleProximal,
  RightLittleIntermediate,
  RightLittleDistal,
  UpperChest,
  LastBone,
};

class HumanTrait {
 public:
  static constexpr int BoneCount = int(HumanBodyBones::LastBone);

  // "Hips", "Left Thumb Proximal"...; "" for LastBone or out-of-range values.
  static std::string_view BoneName(HumanBodyBones bone);
  // The bone a human name stands for; empty for any other text.
  static std::optional<HumanBodyBones> BoneFromName(std::string_view humanName);
  static bool RequiredBone(HumanBodyBones bone);
};

}  // namespace engine
