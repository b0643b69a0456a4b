#pragma once
// GameController: the scene singleton that starts the game (stats, input, loading panel) and
// runs the endless level loop: load a level, wait for its end, advance, load the next.
//
// Start-up (OnAwake): PlayerStats::Initialize(PlayerData::Stats()), multi-touch off, the loading
// panel opens, then InitializeGame goes through the start-up gate.
//
// Rules:
// - SetIsInitialized stores and raises Initialized(value) only when the value changes.
// - DoAfterInitialized runs the action at once when initialized, else once on the first
//   Initialized raise that finds the controller initialized.
// - The start-up gate receives InitializeGame and decides when to run it; the default waits for
//   the service host (KesGmControllerBase::DoAfterInitialized) when the scene has one and runs
//   it at once otherwise. Tests install their own; SetStartupGate({}) restores the default.
// - ResetStaticState (a fresh engine, tests) restores the default gate and drops the actions
//   still waiting for Initialized.
// - Level loop: cross-fade in, InGameController::Initialize, fade out; subscribed once per load
//   to GameStarted and GameEnded. On GameEnded(success): the first completed level goes to
//   analytics (KesAnalyticsController::ReportFirstLevelCompleted) with FirstLevelReport,
//   LevelProgressStop, the level rises on success, then the level's end is saved, the level
//   object is destroyed, the panel closes, next load.
// - The end of a level is a save point: from the end of the match (InGameController holds the
//   stat saves) to GameEnded nothing of the level's rewards is saved; at GameEnded everything
//   above (coins, league, first-level flag, the progress step, the level reached) is written in
//   one preferences transaction before the next level loads.
// - Application pause (true) and quit save the dirty stats (not while a level's end is held);
//   resuming does nothing.
//
// Level progress goes to the service client (KesGm::PlayerProgress: StartProgress at
// GameStarted, StopProgress(1 or 0) after the first-level bookkeeping, before the level rises).
// Hook points (static events; nothing in the game listens to them yet):
//   LevelProgressStart()       when a level's GameStarted arrives (progress timing starts)
//   FirstLevelReport()         at the end of the first level ever played, won or lost, while
//                              PlayerData::FirstLevelCompleted is false; the flag is set right
//                              after the raise, so it is raised once per player
//   LevelProgressStop(status)  at every level end, after FirstLevelReport and before the level
//                              rises: 1 for success, 0 for failure
#include <functional>

#include "engine/core/OwnedEvent.h"
#include "framework/runtime/SingletonBehaviour.h"

namespace game {

class GameController final : public framework::SingletonBehaviour<GameController> {
 public:
  using Action = std::function<void()>;
  using StartupGate = std::function<void(Action)>;

  static inline engine::OwnedEvent<GameController> InsufficientFundOccured;
  static inline engine::OwnedEvent<GameController, bool> Initialized;

  static inline engine::OwnedEvent<GameController> LevelProgressStart;
  static inline engine::OwnedEvent<GameController> FirstLevelReport;
  static inline engine::OwnedEvent<GameController, int> LevelProgressStop;

  bool IsInitialized() const { return _isInitialized; }
  void SetIsInitialized(bool value);

  // Runs `action` now when the live controller is initialized, else once it becomes so.
  static void DoAfterInitialized(Action action);
  // Raises InsufficientFundOccured.
  void InsufficientFunds();

  static void SetStartupGate(StartupGate gate);
  static void ResetStaticState();

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

 protected:
  void OnAwake() override;

 private:
  static void AfterServiceHost(Action action);

  void InitializeGame();
  void LoadMiniGame();
  void OnGameStarted();
  void OnGameEnded(bool success);

  static inline StartupGate _startupGate = &GameController::AfterServiceHost;

  bool _isInitialized = false;
  engine::Subscription _gameStarted;
  engine::Subscription _gameEnded;
};

}  // namespace game
