#pragma once
// PhysicsWorld: the Bullet world of one Engine, stepped once per fixed step from the engine's
// FramePhase::Physics hook with Time::fixedDeltaTime (one Bullet step, so a run is repeatable
// bit for bit). Physics (the statics) and the components go through it; tests may too.
//
// A step, in order:
//   1. sync: Bullet objects are made or remade for colliders and bodies enabled, disabled or
//      changed since the last step (shape, size, scale, trigger switch, layer, kinematic
//      switch, owning body); kinematic bodies, static colliders and teleported bodies take their
//      Transform's pose; pending MovePosition/MoveRotation, forces and velocities are applied;
//   2. one Bullet step;
//   3. dynamic bodies write their pose and velocity back to the Rigidbody and Transform,
//      kinematic bodies moved by MovePosition take their new pose;
//   4. trigger and collision pairs that began or ended are delivered (exits first, then enters,
//      in a fixed order), to the behaviours of both objects and of the attached Rigidbody's
//      object. A callback may create, disable or destroy anything: a pair ended by a callback
//      gets no later enter message.
//
// Rules:
// - The world is the engine's Physics subsystem: made with the engine, dropped after its objects
//   are destroyed. Of() finds it; current() is the world of Engine::current().
// - A trigger pair needs a Rigidbody on at least one side (kinematic counts); a collision pair
//   needs a dynamic (non-kinematic) body on one side; colliders of one body never pair; the
//   layer collision matrix (IgnoreLayerCollision) filters both.
// - Contacts of a pair are computed before the step moves the bodies (Bullet's order): a
//   message reports the pair as the step found it. A trigger collider on a body follows the
//   body's Transform as of the start of the step.
// - Queries (Raycast, RaycastAll) sync first, so they see the current Transforms.
// - Ray casts are exact against the collider shapes (Bullet's broadphase picks candidates); a
//   ray starting inside a collider does not hit it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subsystem.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"
#include "engine/physics/QueryTriggerInteraction.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

class Engine;
class Collider;
class Rigidbody;
class Collision;
class MonoBehaviour;
class Transform;

class PhysicsWorld : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Physics;
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  std::string_view name() const override { return "PhysicsWorld"; }
  std::span<const FramePhase> phases() const override;
  void Run(FramePhase phase) override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld& Of(Engine& engine);
  // A collider or body joins its engine's world when enabled (templates never do) and leaves it
  // when disabled; `world` remembers where it is registered.
  template <class Part>
  static void Register(Part& part, PhysicsWorld*& world) {
    if (part.gameObject().isTemplate())
      return;
    world = &Of(part.gameObject().scene().engine());
    world->Add(part);
  }
  template <class Part>
  static void Unregister(Part& part, PhysicsWorld*& world) {
    if (PhysicsWorld* registered = std::exchange(world, nullptr))
      registered->Remove(part);
  }
  static PhysicsWorld* current();  // null (logged) with no engine

  Vector3 gravity() const { return _gravity; }
  void SetGravity(const Vector3& gravity);
  bool queriesHitTriggers() const { return _queriesHitTriggers; }
  void SetQueriesHitTriggers(bool hit) { _queriesHitTriggers = hit; }
  void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
  bool GetIgnoreLayerCollision(int layer1, int layer2) const;

  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers);
  // Every hit, nearest first.
  std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                     QueryTriggerInteraction triggers);

  void SyncTransforms();
  void Simulate(float step);  // one step of `step` seconds (what the fixed-step hook runs)
  int64_t stepCount() const { return _steps; }

  // -- Registration (the components' OnEnable/OnDisable) --
  void Add(Collider& collider);
  void Remove(Collider& collider);  // ends its pairs now, with exit messages
  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);

 private:
  struct ColliderRecord;
  struct BodyRecord;
  struct Presence;
  struct Bullet;
  struct PairKey {
    uint64_t a = 0, b = 0;
    bool trigger = false;
    bool operator<(const PairKey& o) const {
      return a != o.a ? a < o.a : b != o.b ? b < o.b : trigger < o.trigger;
    }
  };
  struct Pair {
    Ref<Collider> a, b;
  };
  struct Contact;
  struct Message;

  void Sync();
  void SyncCollider(ColliderRecord& record);
  BodyRecord* OwnerOf(Collider& collider) const;
  void Place(ColliderRecord& record);
  void Unplace(ColliderRecord& record);
  void RebuildBody(BodyRecord& body);
  void ApplySettings(BodyRecord& body, bool force);
  void SyncBodyPose(BodyRecord& body);
  void ApplyPending(BodyRecord& body, float step);
  void WriteBack(BodyRecord& body);
  void Reinsert(ColliderRecord& record);
  void Reinsert(BodyRecord& body);
  void FreeRetired();
  void EraseTransform(BodyRecord& body);
  void RemoveRecord(ColliderRecord& record);
  bool LayersCollide(uint32_t layers1, uint32_t layers2) const;
  bool Collides(const Presence& a, const Presence& b) const;
  ColliderRecord* Resolve(const Presence& presence, int index) const;
  void Scan(std::vector<Message>& messages);
  void AddMessages(std::vector<Message>& messages, const PairKey& key, const Pair& pair, bool enter,
                   const Contact* contact);
  void Deliver(std::vector<Message>& messages, bool removal);
  static void Send(const Message& message, bool removal);

  Engine& _engine;
  std::unique_ptr<Bullet> _bullet;
  std::vector<std::unique_ptr<ColliderRecord>> _colliders;              // registration order
  std::vector<std::unique_ptr<BodyRecord>> _bodies;                     // registration order
  std::unordered_map<const Collider*, ColliderRecord*> _colliderIndex;  // lookup only
  std::unordered_map<const Rigidbody*, BodyRecord*> _bodyIndex;         // lookup only
  std::unordered_map<const Transform*, BodyRecord*> _bodyByTransform;   // lookup only
  std::map<PairKey, Pair> _pairs;
  std::array<uint32_t, 32> _collisionMasks;
  Vector3 _gravity{0, -9.81f, 0};
  bool _queriesHitTriggers = true;
  bool _reinsertAll = false;
  bool _syncing = false;
  uint64_t _serial = 0;
  int64_t _steps = 0;
};

}  // namespace engine
