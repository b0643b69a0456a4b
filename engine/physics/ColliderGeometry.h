#pragma once
// ColliderGeometry: a collider's shape in world space (scale applied): what the Bullet shapes
// are built from and what ray casts are solved against exactly.
//
// Rules:
// - Box: `halfExtents` about `position`, turned by `rotation`.
// - Sphere: `radius` about `position`.
// - Capsule: a segment of half length `halfHeight` along local axis `axis` (0 = X, 1 = Y,
//   2 = Z) swept by `radius`; halfHeight 0 makes it a sphere.
// - A ray that starts inside the shape does not hit it (as Unity's ray casts).
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/physics/Bounds.h"

namespace engine {

enum class ShapeKind { Box, Sphere, Capsule };

struct ColliderGeometry {
  ShapeKind kind = ShapeKind::Box;
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 halfExtents{0.5f, 0.5f, 0.5f};
  float radius = 0.5f;
  float halfHeight = 0;
  int axis = 1;

  // Same shape and size, wherever it is.
  bool SameShape(const ColliderGeometry& other) const;
  bool SamePose(const ColliderGeometry& other) const {
    return position == other.position && rotation == other.rotation;
  }

  // The nearest entry of the ray within [0, maxDistance]: distance and outward normal.
  bool Raycast(const Ray& ray, float maxDistance, float& distance, Vector3& normal) const;
  bool Contains(const Vector3& point) const;
  Bounds bounds() const;

 private:
  bool RaycastBox(const Vector3& origin, const Vector3& direction, float& t, Vector3& n) const;
  bool RaycastCapsule(const Vector3& origin, const Vector3& direction, float& t, Vector3& n) const;
};

}  // namespace engine
