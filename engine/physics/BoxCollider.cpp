/*
 * Turns a box's authored size and its object's scale into half extents.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"

SC_REGISTER_COMPONENT(engine::BoxCollider);

namespace engine {

void BoxCollider::SetSize(const Vector3& size) {
  _size = size;
}

void BoxCollider::Fields(FieldVisitor& f) {
  Collider::Fields(f);
  f("_size", _size);
}

ColliderGeometry BoxCollider::ScaledShape(const Vector3& scale) const {
  ColliderGeometry g;
  g.kind = ShapeKind::Box;
  // A negative size counts by its magnitude: -2 at scale 3 gives 3.
  g.halfExtents = glm::abs(_size) * scale * 0.5f;
  return g;
}

}  // namespace engine
