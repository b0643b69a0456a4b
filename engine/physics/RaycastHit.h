#pragma once
// RaycastHit: what a ray cast hit. `rigidbody` is the collider's attached Rigidbody (null for a
// static collider); `transform` is the Rigidbody's transform if there is one, else the collider's.
// The references read null once their objects are destroyed.
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};
  float distance = 0;
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<Transform> transform;
};

}  // namespace engine
