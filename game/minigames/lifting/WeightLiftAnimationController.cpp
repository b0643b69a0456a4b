/*
 * Drives a contestant's animator, tweens and hand IK through a chain in which each stage hands
 * over to the next. The walk is a tween sequence whose last callback triggers the crouch; the
 * crouch reports back through an animator message, and the grip tween that it starts ends by
 * calling the lift controller. That message arrives only through the subscriptions made in
 * OnCustomizationDone, so it has to run before StartWalking for the lift to begin.
 */
#include "game/minigames/lifting/WeightLiftAnimationController.h"

#include "engine/animation/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "framework/runtime/CoroutineController.h"
#include "game/characters/CharacterController.h"
#include "game/characters/CharacterCreationController.h"
#include "game/minigames/lifting/AnimationMessageSender.h"
#include "game/minigames/lifting/WeightLiftCharacterControllerBase.h"

namespace game {

SC_REGISTER_COMPONENT(WeightLiftAnimationController);

void WeightLiftAnimationController::Fields(engine::FieldVisitor& f) {
  f("_ik", _ik);
  f("_creationController", _creationController);
  f("_walkPoint", _walkPoint);
  f("_animator", _animator);
  f("_characterController", _characterController);
  f("_characterData", _characterData);
}

void WeightLiftAnimationController::Awake() {
  FindMissingReferences();
}

// Fills only empty references, so those set in the scene are kept. It is repeated before
// customization ends and before the walk, which picks up parts that did not exist yet in Awake.
void WeightLiftAnimationController::FindMissingReferences() {
  if (!_animator)
    _animator = GetComponentInChildren<engine::Animator>(true);
  if (!_ik)
    _ik = GetComponentInChildren<engine::FullBodyBipedIK>(true);
  if (!_creationController)
    _creationController = GetComponentInChildren<CharacterCreationController>(true);
  if (!_characterController)
    _characterController = GetComponent<WeightLiftCharacterControllerBase>();
  if (!_characterData)
    _characterData = GetComponentInChildren<CharacterController>(true);
}

void WeightLiftAnimationController::OnDisable() {
  _senderSubscriptions.clear();
  _senders.clear();
}

void WeightLiftAnimationController::OnCustomizationDone() {
  FindMissingReferences();
  // Emptied before the animator is checked, so a second call neither subscribes twice to a sender
  // nor keeps old senders when no animator is found.
  _senderSubscriptions.clear();
  _senders.clear();
  engine::Animator* animator = _animator.get();
  if (!animator)
    return;
  _senders = animator->GetBehaviours<AnimationMessageSender>();
  for (AnimationMessageSender* sender : _senders)
    _senderSubscriptions.push_back(
        sender->OnMessage.Add([this](const std::string& message) { OnAnimationMessage(message); }));
  // The callback runs later, when the animator may be gone, so it holds a Ref and tests it.
  engine::Ref<engine::Animator> frozen(animator);
  framework::CoroutineController::DoAfterFixedUpdate(
      [frozen] {
        if (frozen)
          frozen->SetEnabled(false);
      },
      std::nullopt, true);
}

void WeightLiftAnimationController::ShowNameText() {
  if (CharacterController* plate = _characterData.get())
    if (engine::TextMesh* text = plate->NameText())
      text->gameObject().SetActive(true);
}

void WeightLiftAnimationController::StartWalking() {
  FindMissingReferences();
  ShowNameText();
  if (WeightLiftCharacterControllerBase* lifter = _characterController.get()) {
    // Without a creation controller the zero factors leave the lift distance as authored, while
    // the call still clears the fat/fit push and looks up the bar.
    if (CharacterCreationController* body = _creationController.get())
      lifter->AdjustFactors(body->ArmLenghtFactor(), body->LegLenghtFactor(), body->FatFitFactor());
    else
      lifter->AdjustFactors(0, 0, 0);
  }
  if (engine::Animator* animator = _animator.get()) {
    animator->SetEnabled(true);
    // Controllers without a walk (the base athlete's) just keep their state.
    const auto& controller = animator->runtimeAnimatorController();
    // A negative index means that the controller has no such parameter.
    if (controller && controller->FindParameter(engine::Animator::StringToHash(WalkTrigger)) >= 0)
      animator->SetTrigger(WalkTrigger);
  }

  engine::Transform& self = transform();
  const engine::Vector3 target = _walkPoint ? _walkPoint->position() : self.position();
  // Without a walk point the target is the contestant's own position: x is not smaller, so it
  // turns to 90 and the move covers no distance.
  const float yaw = target.x < self.position().x ? -90.0f : 90.0f;
  // Appended steps run one after another, so the crouch comes 0.5 + 0.75 + 0.5 = 1.75 s after the
  // start, with or without a name text.
  engine::Sequence walk = engine::DOTween::Sequence();
  walk.Append(engine::DORotate(self, {0, yaw, 0}, TurnDuration));
  walk.Append(engine::DOMove(self, target, WalkDuration));
  engine::TextMesh* text = _characterData ? _characterData->NameText() : nullptr;
  if (text) {
    walk.Append(engine::DOLocalRotate(text->transform(), {0, 180, 0}, TurnDuration));
    // Join runs this turn alongside the text's turn; Append would add another 0.5 s.
    walk.Join(engine::DORotate(self, {0, 0, 0}, TurnDuration));
  } else {
    walk.Append(engine::DORotate(self, {0, 0, 0}, TurnDuration));
  }
  engine::Ref<engine::Animator> animator(_animator.get());
  walk.AppendCallback([animator] {
    if (animator)
      animator->SetTrigger(CrouchTrigger);
  });
  walk.SetTarget(&self);
}

void WeightLiftAnimationController::OnAnimationMessage(const std::string& message) {
  if (message != CrouchFinishedMessage)
    return;
  engine::Ref<WeightLiftAnimationController> self(this);
  // The tween is kept in _grip so that PlayEndAnimation can stop it halfway.
  _grip = engine::DOVirtual::Float(0, 1, GripDuration,
                                   [self](float weight) {
                                     if (self)
                                       self->SetHandWeights(weight);
                                   })
              .SetTarget(this)
              .OnComplete([self] {
                if (!self)
                  return;
                if (WeightLiftCharacterControllerBase* lifter = self->_characterController.get())
                  lifter->StartLifting();
              });
}

// Without an IK component this does nothing, but the grip tween still runs its full second and
// then starts the lift.
void WeightLiftAnimationController::SetHandWeights(float weight) {
  engine::FullBodyBipedIK* ik = _ik.get();
  if (!ik)
    return;
  for (engine::IKEffector* hand : {&ik->solver.leftHandEffector, &ik->solver.rightHandEffector}) {
    hand->positionWeight = weight;
    hand->rotationWeight = weight;
  }
}

void WeightLiftAnimationController::PlayEndAnimation(bool won) {
  // Killed before the weights are cleared: a grip still running would raise them again on its next
  // step and, on completing, start a lift after the match has ended.
  _grip.Kill();
  SetHandWeights(0);
  if (engine::Animator* animator = _animator.get())
    animator->SetTrigger(won ? WonTrigger : LostTrigger);
}

}  // namespace game
