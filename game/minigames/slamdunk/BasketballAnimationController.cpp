/*
 * Runs one athlete through a slam-dunk attempt: the run to the hoop, then a dunk or a fall.
 * StartToRun starts the ball bounce and the run; for the player, a tap or the end of the timing
 * slider picks the outcome, while other athletes dunk when the run ends. PlayDunkAnimation and
 * PlayFallAnimation take over the athlete and the ball with tweens and physics, and the player's
 * result leaves through ReportResult. Awake must have resolved the references first, because
 * _isCharacterPlayer steers nearly every later branch. FixedUpdate keeps the right hand on its
 * target throughout.
 */
#include "game/minigames/slamdunk/BasketballAnimationController.h"

#include <memory>

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/log/Debug.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PopupManager.h"
#include "game/characters/CharacterController.h"
#include "game/characters/CharacterData.h"
#include "game/flow/CreativeController.h"
#include "game/flow/InputController.h"
#include "game/flow/TutorialController.h"
#include "game/flow/TutorialType.h"
#include "game/minigames/slamdunk/BasketballGamePopUp.h"
#include "game/minigames/slamdunk/BasketballGamePopUpParams.h"

namespace game {

SC_REGISTER_COMPONENT(BasketballAnimationController);

void BasketballAnimationController::Fields(engine::FieldVisitor& f) {
  f("_zoomedOutCamera", _zoomedOutCamera);
  f("_animator", _animator);
  f("_ik", _ik);
  f("_characterTransform", _characterTransform);
  f("_rightHandRunTarget", _rightHandRunTarget);
  f("_rightHandDunkTarget", _rightHandDunkTarget);
  f("_dunkStartPos", _dunkStartPos);
  f("_basketballHoopCharacterPos", _basketballHoopCharacterPos);
  f("_basketballHoopBallPos", _basketballHoopBallPos);
  f("_ballParentTransform", _ballParentTransform);
  f("_ballTransform", _ballTransform);
}

void BasketballAnimationController::Awake() {
  // Runs before the checks below because it sets _isCharacterPlayer and _ballCollider, which they
  // read.
  FindReferences();
  if (!_isCharacterPlayer && _characterTransform)
    _characterTransform->gameObject().SetActive(false);
  if (engine::SphereCollider* collider = _ballCollider.get())
    collider->SetEnabled(false);
}

// Keeps references that are already assigned and searches the athlete's hierarchy for the animator
// and IK solver only when they are empty. Without a character controller or its data the athlete
// counts as a non-player.
void BasketballAnimationController::FindReferences() {
  if (!_characterTransform)
    _characterTransform = &transform();
  engine::GameObject& athlete = _characterTransform->gameObject();
  if (!_animator)
    _animator = athlete.GetComponentInChildren<engine::Animator>(true);
  if (!_ik)
    _ik = athlete.GetComponentInChildren<engine::FullBodyBipedIK>(true);
  _characterController = athlete.GetComponentInChildren<game::CharacterController>(true);
  const game::CharacterData* data =
      _characterController ? _characterController->CharacterData() : nullptr;
  _isCharacterPlayer =
      data && data->CharacterType() == game::CharacterData::CharacterTypes::Character;
  if (!_characterController)
    engine::Debug::LogError(name() +
                            ": BasketballAnimationController: the athlete has no "
                            "CharacterController");
  if (engine::Transform* ball = _ballTransform.get()) {
    _ballCollider = ball->gameObject().GetComponent<engine::SphereCollider>();
    _ballRigidbody = ball->gameObject().GetComponent<engine::Rigidbody>();
  }
}

void BasketballAnimationController::OnDestroy() {
  StopListening();
}

void BasketballAnimationController::StopListening() {
  _pointerDown.Remove();
  _pinStopped.Remove();
}

// Only the player subscribes to taps and slider events; another athlete's attempt is driven
// entirely by the run tween's completion.
void BasketballAnimationController::StartToRun(float legLenghtFactor) {
  if (_isCharacterPlayer) {
    _pointerDown = InputController::PointerDown.Add([this](engine::Vector2) { GetTap(); });
    // The handler keeps the latest slider verdict in _isCorrectPlace, which GetTap reads to choose
    // between dunk and fall.
    _pinStopped =
        BasketballGamePopUp::PinStopped.Add([this](bool isCorrectPlace, bool isSliderEnded) {
          SetIsCorrectPlace(isCorrectPlace, isSliderEnded);
        });
  }
  if (engine::FullBodyBipedIK* ik = _ik.get())
    ik->SetEnabled(true);
  if (_isCharacterPlayer) {
    if (TutorialController* hints = TutorialController::Instance())
      hints->Play(TutorialType::Tap, {}, TapHintText, 1);
  }
  ChangeAnim(AnimationTypes::Run);
  BounceTheBall();
  MoveToBasketballHoop(legLenghtFactor);
}

void BasketballAnimationController::ChangeAnim(AnimationTypes type) {
  engine::Animator* animator = _animator.get();
  if (!animator)
    return;
  switch (type) {
    case AnimationTypes::Run:
      animator->SetTrigger(RunTrigger);
      animator->SetApplyRootMotion(true);
      break;
    case AnimationTypes::Dunk:
      animator->SetTrigger(DunkTrigger);
      animator->SetApplyRootMotion(true);
      break;
    case AnimationTypes::HangDrop:
      animator->SetTrigger(HangDropTrigger);
      animator->SetApplyRootMotion(true);
      break;
    case AnimationTypes::Fall:
      animator->SetTrigger(FallTrigger);
      // Root motion is switched off here so that the animation does not move the athlete while the
      // fall tween lowers it.
      animator->SetApplyRootMotion(false);
      break;
    case AnimationTypes::Walk:
      break;
  }
}

// The bounce yoyos without end between the ball's current height and BounceHeight, so it runs
// until something kills it: KillRunTweens for the player, the run's completion for the others.
void BasketballAnimationController::BounceTheBall() {
  engine::Transform* ball = _ballTransform.get();
  if (!ball)
    return;
  _bounceTween.Kill();
  _bounceTween = engine::DOMoveY(*ball, BounceHeight, BounceDuration)
                     .SetEase(engine::Ease::InOutSine)
                     .SetLoops(-1, engine::LoopType::Yoyo)
                     .SetTarget(ball);
}

void BasketballAnimationController::MoveToBasketballHoop(float legLenghtFactor) {
  // The timing popup opens only for the player and only while the player bar is active; the run
  // below goes ahead either way.
  if (_isCharacterPlayer && CreativeController::IsPlayerBarActive) {
    if (framework::PopupManager* popups = framework::Nav::Popup())
      popups->Register(std::make_shared<BasketballGamePopUpParams>(legLenghtFactor));
    else
      engine::Debug::LogError(name() +
                              ": BasketballAnimationController: no popup manager for the timing "
                              "popup");
  }
  engine::Transform* athlete = _characterTransform.get();
  if (!athlete)
    return;
  // Parented with its world position kept, the ball travels along with the athlete while the
  // bounce tween goes on setting its world height.
  if (engine::Transform* ball = _ballTransform.get())
    ball->SetParent(athlete, true);
  if (engine::Transform* target = _rightHandRunTarget.get())
    target->SetParent(athlete, true);
  // Without a start point the target is the athlete's own z: the tween moves nothing but still
  // lasts RunDuration and then completes.
  const float endZ = _dunkStartPos ? _dunkStartPos->position().z : athlete->position().z;
  engine::Ref<BasketballAnimationController> self(this);
  _moveTween.Kill();
  _moveTween = engine::DOMoveZ(*athlete, endZ, RunDuration)
                   .SetEase(engine::Ease::Flash)
                   .SetTarget(athlete)
                   .OnComplete([self] {
                     // The component may be gone when the tween ends, hence the check. For the
                     // player the end of the run decides nothing; the tap or the slider does.
                     if (!self || self->_isCharacterPlayer)
                       return;
                     // Stopped before the dunk, since the endless bounce would fight the ball's
                     // jump over its height.
                     self->_bounceTween.Kill();
                     self->HoldTheBall(AnimationTypes::Dunk);
                     self->PlayDunkAnimation(false);
                   });
}

void BasketballAnimationController::FixedUpdate() {
  // Repeated at each physics step because the hand targets move with the athlete. _isTapped is set
  // by PlayDunkAnimation, so it also switches the hand for athletes that dunk without a tap.
  HoldTheBall(_isTapped ? AnimationTypes::Dunk : AnimationTypes::Run);
}

void BasketballAnimationController::HoldTheBall(AnimationTypes type) {
  engine::FullBodyBipedIK* ik = _ik.get();
  if (!ik)
    return;
  engine::IKEffector& right = ik->solver.rightHandEffector;
  if (type == AnimationTypes::Dunk) {
    // The dunk is one-handed: the left hand is released to the animation. The run branch leaves
    // the left hand's weight as it is.
    ik->solver.leftHandEffector.positionWeight = 0;
    if (_rightHandDunkTarget)
      right.position = _rightHandDunkTarget->position();
  } else if (_rightHandRunTarget) {
    right.position = _rightHandRunTarget->position();
  }
  right.positionWeight = 1;
}

void BasketballAnimationController::HideNameText() {
  if (game::CharacterController* plate = _characterController.get())
    if (engine::TextMesh* text = plate->NameText())
      text->gameObject().SetActive(false);
}

// Takes the ball off its current parent, which is the athlete once the run has started, and keeps
// its world position so that it no longer follows the body. A ball without a parent is left where
// it is.
void BasketballAnimationController::ReparentBallToGrandparent() {
  engine::Transform* ball = _ballTransform.get();
  if (!ball || !ball->parent())
    return;
  ball->SetParent(ball->parent()->parent(), true);
}

// Hands the ball to physics; the collider has been off since Awake.
void BasketballAnimationController::DropBall() {
  if (engine::SphereCollider* collider = _ballCollider.get())
    collider->SetEnabled(true);
  if (engine::Rigidbody* body = _ballRigidbody.get())
    body->SetIsKinematic(false);
}

void BasketballAnimationController::PlayDunkAnimation(bool isCharacterPlayer) {
  if (!isCharacterPlayer && _characterController)
    if (engine::Image* flag = _characterController->Image())
      flag->gameObject().SetActive(false);
  HideNameText();
  _isTapped = true;
  // With no follow target, the camera no longer tracks the athlete through the jump.
  if (engine::VirtualCamera* camera = _zoomedOutCamera.get())
    camera->SetFollow(nullptr);
  ChangeAnim(AnimationTypes::Dunk);

  engine::Ref<BasketballAnimationController> self(this);
  if (engine::Transform* athlete = _characterTransform.get()) {
    const engine::Vector3 hang =
        _basketballHoopCharacterPos ? _basketballHoopCharacterPos->position() : athlete->position();
    // Speed-based, so JumpSpeed is a rate and the jump's length in time depends on the distance.
    // The ball's jump below has a fixed duration, so the two finish independently of each other.
    engine::DOJump(*athlete, hang, JumpPower, 1, JumpSpeed)
        .SetEase(engine::Ease::Flash)
        .SetSpeedBased()
        .SetTarget(athlete)
        .OnComplete([self, isCharacterPlayer] {
          if (!self)
            return;
          if (engine::FullBodyBipedIK* ik = self->_ik.get())
            ik->SetEnabled(false);
          self->ChangeAnim(AnimationTypes::HangDrop);
          engine::Transform* body = self->_characterTransform.get();
          if (!body)
            return;
          // The last step of the chain: after the jump, the athlete drops to world height 0, and
          // only then is the player's success reported. Other athletes report nothing.
          engine::DOMoveY(*body, 0, HangDropDuration)
              .SetTarget(body)
              .OnComplete([self, isCharacterPlayer] {
                if (self && isCharacterPlayer)
                  self->ReportResult(true);
              });
        });
  }
  if (engine::Transform* ball = _ballTransform.get()) {
    const engine::Vector3 ring =
        (_basketballHoopBallPos ? _basketballHoopBallPos->position() : ball->position()) +
        engine::Vector3{0, BallAboveRing, 0};
    engine::DOJump(*ball, ring, JumpPower, 1, BallJumpDuration).SetTarget(ball).OnComplete([self] {
      if (!self)
        return;
      // Detached before physics starts, so the falling ball is not carried along by the athlete's
      // drop.
      self->ReparentBallToGrandparent();
      self->DropBall();
    });
  }
}

void BasketballAnimationController::PlayFallAnimation() {
  // Lets the fall run once, even if it is requested again.
  if (_isFalling)
    return;
  _isFalling = true;
  HideNameText();
  if (engine::FullBodyBipedIK* ik = _ik.get())
    ik->SetEnabled(false);
  _moveTween.Kill();
  if (engine::VirtualCamera* camera = _zoomedOutCamera.get())
    camera->SetFollow(nullptr);
  ReparentBallToGrandparent();
  if (engine::Animator* animator = _animator.get())
    animator->SetTrigger(DunkTrigger);
  ChangeAnim(AnimationTypes::Fall);
  DropBall();

  _fallTween.Kill();
  if (engine::Transform* athlete = _characterTransform.get()) {
    // Kills every tween that targets the athlete, so no other movement competes with the fall for
    // its position.
    engine::DOTween::Kill(athlete);
    _fallTween = engine::DOMoveY(*athlete, 0, FallDuration)
                     .SetEase(engine::Ease::OutBounce)
                     .SetTarget(athlete);
  }
  StartCoroutine(WaitForFallFlat(engine::Ref<BasketballAnimationController>(this)));
}

// Checks the animator once per frame until layer 0 reaches the fall-flat state, then reports the
// failure. The reference passed in is tested after each wait, since the component may be destroyed
// in the meantime.
engine::Routine BasketballAnimationController::WaitForFallFlat(
    engine::Ref<BasketballAnimationController> self) {
  while (self) {
    engine::Animator* animator = self->_animator.get();
    if (!animator)
      co_return;
    if (animator->GetCurrentAnimatorStateInfo(0).IsName(FallFlatState))
      break;
    co_yield nullptr;
  }
  if (!self)
    co_return;
  FallAnimCompleted.Invoke();
  // Tested again because a listener of FallAnimCompleted may have destroyed the component.
  if (self)
    self->ReportResult(false);
}

void BasketballAnimationController::SetIsCorrectPlace(bool isCorrectPlace, bool isSliderEnded) {
  _isCorrectPlace = isCorrectPlace;
  // While the slider is still running, only the verdict is stored. Once it has ended, the player
  // falls even if the verdict is true, because a dunk needs a tap.
  if (!isSliderEnded || !_isCharacterPlayer)
    return;
  // The sweep is over: no later tap may start a second fall.
  StopListening();
  KillRunTweens();
  PlayFallAnimation();
}

void BasketballAnimationController::KillRunTweens() {
  _bounceTween.Kill();
  _moveTween.Kill();
}

void BasketballAnimationController::GetTap() {
  // Accepts a tap only while the subscription is live, so a second call after the first tap does
  // nothing.
  if (!_pointerDown.connected())
    return;
  _pointerDown.Remove();
  // Raised before _isCorrectPlace is read and while PinStopped is still connected, so a listener
  // that stops the pin during this call can still update the verdict used below.
  Tapped.Invoke();
  if (_isCharacterPlayer) {
    if (TutorialController* hints = TutorialController::Instance())
      hints->StopActiveTutorial();
    KillRunTweens();
    if (_isCorrectPlace) {
      PlayDunkAnimation(true);
      // Raised as soon as the dunk has been started; the jumps and the result report come later
      // through the tween callbacks.
      DunkAnimCompleted.Invoke();
    } else {
      PlayFallAnimation();
    }
  }
  // Also drops the slider subscription, so a slider that ends after the tap cannot start a fall in
  // the middle of a dunk.
  StopListening();
}

void BasketballAnimationController::ReportResult(bool success) {
  // Once a result is held, later calls return without raising LevelCompleted again. It is stored
  // before the event, so listeners run with the result already set.
  if (_result)
    return;
  _result = success;
  LevelCompleted.Invoke(success);
}

}  // namespace game
