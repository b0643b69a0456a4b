#pragma once
// ContactPoint: one point of a collision, seen from the receiving collider.
// Collision: what OnCollisionEnter/OnCollisionExit receive: the other collider, its Rigidbody,
// its transform (the Rigidbody's if any) and object, the relative velocity and the contacts at
// the moment the message was made (none for an exit).
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;
class GameObject;

struct ContactPoint {
  Vector3 point{0, 0, 0};
  Vector3 normal{0, 0, 0};  // points from the other collider towards this one
  float separation = 0;     // negative while penetrating
  Ref<Collider> thisCollider;
  Ref<Collider> otherCollider;
};

class Collision {
 public:
  Ref<Collider> collider;
  Ref<Rigidbody> rigidbody;
  Ref<Transform> transform;
  Ref<GameObject> gameObject;
  Vector3 relativeVelocity{0, 0, 0};
  std::vector<ContactPoint> contacts;

  int contactCount() const { return int(contacts.size()); }
  const ContactPoint& GetContact(int index) const { return contacts.at(size_t(index)); }
};

}  // namespace engine
