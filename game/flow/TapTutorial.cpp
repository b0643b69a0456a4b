/*
 * Adds the looping hand pulse and a tap subscription to the shared hint life cycle; the base shows
 * the hint, waits for OnFinish and then hides it.
 */
#include "game/flow/TapTutorial.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/InputController.h"

namespace game {

SC_REGISTER_COMPONENT(TapTutorial);

void TapTutorial::Fields(engine::FieldVisitor& f) {
  TutorialBase::Fields(f);
  f("_initialScale", _initialScale);
}

void TapTutorial::Animate(Action onComplete, std::string text, float speedMultiplier) {
  TutorialBase::Animate(std::move(onComplete), std::move(text), 1);
  if (InputController::Instance())
    _pointerDown = InputController::PointerDown.Add([this](engine::Vector2) { OnPointerDown(); });
  if (!HandImage)
    return;
  engine::Transform& hand = HandImage->transform();
  hand.SetLocalScale(_initialScale);
  // With a multiplier of 2 one shrink takes 0.3 s; zero or a negative one counts as 1 and gives
  // 0.6 s. The endless loop stops when the base's Hide kills the hand's tweens.
  engine::DOScale(hand, hand.localScale() * 0.8f, 0.6f / SafeSpeed(speedMultiplier))
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void TapTutorial::OnFinish() {
  _pointerDown.Remove();
  TutorialBase::OnFinish();
}

void TapTutorial::OnPointerDown() {
  OnFinish();
  if (HandImage)
    HandImage->transform().SetLocalScale(_initialScale);
}

}  // namespace game
