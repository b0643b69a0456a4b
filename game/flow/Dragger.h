#pragma once
// Dragger: picks the IDraggable object under the finger and drags it over the screen, through
// InputController's events.
//
// Rules:
// - While enabled it listens to InputController's PointerDown, Dragging and PointerUp.
// - A press casts a ray from the camera through the press point, up to _maxDistance, against
//   _layerMask. A hit on an object with an IDraggable (on the collider's object or above it)
//   holds and selects it when it is selectable, and holds nothing when it is not; a miss, or a
//   hit on an object that is not draggable, changes nothing.
// - Each drag update moves the held object on the camera-facing plane through its current
//   position: Drag(position, delta, the world point under the finger at the object's depth).
// - Release deselects the held object and holds nothing. So does disabling the Dragger, and a
//   held object that is destroyed is simply forgotten.
// - The camera is Camera::main(), taken when the Dragger is created (and looked up again while
//   there is none).
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class Camera;
}  // namespace engine

namespace game {

class IDraggable;

class Dragger final : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The object held now, or null.
  IDraggable* draggable() const;

  float maxDistance() const { return _maxDistance; }
  void SetMaxDistance(float distance) { _maxDistance = distance; }
  engine::LayerMask layerMask() const { return _layerMask; }
  void SetLayerMask(engine::LayerMask mask) { _layerMask = mask; }

 private:
  void OnPointerDown(engine::Vector2 position);
  void OnDragging(engine::Vector2 position, engine::Vector2 delta);
  void Release();
  engine::Camera* camera();

  float _maxDistance = 100;
  engine::LayerMask _layerMask = ~0;  // every layer
  engine::Ref<engine::Camera> _camera;
  engine::Ref<engine::Component> _draggable;  // the component that implements IDraggable
  engine::Subscription _pointerDown;
  engine::Subscription _dragging;
  engine::Subscription _pointerUp;
};

}  // namespace game
