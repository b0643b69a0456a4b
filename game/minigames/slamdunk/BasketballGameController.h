#pragma once
// BasketballGameController: runs the slam-dunk contest on the level's root: after the player's
// customization it fades, shows the court, and starts both athletes' runs; the player's result
// completes the level.
//
// Rules:
// - OnEnable: hides both balls, finds the popup, the fader, the level and the athletes' parts,
//   and listens to the player's CustomizationDone (StartRunning) and its animation controller's
//   LevelCompleted (FinishLevel); OnDisable stops both.
// - StartRunning: BeginTransition; when covered, the player's zoomed-out camera goes live, the
//   rival, both balls and the spectators show, the player's name label turns to (0, 90, 0) and the
//   athlete to (0, 0, 0); 0.5 s (real time) later EndTransition; when clear, the player and then
//   the rival start to run with their leg-length factors.
// - FinishLevel(success): LevelBehaviour::LevelCompleted(success, 1.5), then LevelCompleted.
#include <optional>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}  // namespace engine

namespace game {

class BasketballAnimationController;
class BasketballCharacterController;
class BasketballGamePopUp;
class CharacterController;
class CharacterCreationController;
class CrossfadeBehaviour;
class LevelBehaviour;

class BasketballGameController final : public engine::MonoBehaviour {
 public:
  static constexpr float ResultDelay = 1.5f;
  static constexpr float FadeHoldTime = 0.5f;

  static inline engine::OwnedEvent<BasketballGameController> LevelCompleted;

  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void StartRunning();
  void FinishLevel(bool isLevelSuccessful);

  // --- what the runner and the bot read ---
  bool Ended() const { return _result.has_value(); }
  bool PlayerDunked() const { return _result.value_or(false); }
  // The pin's value at the player's tap (none without a tap, or a tap with no pin running).
  std::optional<float> TappedPinValue() const { return _tappedPinValue; }
  BasketballAnimationController* PlayerAnimation() const { return _playerAnimation.get(); }
  BasketballAnimationController* RivalAnimation() const { return _rivalAnimation.get(); }
  CharacterCreationController* PlayerCreation() const { return _playerCreation.get(); }
  CharacterCreationController* RivalCreation() const { return _rivalCreation.get(); }
  BasketballGamePopUp* Popup() const { return _basketballGamePopUp.get(); }
  engine::GameObject* Character() const { return _character.get(); }
  engine::GameObject* OpponentCharacter() const { return _opponentCharacter.get(); }
  engine::GameObject* PlayerBall() const { return _ball.get(); }
  engine::GameObject* OpponentBall() const { return _opponentBall.get(); }
  const std::vector<engine::Ref<engine::GameObject>>& Supporters() const { return _supporters; }
  // Whether the run has started (both athletes were sent off).
  bool Running() const { return _running; }

 private:
  void FindParts();
  void ShowCourt();

  engine::Ref<engine::GameObject> _character;
  engine::Ref<engine::GameObject> _opponentCharacter;
  std::vector<engine::Ref<engine::GameObject>> _supporters;
  engine::Ref<engine::GameObject> _ball;
  engine::Ref<engine::GameObject> _opponentBall;

  engine::Ref<CharacterCreationController> _playerCreation;
  engine::Ref<CharacterCreationController> _rivalCreation;
  engine::Ref<CharacterController> _playerCharacterController;
  engine::Ref<CharacterController> _rivalCharacterController;
  engine::Ref<BasketballCharacterController> _playerBasketballCharacter;
  engine::Ref<BasketballCharacterController> _rivalBasketballCharacter;
  engine::Ref<BasketballAnimationController> _playerAnimation;
  engine::Ref<BasketballAnimationController> _rivalAnimation;
  engine::Ref<LevelBehaviour> _levelBehaviour;
  engine::Ref<CrossfadeBehaviour> _crossfadeBehaviour;
  engine::Ref<BasketballGamePopUp> _basketballGamePopUp;

  std::optional<bool> _result;
  std::optional<float> _tappedPinValue;
  bool _running = false;
  engine::Subscription _customizationDone;
  engine::Subscription _levelCompleted;
  engine::Subscription _tapped;
};

}  // namespace game
