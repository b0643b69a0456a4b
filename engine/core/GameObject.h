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
#include <vector>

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

  const std::vector<std::unique_ptr<Component>>& components() const { return _components; }

 private:
  friend class Scene;
  friend class Transform;
  friend class Object;
  explicit GameObject(std::string name);

  std::unique_ptr<Transform> _transform;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _awakened = false;
  int _layer = 0;
  std::string _tag = "Untagged";
  Scene* _scene = nullptr;
};

}  // namespace engine
