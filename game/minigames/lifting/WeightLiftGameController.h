#pragma once
// WeightLiftGameController: runs the weight-lifting match on the level's root: customization,
// weight selection, the walk to the bars, the lift, and the result.
//
// Flow:
// - Start: finds each contestant's creation, animation and lift controllers, sets the camera
//   brain's default blend time to _cameraBlendTime and subscribes to the match's events;
//   OnDisable unsubscribes them all (enabling again after Start subscribes again).
// - The player's CustomizationDone: both contestants freeze, the weight camera takes over and
//   _cameraBlendTime seconds later (real time) the weight-selection overlay opens with the level
//   weight and 3 x the player's fat/fit factor.
// - OnWeightSelectionEnd: the rival's bar is loaded at random from the level weight, the game
//   camera takes over from the weight camera, and both contestants walk to their bars.
// - The player's first tap starts the rival.
//
// Outcome rules:
// - A lift sets that side LIFTED. Both LIFTED: the player wins unless their bar is lighter (a tie
//   wins). Player LIFTED and rival FALLED: the player wins. Otherwise the match waits.
// - A player drop (FALLED) loses at once. A rival drop waits for the player, or wins if the
//   player has already lifted.
// - Once decided, later reports change nothing. Completing stops both lifts, plays the end
//   animation of each side that lifted and throws its bar, then calls
//   LevelBehaviour::LevelCompleted(success, 0).
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class CameraBrain;
class GameObject;
class VirtualCamera;
}  // namespace engine

namespace game {

class BarbellWeightAdder;
class CharacterCreationController;
class LevelBehaviour;
class WeightLiftAnimationController;
class WeightLiftOpponentController;
class WeightLiftPlayerController;

class WeightLiftGameController final : public engine::MonoBehaviour {
 public:
  enum class Status { NONE = 0, LIFTED = 1, FALLED = 2 };

  void Fields(engine::FieldVisitor& f) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // --- what the runner and the bot read ---
  int LevelWeight() const { return _levelWeight; }
  void SetLevelWeight(int weight) { _levelWeight = weight; }
  // The loads of the two bars (0 without a bar).
  int PlayerBarTotal() const;
  int RivalBarTotal() const;
  Status PlayerStatus() const { return _playerStatus; }
  Status RivalStatus() const { return _rivalStatus; }
  bool LevelEnded() const { return _levelEnded; }
  // The match has been decided (a result was handed to the level).
  bool Completed() const { return _completed; }
  bool CompletedSuccess() const { return _success; }
  engine::GameObject* Player() const { return _player.get(); }
  engine::GameObject* Rival() const { return _rival.get(); }
  WeightLiftPlayerController* PlayerLift() const { return _playerLift.get(); }
  WeightLiftOpponentController* RivalLift() const { return _rivalLift.get(); }
  WeightLiftAnimationController* PlayerAnimation() const { return _playerAnimation.get(); }
  WeightLiftAnimationController* RivalAnimation() const { return _rivalAnimation.get(); }
  engine::VirtualCamera* WeightCamera() const { return _weightCamera.get(); }
  engine::VirtualCamera* GameCamera() const { return _gameCamera.get(); }
  float CameraBlendTime() const { return _cameraBlendTime; }
  // Set-up from code (the level template sets these in the scene); before Start.
  void SetContestants(engine::GameObject* player, engine::GameObject* rival);
  void SetCameras(engine::VirtualCamera* weightCamera, engine::VirtualCamera* gameCamera);

  // --- the match's event handlers (public so that tools and tests can drive a match) ---
  void OnCustomizationDone();
  void OnWeightsSelected();
  void OnFirstTap();
  void OnCharacterLiftSuccessful(bool isPlayer);
  void OnCharacterFall(bool isPlayer);

 private:
  void CollectComponents();
  void Subscribe();
  void OpenWeightSelection();
  void LevelCompleted(bool success);
  static void SetCameraLive(engine::VirtualCamera* camera, bool live);

  engine::Ref<engine::GameObject> _player;
  engine::Ref<engine::GameObject> _rival;
  engine::Ref<engine::VirtualCamera> _weightCamera;
  engine::Ref<engine::VirtualCamera> _gameCamera;
  float _cameraBlendTime = 0.5f;
  engine::Ref<engine::CameraBrain> _cameraBrain;  // the main camera's when unset
  int _levelWeight = 0;
  engine::Ref<LevelBehaviour> _levelBehaviour;
  engine::Ref<BarbellWeightAdder> _weightAdder;

  Status _playerStatus = Status::NONE;
  Status _rivalStatus = Status::NONE;
  bool _levelEnded = false;
  bool _started = false;
  bool _completed = false;
  bool _success = false;

  engine::Ref<CharacterCreationController> _playerCreation;
  engine::Ref<CharacterCreationController> _rivalCreation;
  engine::Ref<WeightLiftAnimationController> _playerAnimation;
  engine::Ref<WeightLiftAnimationController> _rivalAnimation;
  engine::Ref<WeightLiftPlayerController> _playerLift;
  engine::Ref<WeightLiftOpponentController> _rivalLift;
  std::vector<engine::Subscription> _subscriptions;
};

}  // namespace game
