/*
 * Poses a two-bone limb with the law of cosines. Solve works out where the middle and end joints
 * should be, taking the side of the bend from BendDirection, then turns the upper bone and after
 * it the middle one with FromToRotation. The second turn must start from where the first has left
 * the joints.
 */
#include "engine/ik/TwoBoneIK.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTiny = 1e-6f;

Vector3 Perpendicular(const Vector3& direction, const Vector3& hint) {
  return hint - direction * glm::dot(hint, direction);
}

// `direction` must be unit length. X is used unless it lies within about 26 degrees of the
// direction's line, where the cross product gets short.
Vector3 AnyPerpendicular(const Vector3& direction) {
  const Vector3 axis = std::abs(direction.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
  return glm::normalize(glm::cross(direction, axis));
}

// Where the middle joint should point, perpendicular to the root-to-target direction.
Vector3 BendDirection(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& dir,
                      float upperLength, const Vector3& fallbackBend) {
  const Vector3 line = c - a;
  const float lineLength = glm::length(line);
  Vector3 pole(0, 0, 0);
  if (lineLength > kTiny) {
    const Vector3 lineDir = line / lineLength;
    pole = Perpendicular(lineDir, b - a);
  }
  Vector3 bend = Perpendicular(dir, pole);
  // On an almost straight limb the sideways offset is mostly rounding noise, so the fallback
  // decides once it is at most a ten-thousandth of the upper bone.
  if (glm::length(pole) <= 1e-4f * upperLength || glm::length(bend) <= kTiny)
    bend = Perpendicular(dir, fallbackBend);
  if (glm::length(bend) <= kTiny)
    return AnyPerpendicular(dir);
  return glm::normalize(bend);
}

}  // namespace

Quaternion TwoBoneIK::FromToRotation(const Vector3& from, const Vector3& to) {
  const float fromLength = glm::length(from), toLength = glm::length(to);
  if (fromLength <= kTiny || toLength <= kTiny)
    return Quaternion(1, 0, 0, 0);
  const Vector3 u = from / fromLength, v = to / toLength;
  const float d = glm::dot(u, v);
  if (d >= 1.0f - 1e-7f)
    return Quaternion(1, 0, 0, 0);
  if (d <= -1.0f + 1e-6f)
    return glm::angleAxis(Mathf::PI, AnyPerpendicular(u));
  const Vector3 c = glm::cross(u, v);
  // Normalising (1 + cos, cross) gives the half-angle quaternion. For opposite vectors all four
  // parts vanish, hence the separate half turn above.
  return glm::normalize(Quaternion(1.0f + d, c.x, c.y, c.z));
}

void TwoBoneIK::Solve(Transform& upper, Transform& middle, Transform& end, const Vector3& target,
                      const Vector3& fallbackBend) {
  const Vector3 a = upper.position(), b = middle.position(), c = end.position();
  const float upperLength = glm::length(b - a), lowerLength = glm::length(c - b);
  const Vector3 toTarget = target - a;
  const float distance = glm::length(toTarget);
  if (upperLength <= kTiny || lowerLength <= kTiny || distance <= kTiny)
    return;
  const Vector3 dir = toTarget / distance;
  // Bones of 3 and 4 turn a distance of 10 into a reach of 7, and 0.5 into just over 1.
  const float reach =
      std::clamp(distance, std::abs(upperLength - lowerLength) + kTiny, upperLength + lowerLength);
  // Bones of 3 and 4 with reach 5 give (9 + 25 - 16) / 30 = 0.6 and a sine of 0.8: the middle goes
  // 1.8 along dir and 2.4 along the bend.
  const float cosRoot =
      std::clamp((upperLength * upperLength + reach * reach - lowerLength * lowerLength) /
                     (2.0f * upperLength * reach),
                 -1.0f, 1.0f);
  const float sinRoot = std::sqrt(std::max(0.0f, 1.0f - cosRoot * cosRoot));
  const Vector3 bend = BendDirection(a, b, c, dir, upperLength, fallbackBend);
  const Vector3 middleGoal = a + upperLength * (cosRoot * dir + sinRoot * bend);
  const Vector3 endGoal = a + reach * dir;

  upper.SetRotation(glm::normalize(FromToRotation(b - a, middleGoal - a) * upper.rotation()));
  const Vector3 middleNow = middle.position(), endNow = end.position();
  middle.SetRotation(
      glm::normalize(FromToRotation(endNow - middleNow, endGoal - middleNow) * middle.rotation()));
}

}  // namespace engine
