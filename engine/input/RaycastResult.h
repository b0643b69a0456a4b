#pragma once
// RaycastResult: one UI element under a screen point, as the raycaster reports it.
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;
class Graphic;

struct RaycastResult {
  Ref<GameObject> gameObject;  // the hit graphic's object
  Ref<Graphic> graphic;
  Vector2 screenPosition{0, 0};
  int sortingOrder = 0;  // of the graphic's sorting canvas
  int index = 0;         // 0 = topmost hit

  bool isValid() const { return gameObject.get() != nullptr; }
};

}  // namespace engine
