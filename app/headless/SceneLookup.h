#pragma once
// SceneLookup<T>: an active scene object of type T the bot or a tracer watches every frame,
// kept once found.
//
// Rules:
// - get() returns the object found while it is alive; while there is none it searches the scene
//   (Object::FindObjectOfType<T>) at most once a second of unscaled time (a scene may have none).
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/time/Time.h"

namespace app {

template <class T>
class SceneLookup {
 public:
  T* get() {
    if (!_found && engine::Time::unscaledTimeAsDouble() >= _nextLookup) {
      _found = engine::Object::FindObjectOfType<T>();
      _nextLookup = engine::Time::unscaledTimeAsDouble() + 1;
    }
    return _found.get();
  }

 private:
  engine::Ref<T> _found;
  double _nextLookup = 0;
};

}  // namespace app
