#pragma once
// Behaviour: a component that can be enabled and disabled.
// MonoBehaviour: the base of game components, with Unity's lifecycle and routines.
//
// Lifecycle (see FrameLoop.h for the order inside a frame):
//   Awake      once, when the object is first active in the hierarchy (even if disabled)
//   OnEnable   each time it becomes enabled and active in the hierarchy
//   Start      once, before its first Update (and before its first FixedUpdate)
//   FixedUpdate / Update / LateUpdate   while enabled and active
//   OnDisable  each time it stops being enabled and active (also before OnDestroy)
//   OnDestroy  once, when destroyed, if Awake ran
//   OnApplicationPause(bool) / OnApplicationFocus(bool) / OnApplicationQuit()  while active
//
// Routines: StartCoroutine runs the routine at once up to its first yield. Routines end when the
// host's game object is deactivated or the host is destroyed (disabling the component alone does
// not stop them, as in Unity). Starting on an inactive object logs an error and returns a null
// Coroutine.
#include "engine/core/Component.h"
#include "engine/routines/Routine.h"

namespace engine {

class Collider;
class Collision;
class RoutineRunner;

class Behaviour : public Component {
 public:
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  Behaviour* AsBehaviour() final { return this; }

 protected:
  Behaviour() = default;
  virtual void OnEnabledChanged() {}

 private:
  friend class GameObject;
  friend class Scene;
  friend class ObjectCopier;
  bool _enabled = true;
};

class MonoBehaviour : public Behaviour {
 public:
  ~MonoBehaviour() override;

  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(const Coroutine& coroutine);
  void StopAllCoroutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) { (void)paused; }
  virtual void OnApplicationFocus(bool focused) { (void)focused; }
  virtual void OnApplicationQuit() {}
  // Physics messages (engine/physics): a trigger or collision pair began or ended; sent to the
  // behaviours of both objects and of an attached Rigidbody's object, after the physics step.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  virtual void OnTriggerExit(Collider& other) { (void)other; }
  virtual void OnCollisionEnter(Collision& collision) { (void)collision; }
  virtual void OnCollisionExit(Collision& collision) { (void)collision; }

 private:
  friend class Scene;
  friend class GameObject;
  RoutineRunner* Runner() const;  // its engine's; null for a template
  bool _awakeCalled = false;
  bool _startCalled = false;
  bool _enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  bool _startQueued = false;
  int _runningIndex = -1;  // slot in the scene's per-frame list while enabled
};

}  // namespace engine
