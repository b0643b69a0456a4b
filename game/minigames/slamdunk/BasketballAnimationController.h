#pragma once
// BasketballAnimationController: one athlete's slam-dunk run: the run-up with the bouncing ball,
// the tap, the dunk at the hoop or the fall, and (for the player) the result.
//
// Rules:
// - Awake: finds the athlete's name plate, hides a rival athlete, finds the ball's collider and
//   rigid body and disables the collider.
// - StartToRun(leg): the player listens to taps and to the popup's PinStopped and shows the hint
//   "Tap to Dunk"; both enable the IK, fire "Run", bounce the ball and move to the hoop.
// - MoveToBasketballHoop(leg): the player queues the timing popup (only while
//   CreativeController::IsPlayerBarActive); the ball and the run target follow the athlete, whose
//   z goes to the dunk start over 5 s (flash). At the end the rival dunks; the player waits.
// - The first tap raises Tapped; a pin stopped in the zone dunks (and raises DunkAnimCompleted),
//   anything else falls. Later taps do nothing; a sweep that ends without a tap falls.
// - Dunk: jump to the hoop (height 0.5, 2 units/s), "HangDrop" and down to height 0 over 0.35 s,
//   then the player reports LevelCompleted(true); the ball jumps to the ring + 0.2 up over 2.5 s
//   and drops by physics.
// - Fall: "Dunk" then "Fall" (root motion off), the ball drops, height 0 over 0.5 s (out-bounce);
//   once the animator is in "Fall Flat", FallAnimCompleted, then LevelCompleted(false).
// - Every physics step the right hand holds the ball (run target, or dunk target once tapped).
#include <optional>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class FullBodyBipedIK;
class Rigidbody;
class SphereCollider;
class Transform;
class VirtualCamera;
}  // namespace engine

namespace game {

class CharacterController;

class BasketballAnimationController final : public engine::MonoBehaviour {
 public:
  enum class AnimationTypes { Walk = 0, Run = 1, Dunk = 2, Fall = 3, HangDrop = 4 };

  static constexpr const char* RunTrigger = "Run";
  static constexpr const char* DunkTrigger = "Dunk";
  static constexpr const char* FallTrigger = "Fall";
  static constexpr const char* HangDropTrigger = "HangDrop";
  static constexpr const char* FallFlatState = "Fall Flat";
  static constexpr const char* TapHintText = "Tap to Dunk";
  static constexpr float BounceHeight = 0.25f;
  static constexpr float BounceDuration = 0.4f;
  static constexpr float RunDuration = 5;
  static constexpr float JumpPower = 0.5f;
  static constexpr float JumpSpeed = 2;
  static constexpr float HangDropDuration = 0.35f;
  static constexpr float BallJumpDuration = 2.5f;
  static constexpr float BallAboveRing = 0.2f;
  static constexpr float FallDuration = 0.5f;

  static inline engine::OwnedEvent<BasketballAnimationController> FallAnimCompleted;
  static inline engine::OwnedEvent<BasketballAnimationController> DunkAnimCompleted;
  static inline engine::OwnedEvent<BasketballAnimationController> Tapped;
  engine::OwnedEvent<BasketballAnimationController, bool> LevelCompleted;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  void StartToRun(float legLenghtFactor);
  void BounceTheBall();
  void MoveToBasketballHoop(float legLenghtFactor);
  void ChangeAnim(AnimationTypes type);
  void HoldTheBall(AnimationTypes type);
  void PlayDunkAnimation(bool isCharacterPlayer);
  void PlayFallAnimation();
  void SetIsCorrectPlace(bool isCorrectPlace, bool isSliderEnded);
  void GetTap();

  engine::VirtualCamera* ZoomedOutCamera() const { return _zoomedOutCamera.get(); }
  game::CharacterController* CharacterController() const { return _characterController.get(); }
  engine::Animator* animator() const { return _animator.get(); }
  engine::FullBodyBipedIK* ik() const { return _ik.get(); }
  engine::Transform* CharacterTransform() const { return _characterTransform.get(); }
  engine::Transform* Ball() const { return _ballTransform.get(); }
  engine::Transform* DunkStartPos() const { return _dunkStartPos.get(); }
  bool IsCharacterPlayer() const { return _isCharacterPlayer; }
  bool IsTapped() const { return _isTapped; }
  bool IsCorrectPlace() const { return _isCorrectPlace; }
  bool IsRunning() const { return _moveTween.IsActive(); }
  bool IsFalling() const { return _isFalling; }
  bool ListensToTaps() const { return _pointerDown.connected(); }
  // The result reported through LevelCompleted, once.
  std::optional<bool> Result() const { return _result; }

 private:
  void FindReferences();
  void StopListening();
  void KillRunTweens();
  void ReparentBallToGrandparent();
  void DropBall();
  void ReportResult(bool success);
  void HideNameText();
  static engine::Routine WaitForFallFlat(engine::Ref<BasketballAnimationController> self);

  engine::Ref<engine::VirtualCamera> _zoomedOutCamera;
  engine::Ref<engine::Animator> _animator;
  engine::Ref<engine::FullBodyBipedIK> _ik;
  engine::Ref<engine::Transform> _characterTransform;
  engine::Ref<engine::Transform> _rightHandRunTarget;
  engine::Ref<engine::Transform> _rightHandDunkTarget;
  engine::Ref<engine::Transform> _dunkStartPos;
  engine::Ref<engine::Transform> _basketballHoopCharacterPos;
  engine::Ref<engine::Transform> _basketballHoopBallPos;
  engine::Ref<engine::Transform> _ballParentTransform;
  engine::Ref<engine::Transform> _ballTransform;

  engine::Ref<game::CharacterController> _characterController;
  engine::Ref<engine::SphereCollider> _ballCollider;
  engine::Ref<engine::Rigidbody> _ballRigidbody;

  engine::Tween _bounceTween;
  engine::Tween _moveTween;
  engine::Tween _fallTween;
  bool _isCharacterPlayer = false;
  bool _isTapped = false;
  bool _isCorrectPlace = false;
  bool _isFalling = false;
  std::optional<bool> _result;
  engine::Subscription _pointerDown;
  engine::Subscription _pinStopped;
};

}  // namespace game
