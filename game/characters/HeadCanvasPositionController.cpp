/*
 * Updates position and facing on different schedules: the canvas is placed on enable and on each
 * leg-length change, while its rotation towards the camera is refreshed in every LateUpdate.
 */
#include "game/characters/HeadCanvasPositionController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "game/characters/CharCustomizationPopUp.h"

SC_REGISTER_COMPONENT(game::HeadCanvasPositionController);

namespace game {

void HeadCanvasPositionController::Fields(engine::FieldVisitor& f) {
  f("_trackedTransform", _trackedTransform);
  f("_offset", _offset);
}

void HeadCanvasPositionController::OnEnable() {
  _mainCam = engine::Camera::main();
  PlaceAboveTarget();
  // The length carried by the event is ignored, because PlaceAboveTarget reads the tracked
  // position afresh. The handler captures this, so OnDisable has to remove it.
  _legListener =
      CharCustomizationPopUp::LegLenghtValueChanged.Add([this](float) { PlaceAboveTarget(); });
}

void HeadCanvasPositionController::OnDisable() {
  _legListener.Remove();
}

void HeadCanvasPositionController::LateUpdate() {
  if (!_mainCam)
    _mainCam = engine::Camera::main();
  if (engine::Camera* camera = _mainCam.get())
    transform().LookAt(camera->transform().position());
}

void HeadCanvasPositionController::PlaceAboveTarget() {
  if (const engine::Transform* tracked = _trackedTransform.get())
    transform().SetPosition(tracked->position() + _offset);
}

}  // namespace game
