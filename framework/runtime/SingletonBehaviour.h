#pragma once
// SingletonBehaviour<T>: base of every scene singleton (T is the derived class itself); found
// lazily in the scene, initialized once through OnAwake.
//
// Rules:
// - Instance() returns the registered instance while it is alive. Otherwise it searches the
//   scene (Object::FindObjectOfType<T>: the first active one), registers what it finds and runs
//   that object's OnAwake(); when there is none it logs "An instance of <full type name> is
//   needed in the scene, but there is none." and returns null (callers must cope).
// - Awake (final) does the same search when nothing live is registered and runs OnAwake() on the
//   object that became the instance; an object that is not the registered instance is a
//   duplicate and destroys its game object without running OnAwake(). An object found earlier
//   through Instance() does nothing more here.
// - The instance is held as a Ref: once destroyed it reads null and the next read searches again.
// - SetInstance replaces the registration (OnAwake does not run).
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/log/Debug.h"
#include "framework/runtime/FullTypeName.h"

namespace framework {

template <class T>
class SingletonBehaviour : public engine::MonoBehaviour {
 public:
  static T* Instance() {
    if (T* live = _instance.get())
      return live;
    T* found = Search();
    if (found)
      static_cast<SingletonBehaviour*>(found)->OnAwake();
    return found;
  }
  static void SetInstance(T* instance) { _instance = engine::Ref<T>(instance); }

  void Awake() final {
    if (T* live = _instance.get()) {
      if (static_cast<SingletonBehaviour*>(live) != this)
        engine::Object::Destroy(&gameObject());
      return;
    }
    T* found = Search();
    if (!found)
      return;
    static_cast<SingletonBehaviour*>(found)->OnAwake();
    // Another object came first in the scene order: it is the instance, this one a duplicate.
    if (static_cast<SingletonBehaviour*>(found) != this)
      engine::Object::Destroy(&gameObject());
  }

 protected:
  SingletonBehaviour() = default;
  // The derived class's initialization, run once on the object that becomes the instance.
  virtual void OnAwake() = 0;

 private:
  static T* Search() {
    T* found = engine::Object::FindObjectOfType<T>();
    _instance = engine::Ref<T>(found);
    if (!found) {
      engine::Debug::LogError("An instance of " + FullTypeName<T>() +
                              " is needed in the scene, but there is none.");
    }
    return found;
  }

  static inline engine::Ref<T> _instance;
};

}  // namespace framework
