/*
 * Connects the steps of a slam-dunk round and keeps its outcome. Enabling hides the balls, looks
 * up the parts and subscribes; the end of customization then starts a chain of callbacks: screen
 * covered, court shown, short hold, screen clear, runs started. These callbacks run later, so they
 * hold a Ref to the controller and test it before use. The player's result comes back through an
 * event, is stored once, goes to the level behaviour and is then announced by a static event on
 * which the popup closes. Missing parts are skipped, so the chain also works without a fader.
 */
#include "game/minigames/slamdunk/BasketballGameController.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/render/TextMesh.h"
#include "framework/runtime/ActionExtensions.h"
#include "game/characters/CharacterController.h"
#include "game/characters/CharacterCreationController.h"
#include "game/flow/CrossfadeBehaviour.h"
#include "game/flow/LevelBehaviour.h"
#include "game/minigames/slamdunk/BasketballAnimationController.h"
#include "game/minigames/slamdunk/BasketballCharacterController.h"
#include "game/minigames/slamdunk/BasketballGamePopUp.h"

namespace game {

SC_REGISTER_COMPONENT(BasketballGameController);

namespace {
// A part of an athlete sits below its object or on one of its parents.
template <class T>
T* InChildrenOrParent(engine::GameObject& athlete) {
  // A part below the athlete wins over one on a parent.
  if (T* part = athlete.GetComponentInChildren<T>(true))
    return part;
  return athlete.GetComponentInParent<T>(true);
}
}  // namespace

void BasketballGameController::Fields(engine::FieldVisitor& f) {
  f("_character", _character);
  f("_opponentCharacter", _opponentCharacter);
  f("_supporters", _supporters);
  f("_ball", _ball);
  f("_opponentBall", _opponentBall);
}

void BasketballGameController::OnEnable() {
  for (engine::GameObject* ball : {_ball.get(), _opponentBall.get()})
    if (ball)
      ball->SetActive(false);
  FindParts();
  OnDisable();  // a part missing now must not keep an earlier enable's handler
  if (CharacterCreationController* body = _playerCreation.get())
    _customizationDone = body->CustomizationDone.Add([this] { StartRunning(); });
  if (BasketballAnimationController* player = _playerAnimation.get())
    _levelCompleted = player->LevelCompleted.Add([this](bool success) { FinishLevel(success); });
  // Runs before the popup's own handler, so the pin is read where the tap found it.
  _tapped = BasketballAnimationController::Tapped.Add([this] {
    // The first tap that finds a moving pin is the one kept: after a tap at 7, a second at 9
    // changes nothing. A tap without a moving pin stores nothing, so a later one still can.
    if (_tappedPinValue)
      return;
    BasketballGamePopUp* popup = _basketballGamePopUp.get();
    if (popup && popup->IsPinMoving())
      _tappedPinValue = popup->PinValue();
  });
}

void BasketballGameController::OnDisable() {
  _customizationDone.Remove();
  _levelCompleted.Remove();
  _tapped.Remove();
}

void BasketballGameController::FindParts() {
  // Popup, fader and level are searched for only while their Ref is empty, whereas the athletes'
  // parts are looked up again on each enable.
  if (!_basketballGamePopUp)
    _basketballGamePopUp = engine::Object::FindObjectOfType<BasketballGamePopUp>(true);
  if (!_crossfadeBehaviour)
    _crossfadeBehaviour = CrossfadeBehaviour::Instance();
  if (!_levelBehaviour)
    _levelBehaviour = GetComponent<LevelBehaviour>();
  if (engine::GameObject* player = _character.get()) {
    _playerCreation = player->GetComponentInChildren<CharacterCreationController>(true);
    _playerCharacterController = player->GetComponentInChildren<CharacterController>(true);
    _playerBasketballCharacter = InChildrenOrParent<BasketballCharacterController>(*player);
    _playerAnimation = InChildrenOrParent<BasketballAnimationController>(*player);
  }
  if (engine::GameObject* rival = _opponentCharacter.get()) {
    _rivalCreation = rival->GetComponentInChildren<CharacterCreationController>(true);
    _rivalCharacterController = rival->GetComponentInChildren<CharacterController>(true);
    _rivalBasketballCharacter = InChildrenOrParent<BasketballCharacterController>(*rival);
    _rivalAnimation = InChildrenOrParent<BasketballAnimationController>(*rival);
  }
  // This only logs. Without the player's creation controller, OnEnable has no CustomizationDone to
  // subscribe to, so that event cannot start the run.
  if (!_playerAnimation || !_rivalAnimation || !_playerCreation)
    engine::Debug::LogError(name() +
                            ": BasketballGameController: an athlete lacks its creation or "
                            "animation controller");
}

void BasketballGameController::StartRunning() {
  engine::Ref<BasketballGameController> self(this);
  auto covered = [self] {
    if (!self)
      return;
    self->ShowCourt();
    framework::ActionExtensions::DoAfterGivenTime(
        [self] {
          if (!self)
            return;
          auto clear = [self] {
            if (!self)
              return;
            // Set before either athlete is told to run, and also when one of them is missing.
            self->_running = true;
            BasketballAnimationController* player = self->_playerAnimation.get();
            BasketballAnimationController* rival = self->_rivalAnimation.get();
            CharacterCreationController* playerBody = self->_playerCreation.get();
            CharacterCreationController* rivalBody = self->_rivalCreation.get();
            // A missing creation controller counts as leg factor 0; the athlete still runs.
            if (player)
              player->StartToRun(playerBody ? playerBody->LegLenghtFactor() : 0.0f);
            if (rival)
              rival->StartToRun(rivalBody ? rivalBody->LegLenghtFactor() : 0.0f);
          };
          if (CrossfadeBehaviour* fader = self->_crossfadeBehaviour.get())
            fader->EndTransition(clear);
          else
            clear();
        },
        FadeHoldTime);
  };
  // Without a fader, covered runs inside this call and clear runs directly after the hold, so the
  // runs still start FadeHoldTime later.
  if (CrossfadeBehaviour* fader = _crossfadeBehaviour.get())
    fader->BeginTransition(covered);
  else
    covered();
}

void BasketballGameController::ShowCourt() {
  BasketballAnimationController* player = _playerAnimation.get();
  if (player)
    if (engine::VirtualCamera* camera = player->ZoomedOutCamera()) {
      // The object and the component are switched on separately, so the camera goes live whichever
      // of the two was off.
      camera->gameObject().SetActive(true);
      camera->SetEnabled(true);
    }
  if (BasketballAnimationController* rival = _rivalAnimation.get())
    if (engine::Transform* athlete = rival->CharacterTransform())
      athlete->gameObject().SetActive(true);
  for (engine::GameObject* ball : {_ball.get(), _opponentBall.get()})
    if (ball)
      ball->SetActive(true);
  for (const engine::Ref<engine::GameObject>& supporter : _supporters)
    if (engine::GameObject* object = supporter.get())
      object->SetActive(true);
  // The label is turned before the athlete. If it hangs below the athlete's transform, the
  // athlete's turn carries it along, so swapping the two steps could change the label's final
  // angle.
  if (CharacterController* plate = _playerCharacterController.get())
    if (engine::TextMesh* text = plate->NameText())
      text->transform().SetEulerAngles({0, 90, 0});
  if (player)
    if (engine::Transform* athlete = player->CharacterTransform())
      athlete->SetEulerAngles({0, 0, 0});
}

void BasketballGameController::FinishLevel(bool isLevelSuccessful) {
  // The first result stands. Nothing here clears it, so a repeated report reaches neither the
  // level nor the listeners, even after a disable and enable.
  if (_result)
    return;
  _result = isLevelSuccessful;
  if (LevelBehaviour* level = _levelBehaviour.get())
    level->LevelCompleted(isLevelSuccessful, ResultDelay);
  else
    engine::Debug::LogError(name() + ": BasketballGameController: no LevelBehaviour to complete");
  // Raised even when no level behaviour was found, because an open popup waits for this event to
  // close itself.
  LevelCompleted.Invoke();
}

}  // namespace game
