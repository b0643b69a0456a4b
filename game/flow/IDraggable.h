#pragma once
// IDraggable: a scene object that Dragger can pick under the finger and move over the screen.
//
// Rules:
// - Dragger calls Select() on a press that hits a selectable object, Drag(...) on each drag
//   update while it holds it, and Deselect() when the finger lifts.
// - Drag receives the screen position and delta in pixels and the world point under the finger
//   on the camera-facing plane through the object's current position.
// - OnDeselect is raised by the implementation (typically from Deselect) through
//   RaiseOnDeselect.
#include "engine/core/OwnedEvent.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace game {

class IDraggable {
 public:
  virtual ~IDraggable() = default;

  virtual engine::Transform& Transform() = 0;
  virtual bool IsSelected() const = 0;
  virtual bool IsSelectable() const = 0;
  virtual void Select() = 0;
  virtual void Deselect() = 0;
  virtual void Drag(engine::Vector2 screenPos, engine::Vector2 dir,
                    engine::Vector3 calculatedPos) = 0;

  engine::OwnedEvent<IDraggable> OnDeselect;

 protected:
  void RaiseOnDeselect() { OnDeselect(); }
};

}  // namespace game
