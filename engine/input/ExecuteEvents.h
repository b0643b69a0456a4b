#pragma once
// ExecuteEvents: delivers one pointer event to the handlers of a game object, as Unity's.
//
// Rules:
// - Execute calls the handler on every component of `target` that implements H and is active
//   and enabled (plain components: when their object is active), in component order; it returns
//   whether any was called. Handlers may destroy objects: ones gone before their turn are
//   skipped.
// - GetEventHandler is the target itself or its nearest parent with such a component (null when
//   none); ExecuteHierarchy executes there and returns that object (null when it did not
//   survive the call).
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/input/EventInterfaces.h"

namespace engine {

class ExecuteEvents {
 public:
  template <class H>
  using Method = void (H::*)(PointerEventData&);

  template <class H>
  static bool CanHandle(const GameObject& object) {
    if (!object.activeInHierarchy())
      return false;
    for (H* handler : object.GetComponents<H>())
      if (ShouldSend(handler))
        return true;
    return false;
  }

  template <class H>
  static GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* object = root; object; object = Parent(*object))
      if (CanHandle<H>(*object))
        return object;
    return nullptr;
  }

  template <class H>
  static bool Execute(GameObject* target, PointerEventData& data, Method<H> method) {
    if (!target || !target->activeInHierarchy())
      return false;
    std::vector<Ref<Component>> receivers;
    for (H* handler : target->GetComponents<H>())
      if (ShouldSend(handler))
        receivers.emplace_back(dynamic_cast<Component*>(handler));
    bool called = false;
    for (const Ref<Component>& receiver : receivers) {
      Component* component = receiver.get();
      if (!component)
        continue;
      H* handler = dynamic_cast<H*>(component);
      if (!handler || !ShouldSend(handler))
        continue;
      (handler->*method)(data);
      called = true;
    }
    return called;
  }

  // Null also when the handler's object was destroyed by the call.
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* root, PointerEventData& data, Method<H> method) {
    const Ref<GameObject> handler = GetEventHandler<H>(root);
    if (handler)
      Execute<H>(handler.get(), data, method);
    return handler.get();
  }

 private:
  template <class H>
  static bool ShouldSend(H* handler) {
    auto* component = dynamic_cast<Component*>(handler);
    if (!component || component->destroyRequested())
      return false;
    if (auto* behaviour = dynamic_cast<Behaviour*>(component))
      return behaviour->isActiveAndEnabled();
    return component->gameObject().activeInHierarchy();
  }
  static GameObject* Parent(GameObject& object) {
    Transform* parent = object.transform().parent();
    return parent ? &parent->gameObject() : nullptr;
  }
};

}  // namespace engine
