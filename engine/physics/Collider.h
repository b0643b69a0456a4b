#pragma once
// Collider: the base of the physics shapes. A collider on an object with a Rigidbody (or below
// one) moves with that body; without one it is static and follows its Transform.
//
// Rules:
// - A collider takes part in physics while it is enabled and its object is active; disabling,
//   deactivating or destroying it ends its trigger and collision pairs at once (exit messages
//   go to both sides' active, enabled behaviours that are not being destroyed).
// - Messages go to enabled behaviours of active objects only (Unity also calls disabled ones).
// - isTrigger: no contact response; pairs raise OnTriggerEnter/OnTriggerExit when at least one
//   side has a Rigidbody (kinematic ones count).
// - center is in the collider's local space; sizes scale with the Transform's lossyScale.
// - bounds and geometry read the current Transform, not the last physics step.
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/ColliderGeometry.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;

class Collider : public MonoBehaviour {
 public:
  bool isTrigger() const { return _isTrigger; }
  void SetIsTrigger(bool isTrigger);
  Vector3 center() const { return _center; }
  void SetCenter(const Vector3& center);

  // The nearest enabled, active Rigidbody on this object or above it (a disabled one counts as
  // absent); null for a static collider.
  Rigidbody* attachedRigidbody() const;
  Bounds bounds() const { return geometry().bounds(); }
  // This collider alone, against the current Transform.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  ColliderGeometry geometry() const;

  void Fields(FieldVisitor& f) override;
  void OnEnable() final;
  void OnDisable() final;

 protected:
  Collider() = default;
  // The shape in local space, scaled by `scale` (the lossyScale); position and rotation are
  // filled in by geometry().
  virtual ColliderGeometry ScaledShape(const Vector3& scale) const = 0;

 private:
  bool _isTrigger = false;
  Vector3 _center{0, 0, 0};
  PhysicsWorld* _world = nullptr;  // set while registered
};

}  // namespace engine
