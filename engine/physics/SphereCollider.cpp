/*
 * Describes a sphere collider by its kind and a radius scaled for the object.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"

SC_REGISTER_COMPONENT(engine::SphereCollider);

namespace engine {

void SphereCollider::SetRadius(float radius) {
  _radius = radius;
}

void SphereCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("_radius", _radius);
}

ColliderGeometry SphereCollider::ScaledShape(const Vector3& scale) const {
  ColliderGeometry g;
  g.kind = ShapeKind::Sphere;
  // Radius 0.5 under scale (1, 3, 2) gives 1.5; a negative stored radius counts by its magnitude.
  g.radius = std::abs(_radius) * std::max({scale.x, scale.y, scale.z});
  return g;
}

}  // namespace engine
