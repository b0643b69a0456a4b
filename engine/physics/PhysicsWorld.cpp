#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/log/Debug.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"

namespace engine {
namespace {

// Pairs enter once their shapes touch (within this) and stay while Bullet keeps their contact
// points (up to its breaking threshold): resting contacts do not flicker.
constexpr float kTouchDistance = 1e-3f;
// The broadphase needs a finite ray; nothing in a scene lies this far out.
constexpr float kFarthestRay = 1e6f;

btVector3 ToBt(const Vector3& v) {
  return btVector3(v.x, v.y, v.z);
}
Vector3 FromBt(const btVector3& v) {
  return Vector3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const Quaternion& q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
// Bullet's constructor takes w last, the engine's Quaternion takes it first; both conversions
// depend on that order.
Quaternion FromBt(const btQuaternion& q) {
  return Quaternion(q.w(), q.x(), q.y(), q.z());
}
btTransform ToBt(const Vector3& position, const Quaternion& rotation) {
  return btTransform(ToBt(rotation), ToBt(position));
}

// Sizes are raised to kSmallest so that a zero or negative extent still gives a usable shape. A
// kind outside the switch yields null, which RebuildBody and Unplace check for.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderGeometry& g) {
  constexpr float kSmallest = 1e-4f;
  switch (g.kind) {
    case ShapeKind::Box: {
      const Vector3 half = glm::max(g.halfExtents, Vector3(kSmallest));
      // The margin is a fifth of the thinnest half extent, at most 0.04: half extents (0.5, 0.05,
      // 0.5) give 0.01, a unit cube gives 0.04.
      auto box = std::make_unique<btBoxShape>(ToBt(half));
      // The margin lies inside a box's extents; thin boxes need a thinner one.
      box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
      return box;
    }
    case ShapeKind::Sphere:
      return std::make_unique<btSphereShape>(std::max(g.radius, kSmallest));
    case ShapeKind::Capsule: {
      const float radius = std::max(g.radius, kSmallest);
      if (g.halfHeight <= 0)
        return std::make_unique<btSphereShape>(radius);
      // Bullet's capsule length runs between the centres of the caps, not tip to tip: halfHeight
      // 0.5 with radius 0.5 passes 1 and stands 2 tall.
      const float length = 2 * g.halfHeight;
      if (g.axis == 0)
        return std::make_unique<btCapsuleShapeX>(radius, length);
      if (g.axis == 2)
        return std::make_unique<btCapsuleShapeZ>(radius, length);
      return std::make_unique<btCapsuleShape>(radius, length);
    }
  }
  return nullptr;
}

// Unity's drag (v /= 1 + drag * dt per step) as Bullet's damping (v *= (1 - d)^dt).
float DampingFor(float drag, float step) {
  if (drag <= 0 || step <= 0)
    return 0;
  // Solves (1 - d)^step = 1 / (1 + drag * step) for d. With drag 1 and step 0.02, d = 1 -
  // 1.02^-50, about 0.628, and 0.372^0.02 is about 0.980, the same as 1 / 1.02.
  return std::clamp(1.0f - std::pow(1.0f + drag * step, -1.0f / step), 0.0f, 1.0f);
}

// A layer outside 0 to 31 counts as layer 0, so the shift stays defined and the result has exactly
// one bit.
uint32_t LayerBit(int layer) {
  return (layer >= 0 && layer < 32) ? (1u << layer) : 1u;
}

}  // namespace

// What a Bullet object's user pointer holds: the body it belongs to (null: static) and the
// layers of its colliders; `collider` when the object is one collider's own.
struct PhysicsWorld::Presence {
  BodyRecord* body = nullptr;
  ColliderRecord* collider = nullptr;
  uint32_t layers = 0;
};

// Once placed, a record is in one of two states: with `object` set it has its own Bullet object,
// with `object` null its shape is a child of the owner's compound.
struct PhysicsWorld::ColliderRecord {
  // Still needed as the key into _colliderIndex after the component has died and `alive` no longer
  // leads to it.
  Collider* collider = nullptr;
  Ref<Collider> alive;
  // Taken from a counter shared with the bodies. It orders the two sides of a pair and breaks ties
  // between ray hits.
  uint64_t serial = 0;
  ColliderGeometry geometry;       // world space, as last synced
  Vector3 localPosition{0, 0, 0};  // in the owning body's frame
  Quaternion localRotation{1, 0, 0, 0};
  bool trigger = false;
  int layer = 0;
  bool placed = false;
  BodyRecord* owner = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
  Presence presence;
};

struct PhysicsWorld::BodyRecord {
  Rigidbody* rigidbody = nullptr;
  Ref<Rigidbody> alive;
  uint64_t serial = 0;
  // Declared before `body`, so the body is destroyed first while its shape still exists.
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btRigidBody> body;
  std::vector<ColliderRecord*> children;  // compound child index -> collider
  Presence presence;
  // Pose last shared with the Transform. SyncBodyPose takes a difference from it as a move made
  // from outside the simulation.
  Vector3 position{0, 0, 0};
  Quaternion rotation{1, 0, 0, 0};
  // Kept because the solver has already changed the velocity by the time contacts are scanned;
  // AddMessages builds relativeVelocity from it.
  Vector3 velocityBeforeStep{0, 0, 0};
  bool rebuild = true;
  // Settings as last applied.
  bool kinematic = false;
  bool useGravity = true;
  float mass = 1;
  RigidbodyConstraints constraints = RigidbodyConstraints::None;
};

struct PhysicsWorld::Contact {
  // Smallest separation over the pair's points, negative when they overlap. Infinity lets the
  // first std::min take the first point.
  float distance = std::numeric_limits<float>::infinity();
  std::vector<ContactPoint> points;  // seen from `a`
};

// Built before any callback runs and sent afterwards; the Refs let Send notice a component that
// died in between.
struct PhysicsWorld::Message {
  PairKey key;
  bool trigger = false;
  bool enter = false;
  Ref<Collider> self;
  Ref<Collider> other;
  Collision collision;  // for collision messages
};

// Layers and the one-body rule decide which Bullet objects may pair.
class LayerFilter final : public btOverlapFilterCallback {
 public:
  using Test = bool (*)(const void* world, const void* a, const void* b);
  LayerFilter(const void* world, Test test) : _world(world), _test(test) {}
  // Replaces Bullet's own group and mask test. It reads both user pointers, so these must be set
  // before an object is added to the world.
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0,
                               btBroadphaseProxy* proxy1) const override {
    const auto* a = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
    return _test(_world, a->getUserPointer(), b->getUserPointer());
  }

 private:
  const void* _world;
  Test _test;
};

struct PhysicsWorld::Bullet {
  // The lambda captures nothing and so converts to a plain function pointer, while still being
  // allowed to use the private Presence and Collides.
  explicit Bullet(PhysicsWorld& owner)
      : filter(&owner, [](const void* world, const void* a, const void* b) {
          return static_cast<const PhysicsWorld*>(world)->Collides(
              *static_cast<const Presence*>(a), *static_cast<const Presence*>(b));
        }) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
  }

  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Declared after the four parts whose addresses it takes, so it is built after them and
  // destroyed before them.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;
  std::vector<std::unique_ptr<btCollisionShape>> retired;  // freed once nothing uses them
};

// --- life ---

PhysicsWorld::PhysicsWorld(Engine& engine)
    : _engine(engine), _bullet(std::make_unique<Bullet>(*this)) {
  _collisionMasks.fill(~0u);
  _bullet->world.setGravity(ToBt(_gravity));
}

SC_REGISTER_SUBSYSTEM(PhysicsWorld);

std::span<const FramePhase> PhysicsWorld::phases() const {
  static constexpr FramePhase kPhases[] = {FramePhase::Physics};
  return kPhases;
}

void PhysicsWorld::Run(FramePhase) {
  Simulate(float(_engine.time().fixedDeltaTime));
}

PhysicsWorld::~PhysicsWorld() {
  for (auto& record : _colliders)
    if (record->object && record->placed)
      _bullet->world.removeCollisionObject(record->object.get());
  for (auto& body : _bodies)
    if (body->body)
      _bullet->world.removeRigidBody(body->body.get());
  _bodies.clear();
  _colliders.clear();
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
  return engine.subsystem<PhysicsWorld>();
}

PhysicsWorld* PhysicsWorld::current() {
  Engine* engine = Engine::currentOrNull();
  if (!engine) {
    Debug::LogError("Physics: no engine is running; make an engine::Engine first");
    return nullptr;
  }
  return &Of(*engine);
}

// --- settings ---

void PhysicsWorld::SetGravity(const Vector3& gravity) {
  _gravity = gravity;
  _bullet->world.setGravity(ToBt(gravity));
  for (auto& body : _bodies)
    if (body->body && !body->kinematic)
      body->body->activate(true);
}

// Both masks are changed to keep the table symmetric: ignoring 3 and 5 clears bit 5 of mask 3 and
// bit 3 of mask 5. LayersCollide relies on this when it reads only the masks of its first
// argument.
void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
    Debug::LogError("Physics: layer numbers must be between 0 and 31");
    return;
  }
  if (ignore) {
    _collisionMasks[size_t(layer1)] &= ~(1u << layer2);
    _collisionMasks[size_t(layer2)] &= ~(1u << layer1);
  } else {
    _collisionMasks[size_t(layer1)] |= 1u << layer2;
    _collisionMasks[size_t(layer2)] |= 1u << layer1;
  }
  // Bullet keeps pairs it has already accepted and asks the filter only about new ones, so the
  // next Sync takes objects out and adds them again.
  _reinsertAll = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
  if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31)
    return false;
  return (_collisionMasks[size_t(layer1)] & (1u << layer2)) == 0;
}

// Takes sets of layers and is true if any layer of one may meet any layer of the other. For a body
// the set joins all its colliders, so Scan repeats the test for the two colliders in contact.
bool PhysicsWorld::LayersCollide(uint32_t layers1, uint32_t layers2) const {
  for (int layer = 0; layer < 32; ++layer)
    if ((layers1 & (1u << layer)) && (_collisionMasks[size_t(layer)] & layers2))
      return true;
  return false;
}

// A trigger on a rigidbody carries that body in its Presence too, so the same-body test also stops
// it from pairing with its own body.
bool PhysicsWorld::Collides(const Presence& a, const Presence& b) const {
  if (!a.body && !b.body)
    return false;  // two static colliders never pair
  if (a.body == b.body)
    return false;  // colliders of one body
  return LayersCollide(a.layers, b.layers);
}

// --- registration ---

void PhysicsWorld::Add(Collider& collider) {
  if (_colliderIndex.count(&collider))
    return;
  // Only the record is made here. `placed` starts false, which makes the next Sync create the
  // Bullet side.
  auto record = std::make_unique<ColliderRecord>();
  record->collider = &collider;
  record->alive = Ref<Collider>(collider);
  record->serial = ++_serial;
  // The record lives on the heap, so this address holds even when _colliders grows.
  record->presence.collider = record.get();
  _colliderIndex[&collider] = record.get();
  _colliders.push_back(std::move(record));
}

// Ends the collider's pairs at once instead of waiting for Scan. The exit messages are built while
// the pairs still exist but sent after the record is gone, so callbacks find the world's tables
// already updated.
void PhysicsWorld::Remove(Collider& collider) {
  auto found = _colliderIndex.find(&collider);
  if (found == _colliderIndex.end())
    return;
  ColliderRecord& record = *found->second;
  const uint64_t serial = record.serial;
  std::vector<Message> messages;
  for (auto it = _pairs.begin(); it != _pairs.end();) {
    if (it->first.a == serial || it->first.b == serial) {
      AddMessages(messages, it->first, it->second, false, nullptr);
      it = _pairs.erase(it);
    } else {
      ++it;
    }
  }
  RemoveRecord(record);
  Deliver(messages, true);
}

// The owner has to be noted before Unplace, which clears the `placed` flag and the object that
// tell a compound child from a separate object.
void PhysicsWorld::RemoveRecord(ColliderRecord& record) {
  BodyRecord* owner = record.placed && !record.object ? record.owner : nullptr;
  Unplace(record);
  _colliderIndex.erase(record.collider);
  auto it = std::find_if(_colliders.begin(), _colliders.end(),
                         [&](const auto& owned) { return owned.get() == &record; });
  // Holds the record until the function returns: it leaves the list, so RebuildBody cannot pick it
  // up again, but the `record` reference stays valid.
  std::unique_ptr<ColliderRecord> owned = std::move(*it);
  _colliders.erase(it);
  if (owner)
    RebuildBody(*owner);  // Bullet must stop using the shape before it goes
  FreeRetired();
}

void PhysicsWorld::Add(Rigidbody& rigidbody) {
  if (_bodyIndex.count(&rigidbody))
    return;
  auto record = std::make_unique<BodyRecord>();
  record->rigidbody = &rigidbody;
  record->alive = Ref<Rigidbody>(rigidbody);
  record->serial = ++_serial;
  record->presence.body = record.get();
  _bodyIndex[&rigidbody] = record.get();
  // Lets OwnerOf find a body by walking up the Transform parents.
  _bodyByTransform[&rigidbody.transform()] = record.get();
  _bodies.push_back(std::move(record));
}

void PhysicsWorld::Remove(Rigidbody& rigidbody) {
  auto found = _bodyIndex.find(&rigidbody);
  if (found == _bodyIndex.end())
    return;
  BodyRecord& body = *found->second;
  // Its colliders stay registered; the next sync makes them static (or another body's).
  for (auto& record : _colliders)
    if (record->owner == &body) {
      Unplace(*record);
      // The body is about to be freed; a stale owner would be followed by the next SyncCollider.
      record->owner = nullptr;
    }
  if (body.body)
    _bullet->world.removeRigidBody(body.body.get());
  _bodyIndex.erase(&rigidbody);
  EraseTransform(body);
  auto it = std::find_if(_bodies.begin(), _bodies.end(),
                         [&](const auto& owned) { return owned.get() == &body; });
  std::unique_ptr<BodyRecord> owned = std::move(*it);
  _bodies.erase(it);
  // Frees the compound before FreeRetired releases the child shapes it points to.
  owned.reset();
  FreeRetired();
}

// Searches by value because Sync also calls it for dead rigidbodies, which can no longer be asked
// for their Transform.
void PhysicsWorld::EraseTransform(BodyRecord& body) {
  for (auto it = _bodyByTransform.begin(); it != _bodyByTransform.end(); ++it)
    if (it->second == &body) {
      _bodyByTransform.erase(it);
      return;
    }
}

// --- sync ---

PhysicsWorld::BodyRecord* PhysicsWorld::OwnerOf(Collider& collider) const {
  // Runs for every collider every step: hash look-ups rather than component searches.
  for (const Transform* t = &collider.transform(); t; t = t->parent())
    if (auto found = _bodyByTransform.find(t); found != _bodyByTransform.end())
      return found->second;
  // The walk passed the root without meeting a registered body, so the collider is static.
  // Otherwise the nearest body up the tree wins.
  return nullptr;
}

void PhysicsWorld::SyncTransforms() {
  Sync();
}

void PhysicsWorld::Sync() {
  // Keeps a nested call, such as a ray query made while syncing, from changing the lists being
  // walked.
  if (_syncing)
    return;
  _syncing = true;
  // Records whose component died without OnDisable (freed some other way) are dropped,
  // bodies first so that no compound is rebuilt for a dead body.
  for (size_t i = _bodies.size(); i-- > 0;)
    if (!_bodies[i]->alive) {
      BodyRecord& body = *_bodies[i];
      for (auto& record : _colliders)
        if (record->owner == &body) {
          Unplace(*record);
          record->owner = nullptr;
        }
      if (body.body)
        _bullet->world.removeRigidBody(body.body.get());
      _bodyIndex.erase(body.rigidbody);
      EraseTransform(body);
      _bodies.erase(_bodies.begin() + std::ptrdiff_t(i));
    }
  for (size_t i = _colliders.size(); i-- > 0;)
    if (!_colliders[i]->alive)
      RemoveRecord(*_colliders[i]);
  // Later steps use body->body without a check, so a body that has none yet must go through
  // RebuildBody first.
  for (auto& body : _bodies)
    if (!body->body)
      body->rebuild = true;
  // Colliders come before bodies: they only flag their owner, so several changes to one body cost
  // a single rebuild.
  for (auto& record : _colliders)
    SyncCollider(*record);
  for (auto& body : _bodies) {
    if (body->rebuild)
      RebuildBody(*body);
    // Read after a possible rebuild, which applies the settings before adding the body. Only a
    // switch without a rebuild therefore leads to Reinsert.
    const bool wasKinematic = body->kinematic;
    ApplySettings(*body, false);
    // Bullet files a body as moving or static when it is added: a switch needs a fresh add.
    if (wasKinematic != body->kinematic)
      Reinsert(*body);
    SyncBodyPose(*body);
  }
  if (_reinsertAll) {
    _reinsertAll = false;
    for (auto& record : _colliders)
      if (record->object && record->placed)
        Reinsert(*record);
    for (auto& body : _bodies)
      Reinsert(*body);
  }
  FreeRetired();
  _syncing = false;
}

// Does the least that a change calls for. A new owner, trigger state or shape replaces the Bullet
// side, a new layer files it again, and a new pose only moves it.
void PhysicsWorld::SyncCollider(ColliderRecord& record) {
  Collider& collider = *record.collider;
  const ColliderGeometry geometry = collider.geometry();
  BodyRecord* owner = OwnerOf(collider);
  const bool trigger = collider.isTrigger();
  const int layer = collider.gameObject().layer();
  if (!record.placed || owner != record.owner || trigger != record.trigger ||
      !geometry.SameShape(record.geometry)) {
    Unplace(record);
    record.geometry = geometry;
    record.owner = owner;
    record.trigger = trigger;
    record.layer = layer;
    Place(record);
    return;
  }
  // The filter sees a layer only when an object is added. A compound child has no object of its
  // own, so its body is rebuilt to merge the layers again.
  if (layer != record.layer) {
    record.layer = layer;
    if (record.object) {
      record.presence.layers = LayerBit(layer);
      Reinsert(record);
    } else if (record.owner) {
      record.owner->rebuild = true;
    }
  }
  // A compound child stores the new world geometry too, since ray queries test against it, but
  // Bullet moves the child along with its body.
  if (!geometry.SamePose(record.geometry)) {
    record.geometry = geometry;
    if (record.object) {
      record.object->setWorldTransform(ToBt(geometry.position, geometry.rotation));
      record.object->setInterpolationWorldTransform(record.object->getWorldTransform());
    }
  }
  if (record.owner && !record.object) {
    // A child collider that moved inside its body: the compound is remade.
    Transform& bodyTransform = record.owner->rigidbody->transform();
    // Chains local transforms from the collider up to the body rather than comparing world poses.
    // Moving the body leaves these inputs untouched, so the exact comparison below does not see
    // rounding noise and rebuild for nothing.
    Vector3 position = collider.center();
    Quaternion rotation(1, 0, 0, 0);
    for (Transform* t = &collider.transform(); t && t != &bodyTransform; t = t->parent()) {
      position = t->localRotation() * (t->localScale() * position) + t->localPosition();
      rotation = t->localRotation() * rotation;
    }
    // Bullet's transforms carry no scale, so the body's own is folded in here: a child at local
    // (1, 0, 0) under a body scaled by 2 sits at (2, 0, 0).
    position *= bodyTransform.lossyScale();
    if (position != record.localPosition || rotation != record.localRotation) {
      record.localPosition = position;
      record.localRotation = rotation;
      record.owner->rebuild = true;
    }
  }
}

void PhysicsWorld::Place(ColliderRecord& record) {
  record.shape = MakeShape(record.geometry);
  // Must be set before the nested SyncCollider call below, which would otherwise call Place again
  // without end.
  record.placed = true;
  if (record.owner && !record.trigger) {
    // NaN differs from every value, itself included, so SyncCollider is certain to compute and
    // store the real local pose.
    record.localPosition = Vector3(std::numeric_limits<float>::quiet_NaN());  // recomputed
    record.owner->rebuild = true;
    SyncCollider(record);
    return;
  }
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(record.shape.get());
  object->setWorldTransform(ToBt(record.geometry.position, record.geometry.rotation));
  object->setInterpolationWorldTransform(object->getWorldTransform());
  int flags = 0;
  // Bullet still makes contact points for a trigger, which Scan needs, but the solver does not
  // push anything.
  if (record.trigger)
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  flags |=
      record.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  object->setCollisionFlags(flags);
  // Bullet skips a pair when both sides are inactive. Triggers and objects owned by a body stay
  // active so that their contacts with sleeping bodies are still tracked; plain static colliders
  // may sleep.
  object->forceActivationState(record.owner || record.trigger ? DISABLE_DEACTIVATION
                                                              : ISLAND_SLEEPING);
  record.presence.body = record.owner;
  record.presence.layers = LayerBit(record.layer);
  // Has to come before addCollisionObject, since adding can run the layer filter, which reads this
  // pointer.
  object->setUserPointer(&record.presence);
  record.object = std::move(object);
  _bullet->world.addCollisionObject(record.object.get());
}

// Does nothing for a record that is not placed, so repeated calls are harmless. The shape is set
// aside rather than freed because the owner's compound may still point to it until it is rebuilt.
void PhysicsWorld::Unplace(ColliderRecord& record) {
  if (!record.placed)
    return;
  record.placed = false;
  if (record.object) {
    _bullet->world.removeCollisionObject(record.object.get());
    record.object.reset();
  } else if (record.owner) {
    record.owner->rebuild = true;
  }
  if (record.shape)
    _bullet->retired.push_back(std::move(record.shape));
  record.presence.body = nullptr;
}

// Clears all retired shapes or none. A body with no Bullet object yet does not hold them back, as
// it has no compound.
void PhysicsWorld::FreeRetired() {
  for (auto& body : _bodies)
    if (body->rebuild && body->body)
      return;  // a compound may still hold a retired shape
  _bullet->retired.clear();
}

// Replaces the compound but keeps an existing btRigidBody. Called directly by RemoveRecord as well
// as by Sync, so it must leave the body complete and in the world.
void PhysicsWorld::RebuildBody(BodyRecord& body) {
  Rigidbody& rigidbody = *body.rigidbody;
  body.children.clear();
  uint32_t layers = 0;
  for (auto& record : _colliders)
    if (record->owner == &body && record->placed && !record->object && record->shape) {
      // Children are added to the compound in this same order, so Bullet's child index is also the
      // index here; Resolve depends on it.
      body.children.push_back(record.get());
      layers |= LayerBit(record->layer);
    }
  auto compound = std::make_unique<btCompoundShape>(true, int(body.children.size()));
  for (ColliderRecord* child : body.children)
    compound->addChildShape(ToBt(child->localPosition, child->localRotation), child->shape.get());
  // A body without solid colliders takes the layer of its own GameObject, so its set is not empty.
  body.presence.layers = layers ? layers : LayerBit(rigidbody.gameObject().layer());
  const Transform& t = rigidbody.transform();
  body.position = t.position();
  body.rotation = t.rotation();
  const btTransform pose = ToBt(body.position, body.rotation);
  // Taking the body out of the world drops its cached pairs and contacts, whose child indices
  // belong to the old compound.
  if (body.body) {
    _bullet->world.removeRigidBody(body.body.get());
    body.body->setCollisionShape(compound.get());
  } else {
    // There is no motion state, since WriteBack copies poses itself. Inertia stays zero here until
    // ApplySettings works it out.
    btRigidBody::btRigidBodyConstructionInfo info(rigidbody.mass(), nullptr, compound.get());
    info.m_startWorldTransform = pose;
    info.m_friction = 0.6f;
    body.body = std::make_unique<btRigidBody>(info);
    body.body->setSleepingThresholds(0.1f, 0.1f);
    body.body->setUserPointer(&body.presence);
    body.body->setLinearVelocity(ToBt(rigidbody._velocity));
    body.body->setAngularVelocity(ToBt(rigidbody._angularVelocity));
    rigidbody._velocityChanged = false;
  }
  // The old compound is freed by this assignment, which is why the body was pointed at the new one
  // first.
  body.compound = std::move(compound);
  body.rebuild = false;
  // Must precede addRigidBody, which reads the kinematic and gravity flags to file the body and
  // give it gravity.
  ApplySettings(body, true);
  _bullet->world.addRigidBody(body.body.get());
}

// Copies the Rigidbody's settings to Bullet only when one has changed, unless `force` asks for all
// of them, as after a new compound or a fresh add.
void PhysicsWorld::ApplySettings(BodyRecord& body, bool force) {
  Rigidbody& rigidbody = *body.rigidbody;
  btRigidBody& bt = *body.body;
  if (!force && body.kinematic == rigidbody._isKinematic && body.mass == rigidbody._mass &&
      body.useGravity == rigidbody._useGravity && body.constraints == rigidbody._constraints)
    return;
  const bool wasKinematic = body.kinematic;
  body.kinematic = rigidbody._isKinematic;
  body.mass = rigidbody._mass;
  body.useGravity = rigidbody._useGravity;
  body.constraints = rigidbody._constraints;
  int flags = bt.getCollisionFlags();
  if (body.kinematic) {
    bt.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    bt.setMassProps(0, btVector3(0, 0, 0));
    bt.setLinearVelocity(btVector3(0, 0, 0));
    bt.setAngularVelocity(btVector3(0, 0, 0));
    // Bullet derives a kinematic body's velocity from the gap between these two transforms; making
    // them equal leaves none.
    bt.setInterpolationWorldTransform(bt.getWorldTransform());
    bt.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    bt.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    // An empty compound has no extent to compute inertia from, so each axis gets a tenth of the
    // mass: mass 2 gives 0.2.
    if (body.compound && body.compound->getNumChildShapes() > 0)
      body.compound->calculateLocalInertia(body.mass, inertia);
    else
      inertia.setValue(0.1f * body.mass, 0.1f * body.mass, 0.1f * body.mass);
    bt.setMassProps(body.mass, inertia);
    // Only a forced call or a switch from kinematic wakes the body; a new mass or constraint alone
    // lets it sleep on.
    if (wasKinematic || force) {
      bt.forceActivationState(ACTIVE_TAG);
      bt.activate(true);
    }
  }
  bt.updateInertiaTensor();
  const bool gravity = body.useGravity && !body.kinematic;
  // Without this flag Bullet would give the body world gravity again when it is added or when the
  // world's gravity is set.
  bt.setFlags(gravity ? bt.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                      : bt.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  bt.setGravity(gravity ? ToBt(_gravity) : btVector3(0, 0, 0));
  // Yields a factor, not a yes or no: 0 for a frozen axis, 1 for a free one. Bullet multiplies
  // motion along the axis by it.
  const auto frozen = [&](RigidbodyConstraints flag) {
    return HasConstraint(body.constraints, flag) ? 0.0f : 1.0f;
  };
  bt.setLinearFactor(btVector3(frozen(RigidbodyConstraints::FreezePositionX),
                               frozen(RigidbodyConstraints::FreezePositionY),
                               frozen(RigidbodyConstraints::FreezePositionZ)));
  bt.setAngularFactor(btVector3(frozen(RigidbodyConstraints::FreezeRotationX),
                                frozen(RigidbodyConstraints::FreezeRotationY),
                                frozen(RigidbodyConstraints::FreezeRotationZ)));
}

void PhysicsWorld::SyncBodyPose(BodyRecord& body) {
  const Transform& t = body.rigidbody->transform();
  const Vector3 position = t.position();
  const Quaternion rotation = t.rotation();
  if (position == body.position && rotation == body.rotation)
    return;
  // Moved by its Transform since the last step: a teleport, no velocity from it.
  body.position = position;
  body.rotation = rotation;
  const btTransform pose = ToBt(position, rotation);
  body.body->setWorldTransform(pose);
  // Both transforms are set so that a kinematic body shows no gap, from which Bullet would derive
  // a velocity.
  body.body->setInterpolationWorldTransform(pose);
  if (!body.kinematic)
    body.body->activate(true);
}

// Removal drops the cached pairs, and adding asks the layer filter afresh.
void PhysicsWorld::Reinsert(ColliderRecord& record) {
  _bullet->world.removeCollisionObject(record.object.get());
  _bullet->world.addCollisionObject(record.object.get());
}

void PhysicsWorld::Reinsert(BodyRecord& body) {
  _bullet->world.removeRigidBody(body.body.get());
  _bullet->world.addRigidBody(body.body.get());
  ApplySettings(body, true);
}

// --- step ---

void PhysicsWorld::ApplyPending(BodyRecord& body, float step) {
  Rigidbody& rb = *body.rigidbody;
  btRigidBody& bt = *body.body;
  if (body.kinematic) {
    if (rb._movePosition || rb._moveRotation) {
      // The move happens over this step: Bullet derives the velocity that pushes others.
      const Vector3 position = rb._movePosition.value_or(body.position);
      const Quaternion rotation = rb._moveRotation.value_or(body.rotation);
      bt.setWorldTransform(ToBt(position, rotation));
    }
    // Forces gathered while kinematic are thrown away, so they do not all act at once when the
    // body turns dynamic.
    rb._force = rb._impulse = rb._torque = rb._torqueImpulse = rb._torqueAccel = rb._angularChange =
        Vector3(0, 0, 0);
    rb._sleepRequest = 0;
    return;
  }
  // An assigned velocity replaces Bullet's first, so that impulses from the same step add to it.
  if (rb._velocityChanged) {
    bt.setLinearVelocity(ToBt(rb._velocity));
    bt.setAngularVelocity(ToBt(rb._angularVelocity));
    rb._velocityChanged = false;
  }
  // These are already changes of velocity and are added without dividing by mass or inertia.
  // setLinearVelocity and setAngularVelocity ignore the axis factors, so frozen axes are masked by
  // hand.
  const Vector3 linear = rb._impulse;
  const Vector3 angular = rb._angularChange + rb._torqueAccel * step;
  if (linear != Vector3(0, 0, 0))
    bt.setLinearVelocity(bt.getLinearVelocity() + ToBt(linear) * bt.getLinearFactor());
  if (angular != Vector3(0, 0, 0))
    bt.setAngularVelocity(bt.getAngularVelocity() + ToBt(angular) * bt.getAngularFactor());
  // _force acts as an acceleration, hence the mass: 3 on a body of mass 2 applies a force of 6.
  // The torques below go in unscaled, and Bullet applies the inertia.
  if (rb._force != Vector3(0, 0, 0))
    bt.applyCentralForce(ToBt(rb._force * body.mass));
  if (rb._torque != Vector3(0, 0, 0))
    bt.applyTorque(ToBt(rb._torque));
  if (rb._torqueImpulse != Vector3(0, 0, 0))
    bt.applyTorqueImpulse(ToBt(rb._torqueImpulse));
  rb._force = rb._impulse = rb._torque = rb._torqueImpulse = rb._torqueAccel = rb._angularChange =
      Vector3(0, 0, 0);
  bt.setDamping(DampingFor(rb._drag, step), DampingFor(rb._angularDrag, step));
  // Handled after the forces, so a request to sleep (1) also cancels the velocity they just gave;
  // 2 wakes the body.
  if (rb._sleepRequest == 1) {
    bt.setLinearVelocity(btVector3(0, 0, 0));
    bt.setAngularVelocity(btVector3(0, 0, 0));
    bt.setActivationState(ISLAND_SLEEPING);
  } else if (rb._sleepRequest == 2) {
    bt.activate(true);
  }
  rb._sleepRequest = 0;
  // Taken after all pending changes, so it is the velocity with which the body enters the step.
  body.velocityBeforeStep = FromBt(bt.getLinearVelocity());
}

void PhysicsWorld::WriteBack(BodyRecord& body) {
  Rigidbody& rb = *body.rigidbody;
  btRigidBody& bt = *body.body;
  Transform& t = rb.transform();
  if (body.kinematic) {
    // Without a requested move the Transform already holds the pose, so there is nothing to write.
    if (!rb._movePosition && !rb._moveRotation)
      return;
    if (rb._movePosition)
      t.SetPosition(*rb._movePosition);
    if (rb._moveRotation)
      t.SetRotation(*rb._moveRotation);
    // Cleared only now, because ApplyPending needed the targets before the step and the Transform
    // after it.
    rb._movePosition.reset();
    rb._moveRotation.reset();
  } else {
    rb._sleeping = bt.getActivationState() == ISLAND_SLEEPING;
    // A sleeping body leaves its Transform untouched and reports zero velocity.
    if (rb._sleeping) {
      rb._velocity = rb._angularVelocity = Vector3(0, 0, 0);
      return;  // not moved
    }
    const btTransform& pose = bt.getWorldTransform();
    t.SetPosition(FromBt(pose.getOrigin()));
    t.SetRotation(glm::normalize(FromBt(pose.getRotation())));
    rb._velocity = FromBt(bt.getLinearVelocity());
    rb._angularVelocity = FromBt(bt.getAngularVelocity());
  }
  // Read back from the Transform instead of from Bullet: setting a world pose under a parent can
  // round it, and SyncBodyPose, which compares exactly, would take that for a teleport.
  body.position = t.position();
  body.rotation = t.rotation();
}

// The order matters. Sync gives every body a Bullet object for ApplyPending, and callbacks come
// last, when the loops over the bodies are done, because they may add or remove components.
void PhysicsWorld::Simulate(float step) {
  if (_syncing)
    return;
  Sync();
  for (auto& body : _bodies)
    ApplyPending(*body, step);
  // With zero sub-steps allowed, Bullet advances once by exactly `step` instead of dividing time
  // into its own fixed steps.
  _bullet->world.stepSimulation(step, 0);
  ++_steps;
  for (auto& body : _bodies)
    WriteBack(*body);
  std::vector<Message> messages;
  Scan(messages);
  Deliver(messages, false);
}

// --- pairs and messages ---

PhysicsWorld::ColliderRecord* PhysicsWorld::Resolve(const Presence& presence, int index) const {
  if (presence.collider)
    return presence.collider;
  if (!presence.body)
    return nullptr;
  const auto& children = presence.body->children;
  if (index >= 0 && size_t(index) < children.size())
    return children[size_t(index)];
  // The index does not always name a child. With a single child the answer is clear anyway;
  // otherwise null makes Scan skip the point.
  return children.size() == 1 ? children[0] : nullptr;
}

// Groups Bullet's contact points by collider pair and compares the result with _pairs. The map
// sorts by key, so message order does not hang on Bullet's manifold order.
void PhysicsWorld::Scan(std::vector<Message>& messages) {
  struct Found {
    Pair pair;
    Contact contact;
  };
  std::map<PairKey, Found> found;
  btCollisionDispatcher& dispatcher = _bullet->dispatcher;
  for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
    btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
    const auto* presence0 = static_cast<const Presence*>(manifold->getBody0()->getUserPointer());
    const auto* presence1 = static_cast<const Presence*>(manifold->getBody1()->getUserPointer());
    for (int j = 0; j < manifold->getNumContacts(); ++j) {
      const btManifoldPoint& point = manifold->getContactPoint(j);
      ColliderRecord* a = Resolve(*presence0, point.m_index0);
      ColliderRecord* b = Resolve(*presence1, point.m_index1);
      if (!a || !b || a == b || !a->alive || !b->alive)
        continue;
      Vector3 normal = FromBt(point.m_normalWorldOnB);  // from b towards a
      Vector3 onA = FromBt(point.getPositionWorldOnA());
      // The lower serial is always `a`, so a pair has one key whichever way round Bullet lists it.
      // Swapping also turns the normal and takes the point on the other surface.
      if (a->serial > b->serial) {
        std::swap(a, b);
        normal = -normal;
        onA = FromBt(point.getPositionWorldOnB());
      }
      // A trigger pair needs a rigidbody on at least one side, a collision pair a non-kinematic
      // one. A kinematic body thus enters a static trigger but gets no collision with a static
      // wall.
      const bool trigger = a->trigger || b->trigger;
      if (trigger ? !(a->owner || b->owner)
                  : !((a->owner && !a->owner->kinematic) || (b->owner && !b->owner->kinematic)))
        continue;
      if (!LayersCollide(LayerBit(a->layer), LayerBit(b->layer)))
        continue;
      // The trigger flag is part of the key, so switching a collider to a trigger ends the
      // collision pair and starts a trigger pair.
      const PairKey key{a->serial, b->serial, trigger};
      Found& entry = found[key];
      entry.pair = Pair{a->alive, b->alive};
      entry.contact.distance = std::min(entry.contact.distance, point.getDistance());
      entry.contact.points.push_back(
          ContactPoint{onA, normal, point.getDistance(), a->alive, b->alive});
    }
  }
  std::map<PairKey, Pair> now;
  std::vector<std::pair<PairKey, Found*>> entered;
  for (auto& [key, entry] : found) {
    // A gap of 0.005 is too wide to start a pair but keeps one that already exists.
    const bool had = _pairs.count(key) > 0;
    if (!had && entry.contact.distance > kTouchDistance)
      continue;
    now.emplace(key, entry.pair);
    // The pointer stays good because `found` is not changed after this loop begins.
    if (!had)
      entered.emplace_back(key, &entry);
  }
  for (const auto& [key, pair] : _pairs)
    if (!now.count(key))
      AddMessages(messages, key, pair, false, nullptr);
  for (const auto& [key, entry] : entered)
    AddMessages(messages, key, entry->pair, true, &entry->contact);
  // Updated before Deliver runs, which looks here to see whether a pair still holds.
  _pairs = std::move(now);
}

// Writes two messages for a pair, one from each side. A pair with a dead collider gives none.
void PhysicsWorld::AddMessages(std::vector<Message>& messages, const PairKey& key, const Pair& pair,
                               bool enter, const Contact* contact) {
  if (!pair.a || !pair.b)
    return;
  // A collider without a registered body counts as standing still.
  const auto velocityOf = [this](Collider& collider) {
    Rigidbody* body = collider.attachedRigidbody();
    auto found = body ? _bodyIndex.find(body) : _bodyIndex.end();
    return found == _bodyIndex.end() ? Vector3(0, 0, 0) : found->second->velocityBeforeStep;
  };
  for (int side = 0; side < 2; ++side) {
    Collider& self = side == 0 ? *pair.a : *pair.b;
    Collider& other = side == 0 ? *pair.b : *pair.a;
    Message message;
    message.key = key;
    message.trigger = key.trigger;
    message.enter = enter;
    message.self = Ref<Collider>(self);
    message.other = Ref<Collider>(other);
    if (!key.trigger) {
      Collision& c = message.collision;
      Rigidbody* body = other.attachedRigidbody();
      c.collider = Ref<Collider>(other);
      c.rigidbody = Ref<Rigidbody>(body);
      c.transform = Ref<Transform>(body ? &body->transform() : &other.transform());
      c.gameObject = Ref<GameObject>(other.gameObject());
      // Self minus other: a body falling at (0, -3, 0) onto a static floor reads (0, -3, 0), and
      // the floor's side reads (0, 3, 0).
      if (enter)
        c.relativeVelocity = velocityOf(self) - velocityOf(other);
      if (contact)
        for (const ContactPoint& point : contact->points)
          c.contacts.push_back(side == 0
                                   ? point
                                   : ContactPoint{point.point, -point.normal, point.separation,
                                                  point.otherCollider, point.thisCollider});
    }
    messages.push_back(std::move(message));
  }
}

// An earlier callback may have removed a collider, and Remove then erased its pairs and sent the
// exits. A waiting enter for such a pair is dropped so that it cannot follow its own exit.
void PhysicsWorld::Deliver(std::vector<Message>& messages, bool removal) {
  for (const Message& message : messages) {
    if (message.enter && !_pairs.count(message.key))
      continue;  // ended by an earlier callback
    Send(message, removal);
  }
}

// Collects the behaviours on the collider's object, then those on its rigidbody's object if that
// is another one. The list is complete before the first call, since a callback may change the
// components.
void PhysicsWorld::Send(const Message& message, bool removal) {
  if (!message.self || !message.other)
    return;
  Collider& self = *message.self;
  std::vector<Ref<MonoBehaviour>> receivers;
  const auto collect = [&](GameObject& object) {
    for (const auto& component : object.components())
      if (auto* behaviour = dynamic_cast<MonoBehaviour*>(component.get()))
        receivers.emplace_back(behaviour);
  };
  collect(self.gameObject());
  if (Rigidbody* body = self.attachedRigidbody(); body && &body->gameObject() != &self.gameObject())
    collect(body->gameObject());
  for (const auto& receiver : receivers) {
    // Checked before each receiver because the previous callback may have destroyed the other
    // collider.
    if (!message.other)
      return;
    if (!receiver || !receiver->isActiveAndEnabled())
      continue;
    // When a collider is being removed, objects already marked for destruction are not told; the
    // rest still hear the exit.
    if (removal && receiver->gameObject().destroyRequested())
      continue;
    Collider& other = *message.other;
    if (message.trigger) {
      if (message.enter)
        receiver->OnTriggerEnter(other);
      else
        receiver->OnTriggerExit(other);
    } else {
      // Each receiver gets its own copy, so one cannot alter what the next one sees.
      Collision collision = message.collision;
      if (message.enter)
        receiver->OnCollisionEnter(collision);
      else
        receiver->OnCollisionExit(collision);
    }
  }
}

// --- queries ---

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits;
  // Written as a negation so that NaN is turned away along with negative distances.
  if (!(maxDistance >= 0))
    return hits;
  // Brings shapes and poses up to date with the Transforms, and the boxes after that, so a ray
  // sees objects moved since the last step.
  Sync();
  _bullet->world.updateAabbs();
  struct Candidates final : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*> objects;
    bool process(const btBroadphaseProxy* proxy) override {
      objects.push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
      return true;
    }
  } candidates;
  // Only the broadphase search is shortened; the exact test below still uses maxDistance.
  const float reach = std::min(maxDistance, kFarthestRay);
  const btVector3 from = ToBt(ray.origin);
  const btVector3 to = ToBt(ray.GetPoint(reach));
  const btVector3 direction = ToBt(ray.direction);
  // Bullet's box test needs the inverse direction and its signs filled in by the caller. A zero
  // component gets a huge number in place of a division by zero.
  for (int axis = 0; axis < 3; ++axis) {
    candidates.m_rayDirectionInverse[axis] =
        direction[axis] == 0 ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[axis];
    candidates.m_signs[axis] = candidates.m_rayDirectionInverse[axis] < 0;
  }
  candidates.m_lambda_max = reach;
  _bullet->broadphase.rayTest(from, to, candidates);
  const bool hitTriggers = triggers == QueryTriggerInteraction::Collide ||
                           (triggers == QueryTriggerInteraction::UseGlobal && _queriesHitTriggers);
  std::vector<std::pair<uint64_t, RaycastHit>> found;
  // The broadphase only finds boxes near the ray; this decides the hit against the collider's own
  // world-space geometry, not the Bullet shape.
  const auto test = [&](ColliderRecord& record) {
    if (!record.alive || (record.trigger && !hitTriggers) ||
        !(uint32_t(layerMask) & LayerBit(record.layer)))
      return;
    float distance = 0;
    Vector3 normal(0, 0, 0);
    if (!record.geometry.Raycast(ray, maxDistance, distance, normal))
      return;
    RaycastHit hit;
    hit.point = ray.GetPoint(distance);
    hit.normal = normal;
    hit.distance = distance;
    hit.collider = record.alive;
    Rigidbody* body = record.owner ? record.owner->rigidbody : nullptr;
    hit.rigidbody = Ref<Rigidbody>(body);
    hit.transform = Ref<Transform>(body ? &body->transform() : &record.collider->transform());
    found.emplace_back(record.serial, hit);
  };
  // A body's box covers its whole compound, so each child is tested separately and can give a hit
  // of its own.
  for (const btCollisionObject* object : candidates.objects) {
    const auto* presence = static_cast<const Presence*>(object->getUserPointer());
    if (presence->collider)
      test(*presence->collider);
    else if (presence->body)
      for (ColliderRecord* child : presence->body->children)
        test(*child);
  }
  // Nearest first. Equal distances go by registration order, so the result does not depend on how
  // the broadphase walks its tree.
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
    return x.second.distance != y.second.distance ? x.second.distance < y.second.distance
                                                  : x.first < y.first;
  });
  hits.reserve(found.size());
  for (auto& entry : found)
    hits.push_back(std::move(entry.second));
  return hits;
}

// Takes the first of the sorted hits; `hit` is left as it was when nothing is struck.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                           QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask, triggers);
  if (hits.empty())
    return false;
  hit = std::move(hits.front());
  return true;
}

}  // namespace engine
