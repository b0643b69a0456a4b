#pragma once
// Scene: the root game objects of one engine, in order, and the lifecycle bookkeeping that the
// frame loop drives: the behaviours called each frame, the pending Starts and the deferred
// destroys.
//
// Rules:
// - Hierarchy order is roots in scene order, then depth first (parent before children), and
//   inside an object its Transform, then its components in attach order.
// - Activation walks parent before children: for each MonoBehaviour Awake (once) then OnEnable;
//   deactivation calls OnDisable in the same order and stops the behaviours' routines.
// - Destroying an object runs OnDisable over its whole subtree, then OnDestroy over it, then
//   frees it; every Ref to it reads null afterwards.
// - Callbacks may create, enable, disable or destroy anything: the walks use snapshots and the
//   per-frame list leaves holes that are closed between phases.
// - Behaviours that became enabled during a phase are not called in that phase; they get Start at
//   the beginning of the next frame.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Engine;
class Object;
class GameObject;
class Component;
class Transform;
class MonoBehaviour;

class Scene {
 public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return _engine; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return _roots; }
  std::vector<GameObject*> GetRootGameObjects() const;

  // Every game object in hierarchy order; inactive ones (and their subtrees) only when
  // includeInactive. Stops when `visit` returns true. `visit` must not change the hierarchy
  // (collect first, then act).
  void Traverse(bool includeInactive, const std::function<bool(GameObject&)>& visit) const;
  // Calls `call` on every active, enabled MonoBehaviour in hierarchy order (a snapshot: ones
  // added during the walk are not called, ones removed are skipped).
  void ForEachActiveBehaviour(const std::function<void(MonoBehaviour&)>& call) const;

  size_t pendingDestroyCount() const { return _destroyQueue.size() + _timedDestroys.size(); }

  // Changes whenever what Traverse would visit may have changed (objects or components added,
  // removed, re-parented, re-ordered, activated or enabled): caches of walks compare it.
  uint64_t structureVersion() const { return _structureVersion; }

 private:
  friend class Object;
  friend class GameObject;
  friend class Behaviour;
  friend class MonoBehaviour;
  friend class Transform;
  friend class FrameLoop;
  friend class Engine;
  friend class ObjectCopier;

  struct TimedDestroy {
    Ref<Object> object;
    double due;
  };

  // Ownership moves between the root list and parents' child lists.
  std::unique_ptr<GameObject> Detach(GameObject& object);
  void Attach(std::unique_ptr<GameObject> object, Transform* parent, int index = -1);

  void Activate(GameObject& object);
  void Deactivate(GameObject& object);
  void AwakeAndEnable(MonoBehaviour& behaviour);
  void EnabledChanged(MonoBehaviour& behaviour);
  void EnableNow(MonoBehaviour& behaviour);
  void DisableNow(MonoBehaviour& behaviour);

  bool RefuseTransform(Object& object);  // logs Unity's error for a Transform
  void QueueDestroy(Object& object);
  void QueueDestroy(Object& object, double due);
  void DestroyNow(Object& object);
  void DestroyGameObjectNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void FlushDestroys(double now);
  void DestroyAll();
  void DestroyAllExceptDontDestroyOnLoad(bool deferred);

  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  template <class F>
  void ForEachRunning(F call);
  void CloseHoles();
  void StructureChanged() { ++_structureVersion; }

  Engine& _engine;
  std::vector<std::unique_ptr<GameObject>> _roots;
  std::vector<MonoBehaviour*> _running;  // enabled and active; null = removed during a walk
  bool _runningHasHoles = false;
  int _walking = 0;
  std::vector<Ref<MonoBehaviour>> _pendingStarts;
  std::vector<Ref<Object>> _destroyQueue;
  std::vector<TimedDestroy> _timedDestroys;
  uint64_t _structureVersion = 0;
};

}  // namespace engine
