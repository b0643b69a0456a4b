/*
 * Forwards the static physics calls to the current engine's world, which is looked up again on
 * each call. Without a world, getters report defaults, queries find nothing, and setters do
 * nothing, so a setting made then is lost rather than kept for a later world.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Only answers gravity() while there is no world; changing it does not alter the gravity a world
// simulates.
const Vector3 kDefaultGravity(0, -9.81f, 0);

}  // namespace

Vector3 Physics::gravity() {
  PhysicsWorld* world = PhysicsWorld::current();
  return world ? world->gravity() : kDefaultGravity;
}

void Physics::SetGravity(const Vector3& gravity) {
  if (PhysicsWorld* world = PhysicsWorld::current())
    world->SetGravity(gravity);
}

bool Physics::queriesHitTriggers() {
  PhysicsWorld* world = PhysicsWorld::current();
  return world ? world->queriesHitTriggers() : true;
}

void Physics::SetQueriesHitTriggers(bool hit) {
  if (PhysicsWorld* world = PhysicsWorld::current())
    world->SetQueriesHitTriggers(hit);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::current();
  // Without a world this is a miss, and `hit` stays as the caller passed it.
  return world && world->Raycast(ray, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // The full overload needs somewhere to write its result; this one reports only whether something
  // was hit.
  RaycastHit ignored;
  return Raycast(ray, ignored, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                      float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
  PhysicsWorld* world = PhysicsWorld::current();
  return world ? world->RaycastAll(ray, maxDistance, layerMask, triggers)
               : std::vector<RaycastHit>{};
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (PhysicsWorld* world = PhysicsWorld::current())
    world->IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  PhysicsWorld* world = PhysicsWorld::current();
  // Without a world no pair counts as ignored, which agrees with the default matrix.
  return world && world->GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* world = PhysicsWorld::current())
    world->SyncTransforms();
}

}  // namespace engine
