/*
 * Loops a hand along a path while waiting for a drag. Animate collects the points, runs the base
 * class's Animate, then subscribes to DragBegin and starts the tween; OnFinish drops the
 * subscription before calling the base.
 */
#include "game/flow/DragTutorial.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/InputController.h"

namespace game {

SC_REGISTER_COMPONENT(DragTutorial);

void DragTutorial::Fields(engine::FieldVisitor& f) {
  TutorialBase::Fields(f);
  f("_pathTransforms", _pathTransforms);
}

void DragTutorial::Animate(Action onComplete, std::string text, float speedMultiplier) {
  (void)speedMultiplier;  // the drag hint keeps one pace
  std::vector<engine::Vector3> path;
  for (const engine::Ref<engine::Transform>& point : _pathTransforms)
    if (point)
      path.push_back(point->position());
  // DOPath starts from the target's current position, so the hand has to stand on the first point
  // for each restart to begin there.
  if (HandImage && !path.empty())
    HandImage->transform().SetPosition(path.front());
  TutorialBase::Animate(std::move(onComplete), std::move(text), 1);
  if (InputController::Instance())
    _dragBegin = InputController::DragBegin.Add([this](engine::Vector3) { OnFinish(); });
  // Only the motion is skipped here; a listener added above stays, so a drag can still dismiss the
  // hint.
  if (!HandImage || path.empty())
    return;
  engine::DOPath(HandImage->transform(), std::move(path), 1.0f, engine::PathType::Linear,
                 engine::PathMode::Full3D, 10)
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Restart);
}

void DragTutorial::OnFinish() {
  _dragBegin.Remove();
  TutorialBase::OnFinish();
}

}  // namespace game
