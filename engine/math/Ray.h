#pragma once
// Ray: an origin and a direction (normalized on construction), as Unity's Ray.
#include "engine/math/Math.h"

namespace engine {

struct Ray {
  Vector3 origin{0, 0, 0};
  Vector3 direction{0, 0, 1};

  Ray() = default;
  Ray(const Vector3& from, const Vector3& towards) : origin(from), direction(Normalized(towards)) {}

  Vector3 GetPoint(float distance) const { return origin + direction * distance; }

 private:
  static Vector3 Normalized(const Vector3& v) {
    const float length = glm::length(v);
    return length > 0 ? v / length : Vector3(0, 0, 1);
  }
};

}  // namespace engine
