#pragma once
// EatingGameController: runs the eating contest on the level's root: customization, the fade
// to the real table, both eaters, and the result.
//
// Flow:
// - Start: finds the screen fader, both athletes' CharacterCreationController and
//   EatingAnimController and the LevelBehaviour on this object; subscribes to both eaters'
//   FoodPileFinished and FaintedEvent and to the player's CustomizationDone. OnDisable drops all
//   five (enabling again after Start subscribes again).
// - StartEating (customization done): the fade covers the screen; then the temporary table
//   hides, the real table and the rival show, the contest camera replaces the customization
//   camera; 0.5 s later (real time) the fade clears; then both eat (player first) with
//   1.2 - their own FatFitFactor, and the "Hold to Eat & Release to Drink" hint plays.
//
// Outcome rules (decided once; each event type is dropped when it arrives):
// - A pile finished: the player wins with more food taken than the rival (a tie loses); both
//   end; LevelCompleted(win, 2).
// - A faint (after its 3 s animation): the player wins exactly when the rival fainted; both end;
//   LevelCompleted(rivalFainted, 0).
// - Deciding closes the open popup first.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class VirtualCamera;
}  // namespace engine

namespace game {

class CharacterCreationController;
class CrossfadeBehaviour;
class EatingAnimController;
class LevelBehaviour;

class EatingGameController final : public engine::MonoBehaviour {
 public:
  static constexpr float EatPowerBase = 1.2f;
  static constexpr float FadeHoldTime = 0.5f;
  static constexpr float FoodsFinishedDelay = 2.0f;
  static constexpr const char* TutorialText = "Hold to Eat & Release to Drink";

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // --- what the runner and the bot read ---
  EatingAnimController* PlayerEater() const { return _playerEatingController.get(); }
  EatingAnimController* RivalEater() const { return _rivalEatingController.get(); }
  bool Ended() const { return _isGameCompleted; }
  bool PlayerWon() const { return _playerWon; }
  // The eaters have started (the fade has cleared after customization).
  bool Eating() const { return _eating; }
  engine::GameObject* Player() const { return _player.get(); }
  engine::GameObject* Rival() const { return _rival.get(); }
  engine::GameObject* TempTable() const { return _tempTable.get(); }
  engine::GameObject* RealTable() const { return _realTable.get(); }
  engine::VirtualCamera* CharCam() const { return _charCam.get(); }
  engine::VirtualCamera* GameCam() const { return _gameCam.get(); }

  // --- the contest's event handlers (public so that tools and tests can drive a contest) ---
  void StartEating();
  void FoodsFinished();
  void Fainted(bool isRival);

 private:
  void Collect();
  void Subscribe();
  void ShowRealTable();
  void StartEaters();
  void Complete(bool win, float delay);

  engine::Ref<engine::GameObject> _player;
  engine::Ref<engine::GameObject> _rival;
  engine::Ref<engine::GameObject> _tempTable;
  engine::Ref<engine::GameObject> _realTable;
  engine::Ref<engine::VirtualCamera> _charCam;
  engine::Ref<engine::VirtualCamera> _gameCam;

  engine::Ref<CharacterCreationController> _playerCharacterCreator;
  engine::Ref<CharacterCreationController> _rivalCharacterCreator;
  engine::Ref<EatingAnimController> _playerEatingController;
  engine::Ref<EatingAnimController> _rivalEatingController;
  engine::Ref<LevelBehaviour> _levelBehaviour;
  engine::Ref<CrossfadeBehaviour> _crossfadeBehaviour;

  bool _isGameCompleted = false;
  bool _playerWon = false;
  bool _eating = false;
  bool _started = false;
  std::vector<engine::Subscription> _pileSubscriptions;
  std::vector<engine::Subscription> _faintSubscriptions;
  engine::Subscription _customizationDone;
};

}  // namespace game
