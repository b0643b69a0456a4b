/*
 * Turns pointer events into Select, Drag and Deselect calls on one held object. OnPointerDown
 * stores it, OnDragging moves it, and Release lets it go, whether the pointer went up or the
 * component was disabled.
 */
#include "game/flow/Dragger.h"

#include "engine/camera/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/flow/IDraggable.h"
#include "game/flow/InputController.h"

namespace game {

SC_REGISTER_COMPONENT(Dragger);

void Dragger::Fields(engine::FieldVisitor& f) {
  f("_maxDistance", _maxDistance);
  f("_layerMask", _layerMask);
}

void Dragger::Awake() {
  _camera = engine::Camera::main();
}

void Dragger::OnEnable() {
  _pointerDown =
      InputController::PointerDown.Add([this](engine::Vector2 at) { OnPointerDown(at); });
  _dragging = InputController::Dragging.Add(
      [this](engine::Vector2 at, engine::Vector2 delta) { OnDragging(at, delta); });
  _pointerUp = InputController::PointerUp.Add([this] { Release(); });
}

void Dragger::OnDisable() {
  _pointerDown.Remove();
  _dragging.Remove();
  _pointerUp.Remove();
  // A plate left selected would hang in the air, kinematic, for good.
  Release();
}

IDraggable* Dragger::draggable() const {
  // A dynamic_cast of null gives null, so callers need one check for both nothing held and a held
  // object that was destroyed.
  return dynamic_cast<IDraggable*>(_draggable.get());
}

engine::Camera* Dragger::camera() {
  if (!_camera)
    _camera = engine::Camera::main();
  return _camera.get();
}

void Dragger::OnPointerDown(engine::Vector2 position) {
  engine::Camera* view = camera();
  engine::PhysicsWorld* world = engine::PhysicsWorld::current();
  if (!view || !world)
    return;
  engine::RaycastHit hit;
  if (!world->Raycast(view->ScreenPointToRay(engine::Vector3(position, 0)), hit, _maxDistance,
                      _layerMask, engine::QueryTriggerInteraction::UseGlobal))
    return;
  engine::Collider* collider = hit.collider.get();
  IDraggable* target = collider ? collider->GetComponentInParent<IDraggable>() : nullptr;
  // Casts across from the interface to the component, because the Ref stores a component. A null
  // target also ends up null here, so the check below covers a hit without a draggable too.
  auto* component = dynamic_cast<engine::Component*>(target);
  if (!component)
    return;
  if (!target->IsSelectable()) {
    _draggable = nullptr;
    return;
  }
  // Stored before Select, so draggable() already returns the object while Select runs.
  _draggable = component;
  target->Select();
}

void Dragger::OnDragging(engine::Vector2 position, engine::Vector2 delta) {
  IDraggable* held = draggable();
  engine::Camera* view = camera();
  if (!held || !view)
    return;
  // Reusing the object's own screen depth keeps its distance in front of the camera: an object at
  // depth 8 stays at 8 while the finger moves across the screen.
  const float depth = view->WorldToScreenPoint(held->Transform().position()).z;
  const engine::Vector3 world =
      view->ScreenToWorldPoint(engine::Vector3(position.x, position.y, depth));
  held->Drag(position, delta, world);
}

void Dragger::Release() {
  IDraggable* held = draggable();
  // Cleared before Deselect, so a nested Release during that call finds nothing held and cannot
  // deselect the object twice.
  _draggable = nullptr;
  if (held)
    held->Deselect();
}

}  // namespace game
