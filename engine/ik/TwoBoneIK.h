#pragma once
// TwoBoneIK: the analytic solve of a three-joint limb (upper arm -> forearm -> hand).
//
// Rules:
// - Only the first two bones rotate; bone lengths and the root's position are kept.
// - A reachable target is met exactly; an unreachable one gets the limb straight towards it.
// - The bend stays on the side the middle joint bends to now; a straight limb bends towards
//   `fallbackBend` (a direction, need not be unit or perpendicular).
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace engine {

struct TwoBoneIK {
  static void Solve(Transform& upper, Transform& middle, Transform& end, const Vector3& target,
                    const Vector3& fallbackBend);
  // The shortest rotation taking direction `from` to direction `to`.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
};

}  // namespace engine
