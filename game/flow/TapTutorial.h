#pragma once
// TapTutorial: a hand that pulses until the player taps anywhere.
//
// Rules:
// - Animate resets the hand to its initial scale and pulses it to 0.8 of that over
//   0.6 / speedMultiplier seconds, linear, yoyo, forever.
// - The first PointerDown (heard only when an InputController exists) dismisses the hint and
//   resets the hand; the listener is removed at that tap, or when the hint is dismissed otherwise.
#include "engine/core/Event.h"
#include "engine/math/Math.h"
#include "game/flow/TutorialBase.h"

namespace game {

class TapTutorial final : public TutorialBase {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Animate(Action onComplete, std::string text, float speedMultiplier) override;
  void OnFinish() override;

 private:
  void OnPointerDown();

  engine::Vector3 _initialScale{1, 1, 1};
  engine::Subscription _pointerDown;
};

}  // namespace game
