/*
 * Runs an eating contest from the end of customization to the level result. Collect has to run
 * before Subscribe, because the subscriptions are made on the athletes it finds. The customization
 * event leads through the fade to StartEaters, and from there the two eaters run by themselves
 * until one of their events reaches FoodsFinished or Fainted. Both of those end in Complete, whose
 * _isGameCompleted flag makes the first result final.
 */
#include "game/minigames/eating/EatingGameController.h"

#include "engine/camera/VirtualCamera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PopupManager.h"
#include "framework/runtime/ActionExtensions.h"
#include "game/characters/CharacterCreationController.h"
#include "game/flow/CrossfadeBehaviour.h"
#include "game/flow/LevelBehaviour.h"
#include "game/flow/TutorialController.h"
#include "game/minigames/eating/EatingAnimController.h"

namespace game {

SC_REGISTER_COMPONENT(EatingGameController);

void EatingGameController::Fields(engine::FieldVisitor& f) {
  f("_player", _player);
  f("_rival", _rival);
  f("_tempTable", _tempTable);
  f("_realTable", _realTable);
  f("_charCam", _charCam);
  f("_gameCam", _gameCam);
}

void EatingGameController::Start() {
  Collect();
  Subscribe();
  // Set last, so that OnEnable does nothing until Collect has found the athletes; Start makes the
  // first subscription itself.
  _started = true;
}

void EatingGameController::OnEnable() {
  if (_started)
    Subscribe();
}

void EatingGameController::OnDisable() {
  _pileSubscriptions.clear();
  _faintSubscriptions.clear();
  _customizationDone.Remove();
}

// The rival is switched on only in ShowRealTable, so this lookup may run while it is still
// inactive. A missing athlete is logged but does not stop the contest: the later steps test each
// reference before using it.
void EatingGameController::Collect() {
  _crossfadeBehaviour = CrossfadeBehaviour::Instance();
  if (engine::GameObject* player = _player.get()) {
    _playerCharacterCreator = player->GetComponentInChildren<CharacterCreationController>(true);
    _playerEatingController = player->GetComponentInChildren<EatingAnimController>(true);
  }
  if (engine::GameObject* rival = _rival.get()) {
    _rivalCharacterCreator = rival->GetComponentInChildren<CharacterCreationController>(true);
    _rivalEatingController = rival->GetComponentInChildren<EatingAnimController>(true);
  }
  _levelBehaviour = GetComponent<LevelBehaviour>();
  if (!_playerEatingController || !_rivalEatingController)
    engine::Debug::LogError(name() +
                            ": EatingGameController: an athlete lacks its EatingAnimController");
}

void EatingGameController::Subscribe() {
  // Drops what is still held, so that subscribing again cannot register a handler twice. Once the
  // contest is decided, the method leaves with no subscriptions at all.
  OnDisable();
  if (_isGameCompleted)
    return;
  for (EatingAnimController* eater :
       {_playerEatingController.get(), _rivalEatingController.get()}) {
    if (!eater)
      continue;
    _pileSubscriptions.push_back(eater->FoodPileFinished.Add([this] { FoodsFinished(); }));
    _faintSubscriptions.push_back(
        eater->FaintedEvent.Add([this](bool isRival) { Fainted(isRival); }));
  }
  if (CharacterCreationController* body = _playerCharacterCreator.get())
    _customizationDone = body->CustomizationDone.Add([this] { StartEating(); });
}

void EatingGameController::StartEating() {
  // The fade and the delay call back later, when this object may be gone, so the callbacks capture
  // a Ref and test it instead of using a bare this.
  engine::Ref<EatingGameController> self(this);
  CrossfadeBehaviour* fade = _crossfadeBehaviour.get();
  if (!fade) {
    // Without a fader the switch is immediate.
    ShowRealTable();
    StartEaters();
    return;
  }
  fade->BeginTransition([self] {
    if (!self)
      return;
    self->ShowRealTable();
    framework::ActionExtensions::DoAfterGivenTime(
        [self] {
          if (!self)
            return;
          // Looked up again because the fader may have gone during the hold; the eaters then start
          // at once.
          CrossfadeBehaviour* fade = self->_crossfadeBehaviour.get();
          if (!fade) {
            self->StartEaters();
            return;
          }
          fade->EndTransition([self] {
            if (self)
              self->StartEaters();
          });
        },
        FadeHoldTime);
  });
}

void EatingGameController::ShowRealTable() {
  if (engine::GameObject* table = _tempTable.get())
    table->SetActive(false);
  if (engine::GameObject* table = _realTable.get())
    table->SetActive(true);
  if (engine::GameObject* rival = _rival.get())
    rival->SetActive(true);
  if (engine::VirtualCamera* camera = _charCam.get())
    camera->SetEnabled(false);
  if (engine::VirtualCamera* camera = _gameCam.get()) {
    camera->gameObject().SetActive(true);
    camera->SetEnabled(true);
  }
}

void EatingGameController::StartEaters() {
  _eating = true;
  // A factor of 0.5 gives 1.2 - 0.5 = 0.7, which StartToEat turns into 0.07 digested per second.
  // Without a character creator the factor counts as 0, giving 0.12 per second.
  if (EatingAnimController* player = _playerEatingController.get())
    player->StartToEat(EatPowerBase -
                       (_playerCharacterCreator ? _playerCharacterCreator->FatFitFactor() : 0.0f));
  if (EatingAnimController* rival = _rivalEatingController.get())
    rival->StartToEat(EatPowerBase -
                      (_rivalCharacterCreator ? _rivalCharacterCreator->FatFitFactor() : 0.0f));
  if (TutorialController* hints = TutorialController::Instance())
    hints->Play(TutorialType::Hold, nullptr, TutorialText, 1);
}

void EatingGameController::FoodsFinished() {
  // Only the pile subscriptions go here. A faint can still arrive after this result, and the flag
  // test in Fainted is what stops it from completing the level again.
  _pileSubscriptions.clear();
  if (_isGameCompleted)
    return;
  // Counts items taken from the pile, not items swallowed, so food still on its way to the mouth
  // is included. A missing eater counts as 0.
  const int player = _playerEatingController ? _playerEatingController->EatenFoodAmount() : 0;
  const int rival = _rivalEatingController ? _rivalEatingController->EatenFoodAmount() : 0;
  Complete(player > rival, FoodsFinishedDelay);
}

void EatingGameController::Fainted(bool isRival) {
  _faintSubscriptions.clear();
  if (_isGameCompleted)
    return;
  Complete(isRival, 0);
}

void EatingGameController::Complete(bool win, float delay) {
  if (framework::PopupManager* popups = framework::Nav::Popup())
    popups->Close();
  // Set before the eaters are ended and the level is told, so an eater event raised from here on
  // cannot decide a second result.
  _isGameCompleted = true;
  _playerWon = win;
  if (EatingAnimController* player = _playerEatingController.get())
    player->PlayEndAnim(win);
  if (EatingAnimController* rival = _rivalEatingController.get())
    rival->PlayEndAnim(!win);
  if (LevelBehaviour* level = _levelBehaviour.get())
    level->LevelCompleted(win, delay);
  else
    engine::Debug::LogError(name() + ": EatingGameController: no LevelBehaviour to complete");
}

}  // namespace game
