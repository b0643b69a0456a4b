#pragma once
// Physics: Unity's physics statics, over the PhysicsWorld of Engine::current() (see
// PhysicsWorld.h for the step, the pair rules and the traps).
//
// The physics module (engine/physics):
//   Rigidbody                          a simulated body (dynamic or kinematic)
//   Collider, BoxCollider, SphereCollider, CapsuleCollider   shapes; triggers
//   LayerMask                          layer bits and the layer-name table
//   Physics                            gravity, ray casts, the layer collision matrix
//   PhysicsWorld                       the Bullet world of one engine, stepped per fixed step
//   RaycastHit, Collision, ContactPoint, Bounds   what queries and messages hand out
//   ForceMode, RigidbodyConstraints, QueryTriggerInteraction   Unity's enums
// Messages reach MonoBehaviour::OnTriggerEnter/OnTriggerExit/OnCollisionEnter/OnCollisionExit.
//
// Ray casts:
// - The default layer mask is DefaultRaycastLayers: every layer but "Ignore Raycast" (2), as in
//   Unity; pass AllLayers to include it.
// - maxDistance defaults to infinity; a negative one finds nothing.
// - Triggers are hit when `triggers` is Collide, or UseGlobal and queriesHitTriggers (default
//   true). A ray starting inside a collider does not hit that collider.
// - RaycastAll returns every hit, nearest first; references in a hit read null once the hit
//   object is destroyed.
//
// Settings (gravity, the layer collision matrix, queriesHitTriggers) belong to the current
// engine's world: a new engine starts from Unity's defaults (gravity (0, -9.81, 0), every layer
// colliding with every layer).
#include <limits>
#include <vector>

#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Physics {
 public:
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;
  static constexpr int AllLayers = ~0;
  static constexpr float Infinity = std::numeric_limits<float>::infinity();

  static Vector3 gravity();
  static void SetGravity(const Vector3& gravity);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);

  static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Ray& ray, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static std::vector<RaycastHit> RaycastAll(
      const Ray& ray, float maxDistance = Infinity, int layerMask = DefaultRaycastLayers,
      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

  // Layer collision matrix: ignored pairs neither collide nor raise messages.
  static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
  static bool GetIgnoreLayerCollision(int layer1, int layer2);

  // Pushes every Transform change into the physics world now (queries do it themselves).
  static void SyncTransforms();
};

}  // namespace engine
