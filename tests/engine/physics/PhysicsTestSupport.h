#pragma once
// Helpers for the physics tests: objects with colliders, and a behaviour that writes down every
// physics message it gets with the frame it came in.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/time/Time.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {

// Messages as "<receiver> <kind> <other> @<frame>", in arrival order, shared by all recorders.
struct MessageLog {
  std::vector<std::string> lines;
  void Add(const engine::MonoBehaviour& receiver, const char* kind, const engine::Object& other) {
    lines.push_back(receiver.name() + " " + kind + " " + other.name() + " @" +
                    std::to_string(engine::Time::frameCount()));
  }
};

class Recorder : public engine::MonoBehaviour {
 public:
  MessageLog* log = nullptr;
  std::function<void(engine::Collider&)> onTriggerEnter;
  std::function<void(engine::Collision&)> onCollisionEnter;
  engine::Collision lastCollision;

  void OnTriggerEnter(engine::Collider& other) override {
    log->Add(*this, "trigger-enter", other);
    if (onTriggerEnter)
      onTriggerEnter(other);
  }
  void OnTriggerExit(engine::Collider& other) override { log->Add(*this, "trigger-exit", other); }
  void OnCollisionEnter(engine::Collision& collision) override {
    log->Add(*this, "collision-enter", *collision.collider);
    lastCollision = collision;
    if (onCollisionEnter)
      onCollisionEnter(collision);
  }
  void OnCollisionExit(engine::Collision& collision) override {
    log->Add(*this, "collision-exit", *collision.collider);
  }
};

// A fixture whose fixed step equals the frame (1/60 s): frame n runs fixed step n - 1, so the
// frame a message arrives on is exact.
class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() { engine().time().fixedDeltaTime = 1.0 / 60.0; }
  // The objects go first: their last exit messages still find the log.
  ~PhysicsTest() override { engine().LoadEmptyScene(); }

  engine::GameObject& Box(const std::string& name, const engine::Vector3& position,
                          const engine::Vector3& size = engine::Vector3(1, 1, 1),
                          bool trigger = false) {
    engine::GameObject& object = engine::GameObject::Create(name);
    object.transform().SetPosition(position);
    auto& box = object.AddComponent<engine::BoxCollider>();
    box.SetSize(size);
    box.SetIsTrigger(trigger);
    return object;
  }
  engine::GameObject& Sphere(const std::string& name, const engine::Vector3& position,
                             float radius = 0.5f, bool trigger = false) {
    engine::GameObject& object = engine::GameObject::Create(name);
    object.transform().SetPosition(position);
    auto& sphere = object.AddComponent<engine::SphereCollider>();
    sphere.SetRadius(radius);
    sphere.SetIsTrigger(trigger);
    return object;
  }
  Recorder& Record(engine::GameObject& object) {
    auto& recorder = object.AddComponent<Recorder>();
    recorder.log = &log;
    return recorder;
  }
  engine::PhysicsWorld& world() { return engine::PhysicsWorld::Of(engine()); }

  MessageLog log;
};

}  // namespace sc::test
