/*
 * Shows a hint and hands the routine host a wait on the IsClicked flag. A gesture or the
 * controller sets the flag through OnFinish; the host then hides the hint and reports completion.
 * Subclasses call Animate here first and add their hand tween afterwards.
 */
#include "game/flow/TutorialBase.h"

#include <cmath>

#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/runtime/CoroutineController.h"

namespace game {

void TutorialBase::Fields(engine::FieldVisitor& f) {
  f("HandImage", HandImage);
  f("Text", Text);
  f("SpeedMultiplier", SpeedMultiplier);
}

void TutorialBase::Animate(Action onComplete, std::string text, float speedMultiplier) {
  // Reset before the wait starts: a flag left true by the previous run would end the new hint at
  // once.
  IsClicked = false;
  gameObject().SetActive(true);
  // The hint lies over the input catcher: a hand that caught the tap would never be dismissed.
  for (engine::Graphic* graphic : gameObject().GetComponentsInChildren<engine::Graphic>(true))
    graphic->SetRaycastTarget(false);
  SpeedMultiplier = speedMultiplier;
  if (!text.empty() && Text)
    Text->SetText(std::move(text));
  // The lambdas hold a Ref and not `this`, because the host may call them after the hint is
  // destroyed.
  const engine::Ref<TutorialBase> self(this);
  framework::CoroutineController::DoAfterCondition([self] { return !self || self->IsClicked; },
                                                   [self, onComplete = std::move(onComplete)] {
                                                     if (self)
                                                       self->Hide();
                                                     if (onComplete)
                                                       onComplete();
                                                   });
}

void TutorialBase::OnFinish() {
  IsClicked = true;
}

void TutorialBase::Hide() {
  gameObject().SetActive(false);
  if (HandImage)
    engine::DOTween::Kill(&HandImage->transform(), true);
}

float TutorialBase::SafeSpeed(float speedMultiplier) {
  // Infinity is refused too, since dividing a duration by it would give 0.
  return std::isfinite(speedMultiplier) && speedMultiplier > 0 ? speedMultiplier : 1.0f;
}

}  // namespace game
