/*
 * Turns the two endings of the player's jump, announced through static events, into a trigger on
 * this spectator's animator. Subscriptions last from enable to disable, so a disabled spectator
 * stays still and enabling it again does not stack handlers.
 */
#include "game/minigames/slamdunk/BasketballSupporterController.h"

#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "game/minigames/slamdunk/BasketballAnimationController.h"

namespace game {

SC_REGISTER_COMPONENT(BasketballSupporterController);

void BasketballSupporterController::Fields(engine::FieldVisitor& f) {
  f("_animator", _animator);
}

void BasketballSupporterController::OnEnable() {
  // An animator that is already set wins, and one found here is kept for later enables.
  if (!_animator)
    _animator = GetComponentInChildren<engine::Animator>(true);
  _dunk = BasketballAnimationController::DunkAnimCompleted.Add(
      [this] { ChangeAnim(SupporterAnimationTypes::Clap); });
  _fall = BasketballAnimationController::FallAnimCompleted.Add(
      [this] { ChangeAnim(SupporterAnimationTypes::Yell); });
}

void BasketballSupporterController::OnDisable() {
  _dunk.Remove();
  _fall.Remove();
}

void BasketballSupporterController::ChangeAnim(SupporterAnimationTypes type) {
  engine::Animator* animator = _animator.get();
  // Without an animator the event passes with no effect.
  if (!animator)
    return;
  animator->SetTrigger(type == SupporterAnimationTypes::Clap ? ClapTrigger : YellTrigger);
  animator->SetApplyRootMotion(true);
}

}  // namespace game
