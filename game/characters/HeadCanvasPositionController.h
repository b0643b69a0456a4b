#pragma once
// HeadCanvasPositionController: keeps a small canvas (the name plate) above a tracked head,
// facing the main camera.
//
// Rules: on enable it takes Camera::main, moves to the tracked position + _offset and follows
// CharCustomizationPopUp::LegLenghtValueChanged (the head moves with the legs); every LateUpdate
// it looks at the camera (kept if it goes away: looked up again while missing). Stops on disable.
#include "engine/camera/Camera.h"
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

namespace game {

class HeadCanvasPositionController : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

  void PlaceAboveTarget();

 private:
  engine::Ref<engine::Transform> _trackedTransform;
  engine::Vector3 _offset{0, 0.5f, 0};
  engine::Ref<engine::Camera> _mainCam;
  engine::Subscription _legListener;
};

}  // namespace game
