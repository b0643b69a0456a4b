#pragma once
// GameSceneTest: the game's own scene with a level list of the test's choosing, a new player in a
// private store, and the scene-wide statics put back afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "engine/ui/Button.h"
#include "framework/navigation/Nav.h"
#include "framework/service/KesGm.h"
#include "game/flow/CreativeController.h"
#include "game/flow/GameController.h"
#include "game/flow/InGameController.h"
#include "game/flow/PlayerData.h"
#include "game/flow/PlayerStats.h"
#include "game/screens/GameOverPanel.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace sc::test {

class GameSceneTest : public EngineTest {
 protected:
  GameSceneTest() {
    EXPECT_TRUE(engine::PlayerPrefs::Open(_dir.file("prefs.sqlite")));
    ResetStatics();
    game::PlayerData::Stats() = game::PlayerData::CreateStats();
  }
  ~GameSceneTest() override {
    game::PlayerStats::Shutdown();
    engine::PlayerPrefs::Close();
    ResetStatics();
    game::PlayerData::Stats() = game::PlayerData::CreateStats();
    game::CreativeController::IsPlayerBarActive = true;
  }
  static void ResetStatics() {
    game::GameController::SetStartupGate({});
    game::GameController::Initialized.Clear();
    framework::Nav::ResetStaticState();
    framework::KesGm::ResetStaticState();
  }

  // Loads Scenes/Main and starts its level loop on `levels` instead of the scene's own list.
  void LoadGame(std::vector<std::string> levels) {
    std::function<void()> initialize;
    game::GameController::SetStartupGate([&](std::function<void()> run) { initialize = run; });
    ASSERT_TRUE(engine::SceneLoader::Load("Scenes/Main").has_value())
        << engine::Resources::lastError();
    ASSERT_NE(game::InGameController::Instance(), nullptr);
    game::InGameController::Instance()->SetLevels(std::move(levels));
    ASSERT_TRUE(initialize);
    initialize();
  }

  // The game-over panel once its claim button can be pressed, else null.
  static game::GameOverPanel* OfferedGameOverPanel() {
    auto* panel = engine::Object::FindObjectOfType<game::GameOverPanel>();
    engine::Button* claim = panel ? panel->ClaimButton() : nullptr;
    return claim && claim->gameObject().activeInHierarchy() && claim->interactable() ? panel
                                                                                     : nullptr;
  }

  TempDir _dir;
};

}  // namespace sc::test
