#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/routines/RoutineRunner.h"

namespace engine {
namespace {

// Parent before children; inactive subtrees only when includeInactive.
void CollectSubtree(GameObject& object, bool includeInactive, std::vector<Ref<GameObject>>& out) {
  // The starting object goes in whatever its own active flag says, so Deactivate can still reach
  // an object that was just switched off.
  out.emplace_back(object);
  Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    GameObject& child = transform.GetChild(i).gameObject();
    if (includeInactive || child.activeSelf())
      CollectSubtree(child, includeInactive, out);
  }
}

// Keeps attach order; the Refs let a caller carry on after a callback has removed one of these
// components.
std::vector<Ref<MonoBehaviour>> BehavioursOf(const GameObject& object) {
  std::vector<Ref<MonoBehaviour>> found;
  for (const auto& component : object.components())
    if (auto* behaviour = dynamic_cast<MonoBehaviour*>(component.get()))
      found.emplace_back(behaviour);
  return found;
}

void StopRoutines(MonoBehaviour& behaviour) {
  behaviour.StopAllCoroutines();
}

bool TraverseFrom(GameObject& object, bool includeInactive,
                  const std::function<bool(GameObject&)>& visit) {
  // True unwinds the whole recursion, not just this subtree.
  if (visit(object))
    return true;
  Transform& transform = object.transform();
  for (int i = 0; i < transform.childCount(); ++i) {
    GameObject& child = transform.GetChild(i).gameObject();
    if ((includeInactive || child.activeSelf()) && TraverseFrom(child, includeInactive, visit))
      return true;
  }
  return false;
}

}  // namespace

Scene::Scene(Engine& engine) : _engine(engine) {}

Scene::~Scene() {
  // Runs while the members are still whole, since DisableNow and Detach edit _running and _roots
  // on the way.
  DestroyAll();
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> roots;
  roots.reserve(_roots.size());
  for (const auto& root : _roots)
    roots.push_back(root.get());
  return roots;
}

void Scene::Traverse(bool includeInactive, const std::function<bool(GameObject&)>& visit) const {
  for (size_t i = 0; i < _roots.size(); ++i) {
    GameObject& root = *_roots[i];
    // A root stays in _roots while its OnDisable and OnDestroy run, so searches made from those
    // callbacks pass over it here.
    if (root._destroying)
      continue;
    if ((includeInactive || root.activeSelf()) && TraverseFrom(root, includeInactive, visit))
      return;
  }
}

void Scene::ForEachActiveBehaviour(const std::function<void(MonoBehaviour&)>& call) const {
  std::vector<Ref<MonoBehaviour>> behaviours;
  Traverse(false, [&](GameObject& object) {
    for (auto& behaviour : BehavioursOf(object))
      if (behaviour->enabled())
        behaviours.push_back(std::move(behaviour));
    return false;
  });
  for (const auto& behaviour : behaviours)
    if (behaviour && behaviour->isActiveAndEnabled())
      call(*behaviour);
}

// --- ownership ---

std::unique_ptr<GameObject> Scene::Detach(GameObject& object) {
  std::vector<std::unique_ptr<GameObject>>& owners = object.transform().siblings();
  auto it = std::find_if(owners.begin(), owners.end(),
                         [&](const auto& owned) { return owned.get() == &object; });
  if (it == owners.end())
    return nullptr;
  std::unique_ptr<GameObject> owned = std::move(*it);
  owners.erase(it);
  object.transform().LinkParent(nullptr);
  StructureChanged();
  return owned;
}

void Scene::Attach(std::unique_ptr<GameObject> object, Transform* parent, int index) {
  GameObject& attached = *object;
  attached._scene = this;
  attached.transform().LinkParent(parent);
  StructureChanged();
  auto& owners = parent ? parent->_children : _roots;
  if (index < 0 || index > int(owners.size()))
    index = int(owners.size());
  owners.insert(owners.begin() + index, std::move(object));
}

// --- activation ---

void Scene::Activate(GameObject& object) {
  std::vector<Ref<GameObject>> subtree;
  CollectSubtree(object, false, subtree);
  for (const auto& entry : subtree) {
    if (!entry)
      continue;
    for (const auto& behaviour : BehavioursOf(*entry)) {
      // A callback may have deactivated or destroyed what is still to come.
      if (!entry || !entry->activeInHierarchy())
        break;
      if (behaviour)
        AwakeAndEnable(*behaviour);
    }
  }
}

void Scene::AwakeAndEnable(MonoBehaviour& behaviour) {
  Ref<MonoBehaviour> alive(behaviour);
  // Awake runs even for a disabled behaviour. The flag is set first so that a nested activation
  // from inside Awake cannot run it twice.
  if (!behaviour._awakeCalled) {
    behaviour._awakeCalled = true;
    behaviour.Awake();
  }
  // Awake may have freed, disabled or already enabled this behaviour. The Ref is tested first
  // because the other tests read the behaviour's fields.
  if (alive && behaviour._enabled && !behaviour._enabledCalled &&
      behaviour.gameObject().activeInHierarchy() && !behaviour._destroying)
    EnableNow(behaviour);
}

void Scene::Deactivate(GameObject& object) {
  std::vector<Ref<GameObject>> subtree;
  CollectSubtree(object, false, subtree);
  for (const auto& entry : subtree) {
    if (!entry)
      continue;
    for (const auto& behaviour : BehavioursOf(*entry)) {
      // Active again means a callback switched the object back on, so its remaining behaviours are
      // left as they are.
      if (!entry || entry->activeInHierarchy())
        break;
      if (!behaviour)
        continue;
      // OnDisable answers an earlier OnEnable. A behaviour without one skips the callback but
      // still has its routines stopped, unless OnDisable freed it.
      if (behaviour->_enabledCalled)
        DisableNow(*behaviour);
      if (behaviour)
        StopRoutines(*behaviour);
    }
  }
}

void Scene::EnabledChanged(MonoBehaviour& behaviour) {
  GameObject& object = behaviour.gameObject();
  if (!object.activeInHierarchy() || behaviour._destroying)
    return;
  // Before Awake nothing is enabled here, because AwakeAndEnable reads the switch itself later.
  // _enabledCalled filters out settings that change nothing.
  if (behaviour._enabled && !behaviour._enabledCalled && behaviour._awakeCalled)
    EnableNow(behaviour);
  else if (!behaviour._enabled && behaviour._enabledCalled)
    DisableNow(behaviour);
}

void Scene::EnableNow(MonoBehaviour& behaviour) {
  // The bookkeeping comes before OnEnable, which may disable the behaviour again; DisableNow then
  // needs a valid _runningIndex to clear.
  behaviour._enabledCalled = true;
  behaviour._runningIndex = int(_running.size());
  _running.push_back(&behaviour);
  // Enabling, disabling and enabling again before the first Start leaves one entry in
  // _pendingStarts, not two.
  if (!behaviour._startCalled && !behaviour._startQueued) {
    behaviour._startQueued = true;
    _pendingStarts.emplace_back(behaviour);
  }
  behaviour.OnEnable();
}

void Scene::DisableNow(MonoBehaviour& behaviour) {
  behaviour._enabledCalled = false;
  if (behaviour._runningIndex >= 0) {
    // The slot is nulled rather than erased so that a walk in progress and the other stored
    // indexes stay valid: removing B from [A, B, C] leaves [A, null, C], with C still at 2.
    _running[size_t(behaviour._runningIndex)] = nullptr;
    behaviour._runningIndex = -1;
    _runningHasHoles = true;
  }
  behaviour.OnDisable();
}

// --- destruction ---

bool Scene::RefuseTransform(Object& object) {
  if (!dynamic_cast<Transform*>(&object))
    return false;
  Debug::LogError("Can't destroy Transform component of '" + object.name() +
                  "'. If you want to destroy the game object, please call 'Destroy' on the "
                  "game object instead. Destroying the transform component is not allowed.");
  return true;
}

void Scene::QueueDestroy(Object& object) {
  if (RefuseTransform(object) || object._destroyRequested)
    return;
  // Keeps the object from being queued twice. The timed overload leaves this flag unset, so a
  // plain request made before the due time still goes through.
  object._destroyRequested = true;
  _destroyQueue.emplace_back(object);
}

void Scene::QueueDestroy(Object& object, double due) {
  if (RefuseTransform(object))
    return;
  _timedDestroys.push_back({Ref<Object>(object), due});
}

void Scene::DestroyNow(Object& object) {
  // _destroying ends re-entry, as when an object destroys itself again from its own OnDestroy.
  if (object._destroying || RefuseTransform(object))
    return;
  object._destroyRequested = true;
  if (auto* gameObject = dynamic_cast<GameObject*>(&object))
    DestroyGameObjectNow(*gameObject);
  else if (auto* component = dynamic_cast<Component*>(&object))
    DestroyComponentNow(*component);
}

void Scene::DestroyGameObjectNow(GameObject& object) {
  std::vector<Ref<GameObject>> subtree;
  CollectSubtree(object, true, subtree);
  std::vector<Ref<MonoBehaviour>> behaviours;
  StructureChanged();
  for (const auto& entry : subtree) {
    entry->_destroying = true;
    entry->_destroyRequested = true;
    entry->transform()._destroying = true;
    for (auto& behaviour : BehavioursOf(*entry)) {
      behaviour->_destroying = true;
      behaviours.push_back(std::move(behaviour));
    }
  }
  for (const auto& behaviour : behaviours)
    if (behaviour && behaviour->_enabledCalled)
      DisableNow(*behaviour);
  for (const auto& behaviour : behaviours)
    if (behaviour)
      StopRoutines(*behaviour);
  for (const auto& behaviour : behaviours)
    if (behaviour && behaviour->_awakeCalled)
      behaviour->OnDestroy();
  Ref<GameObject> alive(object);
  if (alive)
    Detach(object).reset();
}

void Scene::DestroyComponentNow(Component& component) {
  GameObject& object = component.gameObject();
  if (object._destroying)
    return;  // goes with its object
  component._destroying = true;
  StructureChanged();
  Ref<Component> alive(component);
  if (auto* behaviour = dynamic_cast<MonoBehaviour*>(&component)) {
    if (behaviour->_enabledCalled)
      DisableNow(*behaviour);
    StopRoutines(*behaviour);
    if (alive && behaviour->_awakeCalled)
      behaviour->OnDestroy();
  }
  if (!alive)
    return;
  auto& components = object._components;
  auto it = std::find_if(components.begin(), components.end(),
                         [&](const auto& owned) { return owned.get() == &component; });
  if (it == components.end())
    return;
  std::unique_ptr<Component> owned = std::move(*it);
  components.erase(it);
  StructureChanged();
  owned.reset();
}

void Scene::FlushDestroys(double now) {
  if (!_timedDestroys.empty()) {
    // Collected first: a due object may be listed twice, and destroying it may add more.
    std::vector<Ref<Object>> due;
    auto remaining = std::remove_if(_timedDestroys.begin(), _timedDestroys.end(),
                                    [&](const TimedDestroy& timed) {
                                      if (!timed.object)
                                        return true;
                                      // The tolerance absorbs rounding in the clock: an object due
                                      // at 2.0 goes when now is 1.9999999999, instead of waiting
                                      // for another flush.
                                      if (timed.due > now + 1e-9)
                                        return false;
                                      due.push_back(timed.object);
                                      return true;
                                    });
    _timedDestroys.erase(remaining, _timedDestroys.end());
    for (const auto& object : due)
      if (object)
        QueueDestroy(*object);
  }
  // Destroys requested from OnDestroy are flushed in the same pass.
  for (size_t i = 0; i < _destroyQueue.size(); ++i) {
    // Copied out of the queue, because DestroyNow may append to it and move its storage.
    Ref<Object> object = _destroyQueue[i];
    if (object)
      DestroyNow(*object);
  }
  _destroyQueue.clear();
}

void Scene::DestroyAll() {
  // OnDestroy may create objects; give up after a few rounds rather than loop forever.
  for (int round = 0; round < 16 && !_roots.empty(); ++round) {
    // DestroyNow erases from _roots, so the round walks its own list; roots created meanwhile wait
    // for the next round.
    std::vector<Ref<GameObject>> roots;
    for (const auto& root : _roots)
      roots.emplace_back(*root);
    for (const auto& root : roots)
      if (root)
        DestroyNow(*root);
  }
  if (!_roots.empty())
    Debug::LogError("Scene: objects kept being created while the scene was torn down");
  // Roots that outlast the rounds are freed here without going through DestroyNow. The clears
  // below drop what still refers to them, raw pointers in _running included.
  _roots.clear();
  _destroyQueue.clear();
  _timedDestroys.clear();
  _pendingStarts.clear();
  _running.clear();
}

void Scene::DestroyAllExceptDontDestroyOnLoad(bool deferred) {
  std::vector<Ref<GameObject>> roots;
  // The flag is read on roots alone: a flagged object deeper in an unflagged tree goes with its
  // root.
  for (const auto& root : _roots)
    if (!root->_dontDestroyOnLoad)
      roots.emplace_back(*root);
  for (const auto& root : roots) {
    if (!root)
      continue;
    if (deferred)
      QueueDestroy(*root);
    else
      DestroyNow(*root);
  }
}

// --- per-frame calls ---

void Scene::RunPendingStarts() {
  // Starts may enable more behaviours; they are started in the same pass.
  for (size_t i = 0; i < _pendingStarts.size(); ++i) {
    // Read out as a raw pointer before Start runs, since Start may grow the vector and move its
    // entries.
    MonoBehaviour* behaviour = _pendingStarts[i].get();
    if (!behaviour)
      continue;
    // Cleared before the test, so a behaviour that was disabled while waiting can be queued again
    // by EnableNow.
    behaviour->_startQueued = false;
    if (behaviour->_startCalled || !behaviour->_enabledCalled)
      continue;  // queued again by its next OnEnable
    behaviour->_startCalled = true;
    behaviour->Start();
  }
  _pendingStarts.clear();
}

template <class F>
void Scene::ForEachRunning(F call) {
  CloseHoles();
  ++_walking;
  // Fixed up front, so behaviours enabled during the phase land past count and are not called.
  // While _walking is above zero CloseHoles does nothing, which keeps indexes steady through
  // nested walks too.
  const size_t count = _running.size();
  for (size_t i = 0; i < count; ++i) {
    MonoBehaviour* behaviour = _running[i];
    if (behaviour && behaviour->_startCalled)
      call(*behaviour);
  }
  --_walking;
  CloseHoles();
}

void Scene::CloseHoles() {
  if (_walking > 0 || !_runningHasHoles)
    return;
  // Compacts in place and keeps the order: [A, null, C] becomes [A, C], and C's index drops from 2
  // to 1. The write position cannot pass the read position, so no unread entry is overwritten.
  size_t kept = 0;
  for (MonoBehaviour* behaviour : _running) {
    if (!behaviour)
      continue;
    behaviour->_runningIndex = int(kept);
    _running[kept++] = behaviour;
  }
  _running.resize(kept);
  _runningHasHoles = false;
}

void Scene::RunFixedUpdate() {
  ForEachRunning([](MonoBehaviour& behaviour) { behaviour.FixedUpdate(); });
}
void Scene::RunUpdate() {
  ForEachRunning([](MonoBehaviour& behaviour) { behaviour.Update(); });
}
void Scene::RunLateUpdate() {
  ForEachRunning([](MonoBehaviour& behaviour) { behaviour.LateUpdate(); });
}

}  // namespace engine
