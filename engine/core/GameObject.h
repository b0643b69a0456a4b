#pragma once
// GameObject: a node of the scene. Owns its Transform and its components; its children are owned
// through its Transform. Root objects are owned by the Scene.
//
// Rules:
// - Create makes an active root object in the current engine's scene (or a child of `parent`).
// - AddComponent on an object that is active in the hierarchy runs Awake then OnEnable (if the
//   component is enabled) before it returns; on an inactive one they wait for the first
//   activation. Start runs before the component's first Update (FrameLoop).
// - SetActive(false) disables the behaviours of the whole subtree (OnDisable, children after
//   parents) and stops their routines; SetActive(true) enables them again (Awake first on first
//   activation).
// - GetComponent<T> finds components by C++ type, interfaces included (dynamic_cast).
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  static GameObject& Create(std::string name = "GameObject");
  static GameObject& Create(std::string name, Transform& parent);
  ~GameObject() override;

  Transform& transform() { return *_transform; }
  const Transform& transform() const { return *_transform; }
  Scene& scene() const;
  // A template (loaded by Resources, outside every scene) gets no lifecycle: activation,
  // enabling, routines and destruction are refused or only change the stored flags.
  bool isTemplate() const { return _scene == nullptr; }

  bool activeSelf() const { return _activeSelf; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  int layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }
  const std::string& tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }

  template <class T, class... A>
  T& AddComponent(A&&... args);
  Component& AddComponent(std::unique_ptr<Component> component);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // Self first, then children depth first; inactive objects only when includeInactive.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Self first, then the parents upward.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

  // Attached components in attach order, without the Transform (GetComponent sees it first).
  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }
  bool dontDestroyOnLoad() const { return _dontDestroyOnLoad; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Object;
  friend class ObjectCopier;
  explicit GameObject(std::string name);

  Component& transformComponent() const;
  const std::vector<std::unique_ptr<GameObject>>& children() const;
  GameObject* parentObject() const;
  template <class T>
  T* FirstInSubtree(bool includeInactive) const;
  template <class T>
  void CollectInSubtree(bool includeInactive, std::vector<T*>& found) const;

  std::unique_ptr<Transform> _transform;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _awakened = false;
  int _layer = 0;
  std::string _tag = "Untagged";
  bool _dontDestroyOnLoad = false;
  Scene* _scene = nullptr;
};

namespace detail {

// `component` as a T, or null. A final component type is matched by its dynamic type alone: the
// UI asks every ancestor of every graphic for its Canvas, and a failing dynamic_cast walks the
// whole class hierarchy each time.
template <class T>
T* ComponentAs(Component* component) {
  if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
    return typeid(*component) == typeid(T) ? static_cast<T*>(component) : nullptr;
  else
    return dynamic_cast<T*>(component);
}

}  // namespace detail

template <class T, class... A>
T& GameObject::AddComponent(A&&... args) {
  auto component = std::make_unique<T>(std::forward<A>(args)...);
  T& added = *component;
  AddComponent(std::unique_ptr<Component>(std::move(component)));
  return added;
}

template <class T>
T* GameObject::GetComponent() const {
  if (T* match = detail::ComponentAs<T>(&transformComponent()))
    return match;
  for (const auto& component : _components)
    if (T* match = detail::ComponentAs<T>(component.get()))
      return match;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  if (T* match = detail::ComponentAs<T>(&transformComponent()))
    found.push_back(match);
  for (const auto& component : _components)
    if (T* match = detail::ComponentAs<T>(component.get()))
      found.push_back(match);
  return found;
}

template <class T>
T* GameObject::FirstInSubtree(bool includeInactive) const {
  if (T* match = GetComponent<T>())
    return match;
  for (const auto& child : children())
    if (includeInactive || child->activeSelf())
      if (T* match = child->FirstInSubtree<T>(includeInactive))
        return match;
  return nullptr;
}

template <class T>
void GameObject::CollectInSubtree(bool includeInactive, std::vector<T*>& found) const {
  for (T* match : GetComponents<T>())
    found.push_back(match);
  for (const auto& child : children())
    if (includeInactive || child->activeSelf())
      child->CollectInSubtree<T>(includeInactive, found);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy())
    return nullptr;
  return FirstInSubtree<T>(includeInactive);
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  if (includeInactive || activeInHierarchy())
    CollectInSubtree<T>(includeInactive, found);
  return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const GameObject* object = this; object; object = object->parentObject())
    if (includeInactive || object->activeInHierarchy())
      if (T* match = object->GetComponent<T>())
        return match;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
  std::vector<T*> found;
  for (const GameObject* object = this; object; object = object->parentObject())
    if (includeInactive || object->activeInHierarchy())
      for (T* match : object->GetComponents<T>())
        found.push_back(match);
  return found;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject().GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject().GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject().GetComponentInParent<T>(includeInactive);
}

template <class T>
T& Object::Instantiate(const T& component) {
  return static_cast<T&>(InstantiateOwnerOf(component));
}

}  // namespace engine

// Most users of GameObject also move it.
#include "engine/core/Transform.h"
