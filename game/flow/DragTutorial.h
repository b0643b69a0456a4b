#pragma once
// DragTutorial: a hand that moves along a path until the player starts a drag.
//
// Rules:
// - Animate puts the hand on the first path point and moves it through the points of
//   _pathTransforms (as they are at that moment; destroyed ones are skipped) in 1 s, straight
//   segments, linear, restarting forever. The pace ignores the speed multiplier.
// - The first DragBegin (heard only when an InputController exists) dismisses the hint; the
//   listener is removed then, or when the hint is dismissed otherwise.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/flow/TutorialBase.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class DragTutorial final : public TutorialBase {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Animate(Action onComplete, std::string text, float speedMultiplier) override;
  void OnFinish() override;

  // The points the hand passes; set in the scene.
  std::vector<engine::Ref<engine::Transform>>& pathTransforms() { return _pathTransforms; }

 private:
  std::vector<engine::Ref<engine::Transform>> _pathTransforms;
  engine::Subscription _dragBegin;
};

}  // namespace game
