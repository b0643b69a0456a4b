/*
 * Referees the match by reacting to events from the contestants, the customization and the weight
 * overlay. Start collects the components and then subscribes, and from there each handler triggers
 * the next stage: freezing, weight selection, walking, lifting. Lift and fall reports update one
 * status per side, and the handler that finds the match decided sets _levelEnded and calls
 * LevelCompleted. References are checked before use, so a missing part skips its step and the
 * others go on.
 */
#include "game/minigames/lifting/WeightLiftGameController.h"

#include <memory>

#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/runtime/ActionExtensions.h"
#include "game/characters/CharacterCreationController.h"
#include "game/flow/GameContentTypes.h"
#include "game/flow/LevelBehaviour.h"
#include "game/minigames/lifting/BarbellController.h"
#include "game/minigames/lifting/BarbellWeightAdder.h"
#include "game/minigames/lifting/WeightLiftAnimationController.h"
#include "game/minigames/lifting/WeightLiftOpponentController.h"
#include "game/minigames/lifting/WeightLiftPlayerController.h"
#include "game/minigames/lifting/WeightSelectionOverlay.h"
#include "game/minigames/lifting/WeightSelectionOverlayParams.h"

namespace game {

SC_REGISTER_COMPONENT(WeightLiftGameController);

void WeightLiftGameController::Fields(engine::FieldVisitor& f) {
  f("_player", _player);
  f("_rival", _rival);
  f("_weightCamera", _weightCamera);
  f("_gameCamera", _gameCamera);
  f("_cameraBlendTime", _cameraBlendTime);
  f("_cameraBrain", _cameraBrain);
  f("_levelWeight", _levelWeight);
  f("_levelBehaviour", _levelBehaviour);
  f("_weightAdder", _weightAdder);
}

void WeightLiftGameController::SetContestants(engine::GameObject* player,
                                              engine::GameObject* rival) {
  _player = player;
  _rival = rival;
}

void WeightLiftGameController::SetCameras(engine::VirtualCamera* weightCamera,
                                          engine::VirtualCamera* gameCamera) {
  _weightCamera = weightCamera;
  _gameCamera = gameCamera;
}

void WeightLiftGameController::Start() {
  // Must come before Subscribe, which attaches only to the controllers found here.
  CollectComponents();
  if (engine::CameraBrain* brain = _cameraBrain.get()) {
    engine::CameraBlendDefinition blend = brain->defaultBlend();
    blend.time = _cameraBlendTime;
    brain->SetDefaultBlend(blend);
  }
  Subscribe();
  _started = true;
}

void WeightLiftGameController::OnEnable() {
  // The first OnEnable comes before Start, when no controller has been collected yet; Start
  // subscribes that time.
  if (_started)
    Subscribe();
}

void WeightLiftGameController::OnDisable() {
  // The statuses are kept, so enabling again resumes the match, but reports raised while disabled
  // are not seen.
  _subscriptions.clear();
}

void WeightLiftGameController::CollectComponents() {
  if (engine::GameObject* player = _player.get()) {
    _playerCreation = player->GetComponentInChildren<CharacterCreationController>(true);
    _playerAnimation = player->GetComponentInChildren<WeightLiftAnimationController>(true);
    _playerLift = player->GetComponentInChildren<WeightLiftPlayerController>(true);
  }
  if (engine::GameObject* rival = _rival.get()) {
    _rivalCreation = rival->GetComponentInChildren<CharacterCreationController>(true);
    _rivalAnimation = rival->GetComponentInChildren<WeightLiftAnimationController>(true);
    _rivalLift = rival->GetComponentInChildren<WeightLiftOpponentController>(true);
  }
  // The level, weight adder and camera brain are looked up only when unset, unlike the
  // contestants' parts, which are always taken from their objects.
  if (!_levelBehaviour)
    _levelBehaviour = GetComponent<LevelBehaviour>();
  if (!_weightAdder)
    _weightAdder = GetComponent<BarbellWeightAdder>();
  if (!_cameraBrain)
    if (engine::Camera* main = engine::Camera::main())
      _cameraBrain = main->GetComponent<engine::CameraBrain>();
  // This only logs. The match still runs, but a side without a lift controller can never report a
  // lift or a fall.
  if (!_playerLift || !_rivalLift || !_playerAnimation || !_rivalAnimation)
    engine::Debug::LogError(name() +
                            ": WeightLiftGameController: a contestant lacks its lift or "
                            "animation controller");
}

void WeightLiftGameController::Subscribe() {
  // Emptied first, so that a repeated call cannot make a handler run twice for one event.
  _subscriptions.clear();
  // Both sides share the same two handlers, and the bool passed with the event tells them apart.
  // The casts give the two controller types a common element type for the list.
  for (WeightLiftCharacterControllerBase* lifter :
       {static_cast<WeightLiftCharacterControllerBase*>(_playerLift.get()),
        static_cast<WeightLiftCharacterControllerBase*>(_rivalLift.get())}) {
    if (!lifter)
      continue;
    _subscriptions.push_back(lifter->OnLiftSuccessful.Add(
        [this](bool isPlayer) { OnCharacterLiftSuccessful(isPlayer); }));
    _subscriptions.push_back(
        lifter->OnFall.Add([this](bool isPlayer) { OnCharacterFall(isPlayer); }));
  }
  if (WeightLiftPlayerController* player = _playerLift.get())
    _subscriptions.push_back(player->OnFirstTap.Add([this] { OnFirstTap(); }));
  // Only the player's customization is awaited; its handler freezes the rival as well.
  if (CharacterCreationController* body = _playerCreation.get())
    _subscriptions.push_back(body->CustomizationDone.Add([this] { OnCustomizationDone(); }));
  _subscriptions.push_back(
      WeightSelectionOverlay::OnWeightSelectionEnd.Add([this] { OnWeightsSelected(); }));
}

// The total matters only when both sides have lifted. A missing bar counts as 0, so it would lose
// to a rival's bar of 20 but tie with an empty one.
int WeightLiftGameController::PlayerBarTotal() const {
  const BarbellController* bar = _playerLift ? _playerLift->Barbell() : nullptr;
  return bar ? bar->TotalWeight() : 0;
}

int WeightLiftGameController::RivalBarTotal() const {
  const BarbellController* bar = _rivalLift ? _rivalLift->Barbell() : nullptr;
  return bar ? bar->TotalWeight() : 0;
}

void WeightLiftGameController::SetCameraLive(engine::VirtualCamera* camera, bool live) {
  if (!camera)
    return;
  // The object is activated only on the way in, because an enabled camera on an inactive object
  // would have no effect. On the way out only the component is disabled and the object stays
  // active.
  if (live)
    camera->gameObject().SetActive(true);
  camera->SetEnabled(live);
}

void WeightLiftGameController::OnCustomizationDone() {
  if (WeightLiftAnimationController* player = _playerAnimation.get())
    player->OnCustomizationDone();
  if (WeightLiftAnimationController* rival = _rivalAnimation.get())
    rival->OnCustomizationDone();
  SetCameraLive(_weightCamera.get(), true);
  engine::Ref<WeightLiftGameController> self(this);
  // The wait equals the blend time given to the camera brain in Start, so the overlay opens as the
  // move to the weight camera ends.
  framework::ActionExtensions::DoAfterGivenTime(
      [self] {
        if (self)
          self->OpenWeightSelection();
      },
      _cameraBlendTime);
}

void WeightLiftGameController::OpenWeightSelection() {
  framework::OverlayManager* overlays = framework::Nav::Overlay();
  if (!overlays) {
    engine::Debug::LogError(name() + ": WeightLiftGameController: no overlay manager to open " +
                            GameContentTypes::WeightSelectionOverlay);
    return;
  }
  // Multiplied by 3 below, the same scale that AdjustFactors applies to the push during the lift.
  // Changing one without the other would make the two disagree.
  const float fatFit = _playerCreation ? _playerCreation->FatFitFactor() : 0.0f;
  overlays->Open(std::make_shared<WeightSelectionOverlayParams>(
      GameContentTypes::WeightSelectionOverlay, 3 * fatFit, _levelWeight, false, true, true));
}

void WeightLiftGameController::OnWeightsSelected() {
  if (BarbellWeightAdder* adder = _weightAdder.get())
    adder->SetRandomWeights(_levelWeight);
  // The game camera goes live before the weight camera is switched off, so there is no moment with
  // both disabled.
  SetCameraLive(_gameCamera.get(), true);
  SetCameraLive(_weightCamera.get(), false);
  if (WeightLiftAnimationController* player = _playerAnimation.get())
    player->StartWalking();
  if (WeightLiftAnimationController* rival = _rivalAnimation.get())
    rival->StartWalking();
}

void WeightLiftGameController::OnFirstTap() {
  // The rival's StartLifting is also called by its animation controller when the grip ends, so it
  // can run twice in a match. The flag is set before the call made here.
  if (WeightLiftOpponentController* rival = _rivalLift.get()) {
    rival->SetPlayerTapped(true);
    rival->StartLifting();
  }
}

void WeightLiftGameController::OnCharacterLiftSuccessful(bool isPlayer) {
  if (_levelEnded)
    return;
  (isPlayer ? _playerStatus : _rivalStatus) = Status::LIFTED;
  // If the rival lifts first, neither branch applies while the player's status is NONE, and the
  // player's own lift or fall decides later. With both lifted, 60 against 60 wins and 50 against
  // 60 loses.
  if (_playerStatus == Status::LIFTED && _rivalStatus == Status::LIFTED) {
    // Set before LevelCompleted, as in the other deciding branches, so a report raised while that
    // runs is ignored.
    _levelEnded = true;
    LevelCompleted(PlayerBarTotal() >= RivalBarTotal());
  } else if (_playerStatus == Status::LIFTED && _rivalStatus == Status::FALLED) {
    _levelEnded = true;
    LevelCompleted(true);
  }
}

void WeightLiftGameController::OnCharacterFall(bool isPlayer) {
  if (_levelEnded)
    return;
  // The rival's status is not consulted: a player who drops the bar loses even if the rival has
  // dropped too.
  if (isPlayer) {
    _playerStatus = Status::FALLED;
    _levelEnded = true;
    LevelCompleted(false);
    return;
  }
  _rivalStatus = Status::FALLED;
  // Covers the player lifting first; the opposite order is handled in OnCharacterLiftSuccessful.
  if (_playerStatus == Status::LIFTED) {
    _levelEnded = true;
    LevelCompleted(true);
  }
}

void WeightLiftGameController::LevelCompleted(bool success) {
  // The result is stored before anything else is called, so code reached from here can already
  // read it.
  _completed = true;
  _success = success;
  // A player who dropped the bar has already had StopLifting called at the end of the drop, so it
  // must tolerate a second call.
  if (WeightLiftPlayerController* player = _playerLift.get())
    player->StopLifting();
  if (WeightLiftOpponentController* rival = _rivalLift.get())
    rival->StopLifting();
  // A side that has not lifted gets no end animation or throw here. When the player falls after
  // the rival has lifted, only the rival moves, with !success giving it the winning animation.
  if (_playerStatus == Status::LIFTED) {
    if (WeightLiftAnimationController* animation = _playerAnimation.get())
      animation->PlayEndAnimation(success);
    if (_playerLift)
      _playerLift->ThrowBarbell();
  }
  if (_rivalStatus == Status::LIFTED) {
    if (WeightLiftAnimationController* animation = _rivalAnimation.get())
      animation->PlayEndAnimation(!success);
    if (_rivalLift)
      _rivalLift->ThrowBarbell();
  }
  if (LevelBehaviour* level = _levelBehaviour.get())
    level->LevelCompleted(success, 0);
  else
    engine::Debug::LogError(name() + ": WeightLiftGameController: no LevelBehaviour to complete");
}

}  // namespace game
