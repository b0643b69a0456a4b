#pragma once
// WeightLiftAnimationController: one contestant's moves around the lift: the freeze after
// customization, the walk to the bar, the crouch, the grip (hand IK) and the end animation.
//
// Rules:
// - OnCustomizationDone listens to every AnimationMessageSender of the animator and, after the
//   next physics step, disables the animator: the pose holds until walking starts. Disabling
//   this component stops the listening.
// - StartWalking: shows the name text, hands the body factors to the lift controller
//   (AdjustFactors), enables the animator and sets the trigger "Walk"; turns to face the walk
//   point ((0, -90, 0) when it lies at smaller x, else (0, 90, 0)) over 0.5 s, moves there over
//   0.75 s, then turns the name text to local (0, 180, 0) while turning back to (0, 0, 0), both
//   over 0.5 s, and sets the trigger "Crouch".
// - The message "crouch.finished" (others are ignored) raises both hands' position and rotation
//   weights from 0 to 1 over 1 s, then calls the lift controller's StartLifting().
// - PlayEndAnimation(won) drops the four hand weights to 0 and sets "Won" or "Lost".
// - Unset references are found on the contestant: the animator, the IK and the creation
//   controller below it, the lift controller on its object, the name plate below it.
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class FullBodyBipedIK;
class Transform;
}  // namespace engine

namespace game {

class AnimationMessageSender;
class CharacterController;
class CharacterCreationController;
class WeightLiftCharacterControllerBase;

class WeightLiftAnimationController final : public engine::MonoBehaviour {
 public:
  static constexpr const char* CrouchTrigger = "Crouch";
  static constexpr const char* WonTrigger = "Won";
  static constexpr const char* LostTrigger = "Lost";
  static constexpr const char* WalkTrigger = "Walk";
  static constexpr const char* CrouchFinishedMessage = "crouch.finished";
  static constexpr float TurnDuration = 0.5f;
  static constexpr float WalkDuration = 0.75f;
  static constexpr float GripDuration = 1;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void OnDisable() override;

  void OnCustomizationDone();
  void StartWalking();
  void PlayEndAnimation(bool won);

  // The name plate.
  CharacterController* CharacterData() const { return _characterData.get(); }
  engine::Animator* animator() const { return _animator.get(); }
  engine::FullBodyBipedIK* ik() const { return _ik.get(); }
  engine::Transform* walkPoint() const { return _walkPoint.get(); }
  WeightLiftCharacterControllerBase* characterController() const {
    return _characterController.get();
  }
  // The senders listened to since OnCustomizationDone; valid while the animator keeps its
  // controller.
  const std::vector<AnimationMessageSender*>& senders() const { return _senders; }

 private:
  void FindMissingReferences();
  void OnAnimationMessage(const std::string& message);
  void SetHandWeights(float weight);
  void ShowNameText();

  engine::Ref<engine::FullBodyBipedIK> _ik;
  engine::Ref<CharacterCreationController> _creationController;
  engine::Ref<engine::Transform> _walkPoint;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<WeightLiftCharacterControllerBase> _characterController;
  engine::Ref<CharacterController> _characterData;
  std::vector<AnimationMessageSender*> _senders;
  std::vector<engine::Subscription> _senderSubscriptions;
  engine::Tween _grip;
};

}  // namespace game
