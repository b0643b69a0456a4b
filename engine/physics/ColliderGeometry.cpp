/*
 * Solves containment, ray and bounds queries for boxes, spheres and capsules. Contains and Raycast
 * first bring the point or ray into the shape's local frame, where a box is axis-aligned and a
 * capsule lies along one axis. Raycast then picks the solver for the kind and turns the normal
 * back to world space. It rejects origins inside the shape first, and the solvers rely on that.
 */
#include "engine/physics/ColliderGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {
namespace {

Vector3 AxisVector(int axis) {
  Vector3 v(0, 0, 0);
  v[axis] = 1;
  return v;
}

// Entry of a ray into a sphere; false when it misses or starts inside.
bool RaySphere(const Vector3& origin, const Vector3& direction, const Vector3& centre, float radius,
               float& t) {
  const Vector3 m = origin - centre;
  // The quadratic's leading term is left out, so `direction` must have unit length; otherwise t is
  // not the distance.
  const float b = glm::dot(m, direction);
  const float c = glm::dot(m, m) - radius * radius;
  if (c < 0)
    return false;
  const float disc = b * b - c;
  // With the origin outside, b > 0 means the sphere lies behind the ray. From (0, 0, -3) along +Z
  // at radius 1: b = -3, c = 8, disc = 1, so t = 2.
  if (disc < 0 || b > 0)
    return false;
  t = -b - std::sqrt(disc);
  return true;
}

}  // namespace

bool ColliderGeometry::SameShape(const ColliderGeometry& other) const {
  if (kind != other.kind)
    return false;
  // Only the fields this kind uses are compared; the others may differ without changing the shape.
  switch (kind) {
    case ShapeKind::Box:
      return halfExtents == other.halfExtents;
    case ShapeKind::Sphere:
      return radius == other.radius;
    case ShapeKind::Capsule:
      return radius == other.radius && halfHeight == other.halfHeight && axis == other.axis;
  }
  return false;
}

bool ColliderGeometry::Contains(const Vector3& point) const {
  const Vector3 local = glm::inverse(rotation) * (point - position);
  switch (kind) {
    case ShapeKind::Box: {
      const Vector3 d = glm::abs(local);
      // The comparison is strict, so a point on the surface is outside and a ray starting there
      // can still hit at distance 0.
      return d.x < halfExtents.x && d.y < halfExtents.y && d.z < halfExtents.z;
    }
    case ShapeKind::Sphere:
      return glm::dot(local, local) < radius * radius;
    case ShapeKind::Capsule: {
      Vector3 nearest(0, 0, 0);
      // Nearest point on the core segment; beyond its ends the clamp yields an end point, which
      // rounds the caps.
      nearest[axis] = std::clamp(local[axis], -halfHeight, halfHeight);
      const Vector3 d = local - nearest;
      return glm::dot(d, d) < radius * radius;
    }
  }
  return false;
}

bool ColliderGeometry::Raycast(const Ray& ray, float maxDistance, float& distance,
                               Vector3& normal) const {
  if (Contains(ray.origin))
    return false;
  const Quaternion inverse = glm::inverse(rotation);
  const Vector3 origin = inverse * (ray.origin - position);
  const Vector3 direction = inverse * ray.direction;
  float t = 0;
  Vector3 n(0, 0, 0);
  bool hit = false;
  switch (kind) {
    case ShapeKind::Box:
      hit = RaycastBox(origin, direction, t, n);
      break;
    case ShapeKind::Sphere:
      hit = RaySphere(origin, direction, Vector3(0, 0, 0), radius, t);
      if (hit)
        n = glm::normalize(origin + direction * t);
      break;
    case ShapeKind::Capsule:
      hit = RaycastCapsule(origin, direction, t, n);
      break;
  }
  if (!hit || t < 0 || t > maxDistance)
    return false;
  distance = t;
  normal = glm::normalize(rotation * n);
  return true;
}

bool ColliderGeometry::RaycastBox(const Vector3& origin, const Vector3& direction, float& t,
                                  Vector3& n) const {
  float enter = -std::numeric_limits<float>::infinity();
  float exit = std::numeric_limits<float>::infinity();
  int enterAxis = -1;
  float enterSign = 0;
  // The ray is inside the box where its spans between the three pairs of faces overlap: from the
  // latest entry to the earliest exit.
  for (int axis = 0; axis < 3; ++axis) {
    const float o = origin[axis];
    const float d = direction[axis];
    const float h = halfExtents[axis];
    // Parallel to this pair of faces, the ray stays between them or misses; dividing by d could
    // give infinity or NaN.
    if (std::abs(d) < 1e-12f) {
      if (o < -h || o > h)
        return false;
      continue;
    }
    float near = (-h - o) / d;
    float far = (h - o) / d;
    // Travelling towards + enters through the - face: o = -3, d = 1, h = 1 gives near 2, far 4 and
    // sign -1. The swap below handles the other direction.
    float sign = -1;
    if (near > far) {
      std::swap(near, far);
      sign = 1;
    }
    if (near > enter) {
      enter = near;
      enterAxis = axis;
      enterSign = sign;
    }
    exit = std::min(exit, far);
    if (enter > exit)
      return false;
  }
  if (enterAxis < 0 || enter < 0)
    return false;
  t = enter;
  n = AxisVector(enterAxis) * enterSign;
  return true;
}

bool ColliderGeometry::RaycastCapsule(const Vector3& origin, const Vector3& direction, float& t,
                                      Vector3& n) const {
  float best = std::numeric_limits<float>::infinity();
  // The cylinder side: solve in the plane across the axis.
  Vector3 o2 = origin, d2 = direction;
  // Without the axis component the side is a circle. d2 may be shorter than 1, so `a` stays in the
  // quadratic and `side` is still measured along the full ray.
  o2[axis] = 0;
  d2[axis] = 0;
  const float a = glm::dot(d2, d2);
  if (a > 1e-12f) {
    const float b = glm::dot(o2, d2);
    const float c = glm::dot(o2, o2) - radius * radius;
    const float disc = b * b - a * c;
    if (disc >= 0) {
      const float side = (-b - std::sqrt(disc)) / a;
      const float along = origin[axis] + direction[axis] * side;
      if (side >= 0 && along >= -halfHeight && along <= halfHeight) {
        best = side;
        n = glm::normalize(o2 + d2 * side);
      }
    }
  }
  // The end caps.
  for (float end : {-halfHeight, halfHeight}) {
    // Each cap is tested as a whole sphere. A ray reaching its inner half has already entered the
    // capsule elsewhere, so the smallest distance is the real surface.
    const Vector3 centre = AxisVector(axis) * end;
    float cap = 0;
    if (RaySphere(origin, direction, centre, radius, cap) && cap < best) {
      best = cap;
      n = glm::normalize(origin + direction * cap - centre);
    }
  }
  if (!std::isfinite(best))
    return false;
  t = best;
  return true;
}

Bounds ColliderGeometry::bounds() const {
  Vector3 extents(0, 0, 0);
  switch (kind) {
    case ShapeKind::Box: {
      // Each world extent adds up the absolute shares of the box's axes: half extents of 1 turned
      // 45 degrees about Y reach about 1.41 in X.
      const glm::mat3 r = glm::mat3_cast(rotation);
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
          extents[row] += std::abs(r[col][row]) * halfExtents[col];
      break;
    }
    case ShapeKind::Sphere:
      extents = Vector3(radius);
      break;
    case ShapeKind::Capsule: {
      const Vector3 tip = rotation * (AxisVector(axis) * halfHeight);
      extents = glm::abs(tip) + Vector3(radius);
      break;
    }
  }
  Bounds result;
  result.center = position;
  result.extents = extents;
  return result;
}

}  // namespace engine
