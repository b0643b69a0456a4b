#pragma once
// HumanLimit: the muscle range of one human bone (kept for the rig; defaults = Unity's).
// HumanBone: one entry of the bone-name map: a skeleton bone and the humanoid bone it is.
// SkeletonBone: a skeleton transform's name and default local pose.
// HumanDescription: what AvatarBuilder needs to make a humanoid avatar.
//
// Rules:
// - humanName uses HumanTrait's names ("Hips", "Left Little Distal"); boneName is a transform
//   name under the avatar root (the root itself included).
// - A bone listed in `skeleton` takes its default pose from there; any other mapped bone takes
//   the transform's local pose at build time. Clips are retargeted relative to that pose.
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

struct HumanLimit {
  bool useDefaultValues = true;
  Vector3 min{0, 0, 0};
  Vector3 max{0, 0, 0};
  Vector3 center{0, 0, 0};
  float axisLength = 0;
};

struct HumanBone {
  std::string boneName;
  std::string humanName;
  HumanLimit limit;
};

struct SkeletonBone {
  std::string name;
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1, 1, 1};
};

struct HumanDescription {
  std::vector<HumanBone> human;
  std::vector<SkeletonBone> skeleton;
  float upperArmTwist = 0.5f;
  float lowerArmTwist = 0.5f;
  float upperLegTwist = 0.5f;
  float lowerLegTwist = 0.5f;
  float armStretch = 0.05f;
  float legStretch = 0.05f;
  float feetSpacing = 0;
  bool hasTranslationDoF = false;
};

}  // namespace engine
