#include "game/flow/GameController.h"

#include <memory>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/analytics/KesAnalyticsController.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PanelManager.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmPlayerProgress.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/CrossfadeBehaviour.h"
#include "game/flow/GameContentTypes.h"
#include "game/flow/InGameController.h"
#include "game/flow/PlayerData.h"

namespace game {

SC_REGISTER_COMPONENT(GameController);

void GameController::SetIsInitialized(bool value) {
  if (_isInitialized == value)
    return;
  _isInitialized = value;
  Initialized.Invoke(value);
}

void GameController::DoAfterInitialized(Action action) {
  // A plain search: asking Instance() would log when the scene has no controller yet.
  GameController* live = engine::Engine::currentOrNull()
                             ? engine::Object::FindObjectOfType<GameController>()
                             : nullptr;
  if (live && live->IsInitialized()) {
    action();
    return;
  }
  // The handler has to remove a subscription that Add returns only after taking the handler, so
  // the two share it through a pointer that is filled in afterwards.
  auto subscription = std::make_shared<engine::Subscription>();
  *subscription = Initialized.Add([subscription, action = std::move(action)](bool initialized) {
    // A raise with false leaves the subscription in place, and the action keeps waiting for a
    // raise with true.
    if (!initialized)
      return;
    subscription->Remove();
    action();
  });
}

void GameController::InsufficientFunds() {
  InsufficientFundOccured.Invoke();
}

void GameController::SetStartupGate(StartupGate gate) {
  // An empty gate is replaced here, so OnAwake can call _startupGate without testing it.
  _startupGate = gate ? std::move(gate) : StartupGate(&GameController::AfterServiceHost);
}

void GameController::ResetStaticState() {
  SetStartupGate({});
  Initialized.Clear();
}

// The first level waits for the service host (remote settings, online or offline); a scene
// without a host starts at once.
void GameController::AfterServiceHost(Action action) {
  if (engine::Object::FindObjectOfType<framework::KesGmControllerBase>(true))
    framework::KesGmControllerBase::DoAfterInitialized(std::move(action));
  else
    action();
}

void GameController::OnAwake() {
  framework::PlayerStats::Initialize(PlayerData::Stats());
  engine::Input::SetMultiTouchEnabled(false);
  if (framework::PanelManager* panels = framework::Nav::Panel())
    panels->Open(GameContentTypes::LoadingPanel);
  else
    engine::Debug::LogError("GameController: no panel manager in the scene; no loading panel");
  engine::Ref<GameController> self(this);
  _startupGate([self] {
    if (GameController* controller = self.get())
      controller->InitializeGame();
  });
}

void GameController::InitializeGame() {
  // Actions waiting in DoAfterInitialized run inside this call, ahead of the first level load.
  SetIsInitialized(true);
  LoadMiniGame();
}

void GameController::LoadMiniGame() {
  // Subscribed before the fade starts: without a fade the level starts inside this call.
  _gameStarted = InGameController::GameStarted.Add([this] { OnGameStarted(); });
  _gameEnded = InGameController::GameEnded.Add([this](bool success) { OnGameEnded(success); });

  // Captures nothing and looks the singletons up when it runs, since the fade may call it later
  // than this method.
  auto loadLevel = [] {
    InGameController* levels = InGameController::Instance();
    if (!levels)
      return;
    levels->Initialize([] {
      if (CrossfadeBehaviour* fade = CrossfadeBehaviour::Instance())
        fade->EndTransition();
    });
  };
  if (CrossfadeBehaviour* fade = CrossfadeBehaviour::Instance()) {
    fade->BeginTransition(loadLevel);
  } else {
    engine::Debug::LogWarning("GameController: no cross-fade in the scene; levels swap unfaded");
    loadLevel();
  }
}

void GameController::OnGameStarted() {
  _gameStarted.Remove();
  LevelProgressStart.Invoke();
  if (framework::KesGmPlayerProgress* progress = framework::KesGm::PlayerProgress())
    progress->StartProgress();
}

void GameController::OnGameEnded(bool success) {
  _gameEnded.Remove();
  {
    // The end of a level is one save point: its rewards (held back since the match ended), the
    // first-level flag, the progress step and the level reached are stored together.
    engine::PlayerPrefs::Batch savePoint;
    if (!PlayerData::FirstLevelCompleted()) {
      framework::KesAnalyticsController::ReportFirstLevelCompleted();
      FirstLevelReport.Invoke();
      PlayerData::SetFirstLevelCompleted(true);
    }
    LevelProgressStop.Invoke(success ? 1 : 0);
    if (framework::KesGmPlayerProgress* progress = framework::KesGm::PlayerProgress())
      progress->StopProgress(success ? 1 : 0);
    if (success)
      PlayerData::SetPlayerLevel(PlayerData::PlayerLevel() + 1);
    framework::PlayerStats::SaveDirtyStats();
  }
  if (InGameController* levels = InGameController::Instance())
    levels->Dispose();
  if (framework::PanelManager* panels = framework::Nav::Panel())
    panels->Close();
  LoadMiniGame();
}

void GameController::OnApplicationPause(bool paused) {
  if (paused)
    framework::PlayerStats::SaveDirtyStats();
}

void GameController::OnApplicationQuit() {
  framework::PlayerStats::SaveDirtyStats();
}

}  // namespace game
