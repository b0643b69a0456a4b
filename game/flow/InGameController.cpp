#include "game/flow/InGameController.h"

#include <memory>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PanelManager.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/GameContentTypes.h"
#include "game/flow/GameOverPanelParams.h"
#include "game/flow/LevelBehaviour.h"
#include "game/flow/PlayerData.h"
#include "game/flow/TutorialController.h"

namespace game {

namespace {
constexpr int MinimumCoins = 100;
constexpr int MaximumCoinsExclusive = 200;
constexpr float GameOverDelaySeconds = 1;
}  // namespace

SC_REGISTER_COMPONENT(InGameController);

void InGameController::Fields(engine::FieldVisitor& f) {
  f("_levelList", _levelList);
}

std::string InGameController::GetLevelToLoad(int playerLevel) const {
  if (_levelList.empty())
    return "";
  // The second modulo lifts negative remainders: with 3 levels, player level 4 gives index 0 and
  // player level 0 gives (-1 + 3) % 3 = 2. The 64-bit type keeps the subtraction from overflowing
  // at the lowest int.
  const long long count = static_cast<long long>(_levelList.size());
  const long long index = ((static_cast<long long>(playerLevel) - 1) % count + count) % count;
  return LevelPathPrefix + _levelList[static_cast<size_t>(index)];
}

void InGameController::Initialize(std::function<void()> callback) {
  if (_levelList.empty()) {
    ReportLoadFailure("InGameController: field '_levelList' is empty: there is no level to load");
    return;
  }
  const std::string path = GetLevelToLoad(PlayerData::PlayerLevel());
  // Loaded before anything is disposed, so a failed load leaves the current level as it was.
  const LevelBehaviour* level = engine::Resources::Load<LevelBehaviour>(path);
  if (!level) {
    ReportLoadFailure(engine::Resources::lastError());
    return;
  }
  if (_currentLevel) {
    engine::Debug::LogWarning("InGameController: a level was still loaded; it is disposed first");
    Dispose();
  }
  // Dispose only schedules the destruction, so a load in the same frame can still find the old
  // object; it has to go before the new level is created.
  if (engine::GameObject* previous = _disposedLevel.get())
    engine::Object::DestroyImmediate(previous);
  LevelBehaviour& instance = engine::Object::Instantiate(*level);
  _currentLevel = engine::Ref<LevelBehaviour>(&instance);
  // The level may call back after this controller is gone; then neither the panel change nor the
  // caller's callback runs.
  engine::Ref<InGameController> self(this);
  instance.Initialize([self, callback = std::move(callback)] {
    InGameController* controller = self.get();
    if (!controller)
      return;
    if (framework::PanelManager* panels = framework::Nav::Panel())
      panels->ChangePanel(GameContentTypes::InGamePanel);
    controller->StartGame();
    if (callback)
      callback();
  });
}

void InGameController::Dispose() {
  if (LevelBehaviour* level = _currentLevel.get()) {
    // Remembered so that Initialize can tell whether the object still exists. A repeated Dispose
    // finds no current level and leaves this reference alone.
    _disposedLevel = engine::Ref<engine::GameObject>(&level->gameObject());
    engine::Object::Destroy(&level->gameObject());
  }
  _currentLevel = nullptr;
}

void InGameController::StartGame() {
  // Subscribed before the raise, so a level that completes in response to GameStarted is still
  // heard.
  _levelCompleted =
      LevelBehaviour::Completed.Add([this](bool success) { OnLevelCompleted(success); });
  GameStarted.Invoke();
}

void InGameController::OnLevelCompleted(bool isSuccess) {
  EndGame(isSuccess);
  // Most levels end with no hint on screen: asking then would warn on every level.
  if (TutorialController* tutorials = TutorialController::Instance();
      tutorials && tutorials->activeTutorial())
    tutorials->StopActiveTutorial();
}

void InGameController::EndGame(bool success) {
  _levelCompleted.Remove();
  // The game-over panel pays this level's coins and moves the league: no save stores a part of
  // that until GameEnded.
  framework::PlayerStats::HoldSaves();
  framework::CoroutineController::StartCoroutine(EndGameRoutine(success), false, nullptr);
}

engine::NamedRoutine<"InGameController", "EndGameRoutine"> InGameController::EndGameRoutine(
    bool success) {
  co_yield engine::WaitForSeconds(GameOverDelaySeconds);
  engine::Debug::Log("GameoverPanel");
  const int earnedCoin = engine::Random::Range(MinimumCoins, MaximumCoinsExclusive);
  framework::PanelManager* panels = framework::Nav::Panel();
  if (!panels) {
    engine::Debug::LogError("InGameController: no panel manager in the scene; no game-over panel");
    framework::PlayerStats::ReleaseSaves();  // no GameEnded will come to save the level's end
    co_return;
  }
  panels->ChangePanel(std::make_shared<GameOverPanelParams>(success, earnedCoin, [success] {
    // Released only now: the level's end is saved at GameEnded (GameController), whole.
    framework::PlayerStats::ReleaseSaves();
    GameEnded.Invoke(success);
  }));
}

void InGameController::ReportLoadFailure(const std::string& error) {
  engine::Debug::LogError("InGameController: the level could not be loaded: " + error);
  LoadFailed.Invoke(error);
}

}  // namespace game
