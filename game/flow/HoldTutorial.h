#pragma once
// HoldTutorial: a hand that presses on a ring until the player touches the screen.
//
// Rules:
// - Animate resets the hand and the ring to the initial scale and loops (restart, forever, all
//   linear, d = 1 / speedMultiplier): hand to 0.9x over 0.9d s; ring to 1.5x over 0.9d s;
//   after 0.5 s, hand and ring together back to 1x over 0.6d s.
// - The loop is bound to the hand, so killing the hand's tweens stops the whole loop.
// - The first PointerDown (heard only when an InputController exists) dismisses the hint and
//   resets the hand; the listener is removed at that touch, or when the hint is dismissed
//   otherwise.
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "game/flow/TutorialBase.h"

namespace game {

class HoldTutorial final : public TutorialBase {
 public:
  // The ring under the finger; set in the scene.
  engine::Ref<engine::RectTransform> holdPoint;

  void Fields(engine::FieldVisitor& f) override;

  void Animate(Action onComplete, std::string text, float speedMultiplier) override;
  void OnFinish() override;

 private:
  void OnPointerDown();

  engine::Vector3 _initialScale{1, 1, 1};
  engine::Subscription _pointerDown;
};

}  // namespace game
