/*
 * Turns an authored radius, height and axis into the scaled capsule that Collider::geometry() then
 * places in the world.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"

SC_REGISTER_COMPONENT(engine::CapsuleCollider);

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
}

void CapsuleCollider::SetHeight(float height) {
  _height = height;
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) {
    Debug::LogError("CapsuleCollider: direction " + std::to_string(axis) +
                    " is not an axis; use 0 (X), 1 (Y) or 2 (Z)");
    return;
  }
  _direction = axis;
}

void CapsuleCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("_radius", _radius);
  f("_height", _height);
  f("_direction", _direction);
}

ColliderGeometry CapsuleCollider::ScaledShape(const Vector3& scale) const {
  // Fields hands _direction to the visitor past SetDirection's range check, so it is clamped
  // before it indexes `scale`.
  const int axis = std::clamp(_direction, 0, 2);
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  ColliderGeometry g;
  g.kind = ShapeKind::Capsule;
  g.axis = axis;
  g.radius = std::abs(_radius) * across;
  const float height = std::abs(_height) * scale[axis];
  // The caps take one radius at each end: height 2 with radius 0.5 leaves 0.5, while height 0.5
  // gives 0.
  g.halfHeight = std::max(0.0f, height * 0.5f - g.radius);
  return g;
}

}  // namespace engine
