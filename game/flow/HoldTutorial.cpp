/*
 * Plays a looping press hint and ends it at a touch. Animate starts the tutorial base, listens for
 * PointerDown and builds one endless sequence for hand and ring. A touch goes through OnFinish,
 * which drops the listener before the base finishes.
 */
#include "game/flow/HoldTutorial.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/InputController.h"

namespace game {

SC_REGISTER_COMPONENT(HoldTutorial);

namespace {

engine::Tween LinearScale(engine::Transform& target, engine::Vector3 to, float seconds) {
  engine::Tween tween = engine::DOScale(target, to, seconds);
  tween.SetEase(engine::Ease::Linear);
  return tween;
}

}  // namespace

void HoldTutorial::Fields(engine::FieldVisitor& f) {
  TutorialBase::Fields(f);
  f("holdPoint", holdPoint);
  f("_initialScale", _initialScale);
}

void HoldTutorial::Animate(Action onComplete, std::string text, float speedMultiplier) {
  // The base gets a fixed 1; speedMultiplier acts only on the loop below, through d.
  TutorialBase::Animate(std::move(onComplete), std::move(text), 1);
  if (InputController::Instance())
    _pointerDown = InputController::PointerDown.Add([this](engine::Vector2) { OnPointerDown(); });
  // The listener is already in place, so a touch dismisses the hint even when there is nothing to
  // animate.
  if (!HandImage || !holdPoint)
    return;
  engine::Transform& hand = HandImage->transform();
  engine::Transform& ring = holdPoint->transform();
  hand.SetLocalScale(_initialScale);
  // A ring left half grown by an interrupted loop would start the next one off size.
  ring.SetLocalScale(_initialScale);
  // The 0.5 s delay is not scaled: where SafeSpeed gives 2, d is 0.5, each growth or press step
  // takes 0.45 s and the return 0.3 s.
  const float d = 1.0f / SafeSpeed(speedMultiplier);
  engine::Sequence loop = engine::DOTween::Sequence();
  loop.Append(LinearScale(hand, _initialScale * 0.9f, 0.9f * d))
      .Append(LinearScale(ring, _initialScale * 1.5f, 0.9f * d))
      .Append(LinearScale(hand, _initialScale, 0.6f * d).SetDelay(0.5f))
      .Join(LinearScale(ring, _initialScale, 0.6f * d).SetDelay(0.5f));
  loop.SetLoops(-1, engine::LoopType::Restart);
  loop.SetTarget(&hand);
}

void HoldTutorial::OnFinish() {
  _pointerDown.Remove();
  TutorialBase::OnFinish();
}

void HoldTutorial::OnPointerDown() {
  OnFinish();
  // The touch can land mid-press, with the hand at, say, 0.95 of its size.
  if (HandImage)
    HandImage->transform().SetLocalScale(_initialScale);
}

}  // namespace game
