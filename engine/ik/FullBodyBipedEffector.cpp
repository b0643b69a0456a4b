/*
 * Turns effector values into fixed names, which the interaction system puts in its log messages.
 */
#include "engine/ik/FullBodyBipedEffector.h"

namespace engine {

std::string_view ToString(FullBodyBipedEffector effector) {
  switch (effector) {
    case FullBodyBipedEffector::Body:
      return "Body";
    case FullBodyBipedEffector::LeftShoulder:
      return "LeftShoulder";
    case FullBodyBipedEffector::RightShoulder:
      return "RightShoulder";
    case FullBodyBipedEffector::LeftThigh:
      return "LeftThigh";
    case FullBodyBipedEffector::RightThigh:
      return "RightThigh";
    case FullBodyBipedEffector::LeftHand:
      return "LeftHand";
    case FullBodyBipedEffector::RightHand:
      return "RightHand";
    case FullBodyBipedEffector::LeftFoot:
      return "LeftFoot";
    case FullBodyBipedEffector::RightFoot:
      return "RightFoot";
  }
  // Reached only by a number cast to the enum that is none of its values, such as 9; with no
  // `default` case, compilers can warn about an enumerator left out.
  return "Unknown";
}

}  // namespace engine
