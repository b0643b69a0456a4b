#pragma once
// Object: base of GameObject and Component: a name, an instance id, and the liveness that Ref<T>
// observes. Also the home of Unity's static object operations (Destroy, Instantiate, Find...).
//
// Rules:
// - Destroy is deferred to the end of the frame (FrameLoop's last phase); the object keeps
//   working until then. DestroyImmediate destroys now (tests, teardown, editor-like tools).
// - After destruction every Ref to the object reads null.
// - FindObjectOfType(s) looks at active objects (and enabled behaviours) in hierarchy order:
//   roots in scene order, then depth first; includeInactive widens that to all.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;
class Component;
class Scene;
class Transform;

class Object {
 public:
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& name() const;
  virtual void SetName(std::string name);
  uint64_t GetInstanceID() const { return _id; }
  // True from Destroy (or DestroyImmediate) on.
  bool destroyRequested() const { return _destroyRequested; }

  static void Destroy(Object* object);
  // Destroys after `seconds` of scaled game time, then at the end of that frame.
  static void Destroy(Object* object, float seconds);
  static void DestroyImmediate(Object* object);
  // The object's root game object survives Engine::LoadEmptyScene.
  static void DontDestroyOnLoad(Object* object);

  // Copies a game object with its children and components (authored fields, see
  // FieldVisitor); references into the copied hierarchy are remapped to the copies.
  // The copy is a root (or a child of `parent`) and is active if the original was active.
  static GameObject& Instantiate(const GameObject& original);
  static GameObject& Instantiate(const GameObject& original, Transform* parent,
                                 bool worldPositionStays = false);
  template <class T>
  static T& Instantiate(const T& component);  // copies component's game object; returns its copy

  template <class T>
  static T* FindObjectOfType(bool includeInactive = false);
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  // The same in one scene, whichever engine is current (an object's own engine's scene).
  template <class T>
  static std::vector<T*> FindObjectsOfTypeIn(Scene& scene, bool includeInactive = false);

  const std::shared_ptr<detail::Liveness>& liveness() const { return _life; }

  // Walks the current scene in hierarchy order (each game object, then its components, then its
  // children); stops when `visit` returns true. Inactive objects and disabled behaviours are
  // skipped unless includeInactive. Backs FindObjectOfType(s).
  using ObjectVisit = bool (*)(Object& object, void* context);
  static void VisitSceneObjects(bool includeInactive, ObjectVisit visit, void* context);
  static void VisitSceneObjects(Scene& scene, bool includeInactive, ObjectVisit visit,
                                void* context);
  static Scene& CurrentScene();  // the current engine's (aborts with none)

 protected:
  Object();
  explicit Object(std::string name);

 private:
  friend class Scene;
  friend class GameObject;
  friend class MonoBehaviour;
  static Component& InstantiateOwnerOf(const Component& component);

  std::string _name;
  uint64_t _id;
  bool _destroyRequested = false;
  bool _destroying = false;  // its OnDisable/OnDestroy sequence has begun
  std::shared_ptr<detail::Liveness> _life = std::make_shared<detail::Liveness>();
};

template <class T>
Ref<T>::Ref(T* object) : _ptr(object) {
  if (object)
    _life = static_cast<const Object*>(object)->liveness();
}

template <class T>
T* Object::FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  VisitSceneObjects(
      includeInactive,
      [](Object& object, void* context) {
        T* match = dynamic_cast<T*>(&object);
        if (match)
          *static_cast<T**>(context) = match;
        return match != nullptr;
      },
      &found);
  return found;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  return FindObjectsOfTypeIn<T>(CurrentScene(), includeInactive);
}

template <class T>
std::vector<T*> Object::FindObjectsOfTypeIn(Scene& scene, bool includeInactive) {
  std::vector<T*> found;
  VisitSceneObjects(
      scene, includeInactive,
      [](Object& object, void* context) {
        if (T* match = dynamic_cast<T*>(&object))
          static_cast<std::vector<T*>*>(context)->push_back(match);
        return false;
      },
      &found);
  return found;
}

}  // namespace engine
