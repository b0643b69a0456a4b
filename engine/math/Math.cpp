#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

namespace engine {

float Mathf::Clamp(float value, float min, float max) {
  return value < min ? min : (value > max ? max : value);
}
int Mathf::Clamp(int value, int min, int max) {
  return value < min ? min : (value > max ? max : value);
}
float Mathf::Clamp01(float value) {
  return Clamp(value, 0.0f, 1.0f);
}

int Mathf::RoundToInt(double value) {
  return int(std::nearbyint(value));
}
float Mathf::Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
float Mathf::LerpUnclamped(float a, float b, float t) {
  return a + (b - a) * t;
}
float Mathf::InverseLerp(float a, float b, float value) {
  if (a == b)
    return 0.0f;
  return Clamp01((value - a) / (b - a));
}
bool Mathf::Approximately(float a, float b) {
  return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8);
}
float Mathf::MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta)
    return target;
  return current + (target > current ? maxDelta : -maxDelta);
}
Vector3 Mathf::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
  const Vector3 delta = target - current;
  const float distance = glm::length(delta);
  if (distance <= maxDelta || distance == 0.0f)
    return target;
  return current + delta / distance * maxDelta;
}
float Mathf::Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
float Mathf::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f)
    delta -= 360.0f;
  return delta;
}

Quaternion Quat::Euler(const Vector3& degrees) {
  const Vector3 r = degrees * Mathf::Deg2Rad;
  const Quaternion x = glm::angleAxis(r.x, Vector3(1, 0, 0));
  const Quaternion y = glm::angleAxis(r.y, Vector3(0, 1, 0));
  const Quaternion z = glm::angleAxis(r.z, Vector3(0, 0, 1));
  return y * x * z;
}

namespace {
float Wrap360(float degrees) {
  float wrapped = std::fmod(degrees, 360.0f);
  if (wrapped < 0)
    wrapped += 360.0f;
  // fmod of a tiny negative value can round to exactly 360.
  return wrapped >= 360.0f ? 0.0f : wrapped;
}
}  // namespace

Vector3 Quat::ToEuler(const Quaternion& rotation) {
  // R = Ry * Rx * Rz; glm matrices are column-major (m[column][row]).
  const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
  // Rounding can push the sine just past 1, where asin would return NaN.
  const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y = 0;
  float z = 0;
  // Close to 90 degrees of X both arguments of these atan2 calls approach zero, so the angles
  // would be noise.
  if (std::fabs(sinX) < 0.9999995f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: Y and Z turn about the same axis; put it all in Y.
    y = std::atan2(-m[0][2], m[0][0]);
  }
  return Vector3(Wrap360(x * Mathf::Rad2Deg), Wrap360(y * Mathf::Rad2Deg),
                 Wrap360(z * Mathf::Rad2Deg));
}

Quaternion Quat::AngleAxis(float degrees, const Vector3& axis) {
  if (glm::length(axis) == 0.0f)
    return Identity();
  return glm::angleAxis(degrees * Mathf::Deg2Rad, glm::normalize(axis));
}

Quaternion Quat::LookRotation(const Vector3& forward, const Vector3& up) {
  if (glm::length(forward) == 0.0f)
    return Identity();
  const Vector3 f = glm::normalize(forward);
  Vector3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) {
    // Forward parallel to up: any right vector will do; pick one perpendicular to forward.
    r = glm::cross(std::fabs(f.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 0, 1), f);
    // Leaves the part of the chosen axis that is perpendicular to forward: a forward of (0, 1, 0)
    // gives right = (1, 0, 0).
    r = glm::cross(f, r);
  }
  r = glm::normalize(r);
  const Vector3 u = glm::cross(f, r);
  // The matrix columns are the images of +X, +Y and +Z, hence the order right, up, forward.
  return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

Quaternion Quat::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  t = Mathf::Clamp01(t);
  // Shortest path, as Unity.
  Quaternion end = glm::dot(a, b) < 0 ? -b : b;
  return glm::normalize(glm::slerp(a, end, t));
}

Quaternion Quat::Inverse(const Quaternion& rotation) {
  return glm::inverse(rotation);
}

float Quat::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped.
  const float dot = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  // acos is imprecise near 1, so angles below about 0.16 degrees are reported as 0.
  return dot > 1.0f - 1e-6f ? 0.0f : std::acos(dot) * 2.0f * Mathf::Rad2Deg;
}

}  // namespace engine
