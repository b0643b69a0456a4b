/*
 * Ties a shape to its Transform, its body and the physics world. The subclass supplies the scaled
 * shape, geometry() places it, and ray casts work from that fresh result. Enabling registers the
 * collider and disabling unregisters it, both through _world.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Collider::SetIsTrigger(bool isTrigger) {
  if (_isTrigger == isTrigger)
    return;
  _isTrigger = isTrigger;
}

void Collider::SetCenter(const Vector3& center) {
  _center = center;
}

Rigidbody* Collider::attachedRigidbody() const {
  // The walk starts at this object and steps past a disabled body to an enabled one higher up.
  for (Transform* t = &transform(); t; t = t->parent())
    if (Rigidbody* body = t->GetComponent<Rigidbody>(); body && body->isActiveAndEnabled())
      return body;
  return nullptr;
}

ColliderGeometry Collider::geometry() const {
  const Transform& t = transform();
  // A mirrored object has a negative scale; its magnitude keeps the shape's sizes from turning
  // negative.
  ColliderGeometry g = ScaledShape(glm::abs(t.lossyScale()));
  g.position = t.TransformPoint(_center);
  g.rotation = t.rotation();
  return g;
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  float distance = 0;
  Vector3 normal(0, 0, 0);
  if (!isActiveAndEnabled() || !geometry().Raycast(ray, maxDistance, distance, normal))
    return false;
  hit.point = ray.GetPoint(distance);
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = Ref<Collider>(const_cast<Collider*>(this));
  Rigidbody* body = attachedRigidbody();
  hit.rigidbody = Ref<Rigidbody>(body);
  hit.transform = Ref<Transform>(body ? &body->transform() : &transform());
  return true;
}

void Collider::Fields(FieldVisitor& f) {
  f("_isTrigger", _isTrigger);
  f("_center", _center);
}

void Collider::OnEnable() {
  PhysicsWorld::Register(*this, _world);
}

void Collider::OnDisable() {
  PhysicsWorld::Unregister(*this, _world);
}

}  // namespace engine
