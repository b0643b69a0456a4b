#pragma once
// FullBodyBipedEffector: the effectors of a full-body biped IK rig, by the numbers templates use.
#include <string_view>

namespace engine {

enum class FullBodyBipedEffector {
  Body = 0,
  LeftShoulder = 1,
  RightShoulder = 2,
  LeftThigh = 3,
  RightThigh = 4,
  LeftHand = 5,
  RightHand = 6,
  LeftFoot = 7,
  RightFoot = 8,
};

inline constexpr int kFullBodyBipedEffectorCount = 9;

std::string_view ToString(FullBodyBipedEffector effector);

}  // namespace engine
