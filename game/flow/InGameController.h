#pragma once
// InGameController: the scene singleton that owns the running level: it picks the template for
// the player's level, instantiates and starts it, and turns its Completed into the game-over
// panel.
//
// Rules:
// - GetLevelToLoad(level) = "Levels/Level_" + _levelList[(level - 1) mod count] (a level below 1
//   wraps the same way, never a negative index). An empty list gives "" and is reported.
// - Initialize(callback): with the template loaded and instantiated, the level's Initialize
//   runs; then the in-game panel replaces the current one, Completed is subscribed, GameStarted
//   is raised, and `callback` runs. A template that does not load (or whose root has no
//   LevelBehaviour) is logged and reported through LoadFailed(error text); nothing stays
//   instantiated and `callback` does not run.
// - The first Completed after GameStarted ends the game: later raises are ignored. The stat
//   saves are held (PlayerStats::HoldSaves) from then until GameEnded is raised, where the
//   level's end is saved whole (GameController). The active
//   tutorial hint, if one is on screen, is stopped (none: nothing is asked, so no warning); 1 s of
//   game time later "GameoverPanel" is logged and the panel changes to the game-over panel with
//   100..199 coins; its OnCompleted raises GameEnded.
// - Dispose forgets the current level at once (CurrentLevel reads null) and destroys its game
//   object at the end of the frame, as Destroy does. A level disposed and not yet gone when the
//   next one is instantiated is destroyed first: one level exists at a time.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/routines/Routine.h"
#include "framework/runtime/SingletonBehaviour.h"

namespace game {

class LevelBehaviour;

class InGameController final : public framework::SingletonBehaviour<InGameController> {
 public:
  static constexpr const char* LevelPathPrefix = "Levels/Level_";

  static inline engine::OwnedEvent<InGameController> GameStarted;
  static inline engine::OwnedEvent<InGameController, bool> GameEnded;
  // A level could not be loaded; the text names the file and the problem.
  static inline engine::OwnedEvent<InGameController, const std::string&> LoadFailed;

  void Fields(engine::FieldVisitor& f) override;

  void Initialize(std::function<void()> callback);
  void Dispose();

  const std::vector<std::string>& Levels() const { return _levelList; }
  // Replaces the authored list (tests, a runner that plays other levels).
  void SetLevels(std::vector<std::string> levels) { _levelList = std::move(levels); }
  LevelBehaviour* CurrentLevel() const { return _currentLevel.get(); }
  std::string GetLevelToLoad(int playerLevel) const;

 protected:
  void OnAwake() override {}

 private:
  void StartGame();
  void OnLevelCompleted(bool isSuccess);
  void EndGame(bool success);
  static engine::NamedRoutine<"InGameController", "EndGameRoutine"> EndGameRoutine(bool success);
  static void ReportLoadFailure(const std::string& error);

  std::vector<std::string> _levelList;
  engine::Ref<LevelBehaviour> _currentLevel;
  engine::Ref<engine::GameObject> _disposedLevel;  // destroyed at the end of this frame
  engine::Subscription _levelCompleted;
};

}  // namespace game
