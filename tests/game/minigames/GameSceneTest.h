#pragma once
// GameSceneTest: the game's own scene with a level list of the test's choosing, a new player in a
// private store, and the scene-wide statics put back afterwards; frames counted, a finger, and the
// body popup every contest opens with.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/PointerInput.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/navigation/Nav.h"
#include "framework/service/KesGm.h"
#include "framework/stats/PlayerStats.h"
#include "game/characters/CharCustomizationPopUp.h"
#include "game/flow/CreativeController.h"
#include "game/flow/GameController.h"
#include "game/flow/InGameController.h"
#include "game/flow/PlayerData.h"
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
    framework::PlayerStats::Shutdown();
    engine::PlayerPrefs::Close();
    ResetStatics();
    game::PlayerData::Stats() = game::PlayerData::CreateStats();
    game::CreativeController::IsPlayerBarActive = true;
  }
  static void ResetStatics() {
    game::GameController::ResetStaticState();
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

  // Runs `frames` frames one at a time, counting them in `frame`, with AfterFrame after each.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      ++frame;
      AfterFrame();
    }
  }
  // Steps until `done` holds; false when it did not within `maxSeconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int i = 0; i < int(maxSeconds * 60); ++i) {
      if (done())
        return true;
      Step();
    }
    return done();
  }
  // What a test watches for on every frame it steps.
  virtual void AfterFrame() {}

  engine::PointerInput& input() { return engine::PointerInput::For(engine()); }
  // A tap: down for one frame, up for one.
  void Touch(engine::Vector2 at) {
    input().Down(0, at);
    Step();
    input().Up(0, at);
    Step();
  }
  // The middle of a UI element on screen.
  static engine::Vector2 Centre(engine::Component& element) {
    const engine::Rect rect = engine::RequireRectTransform(element.gameObject()).screenRect();
    return {rect.x + rect.width / 2, rect.y + rect.height / 2};
  }

  // The body customization popup once it is up and no longer moving, else null.
  static game::CharCustomizationPopUp* SettledCustomizationPopUp() {
    auto* popup = engine::Object::FindObjectOfType<game::CharCustomizationPopUp>();
    return popup && !engine::DOTween::IsTweening(&popup->transform()) ? popup : nullptr;
  }

  // The game-over panel once its claim button can be pressed, else null.
  static game::GameOverPanel* OfferedGameOverPanel() {
    auto* panel = engine::Object::FindObjectOfType<game::GameOverPanel>();
    engine::Button* claim = panel ? panel->ClaimButton() : nullptr;
    return claim && claim->gameObject().activeInHierarchy() && claim->interactable() ? panel
                                                                                     : nullptr;
  }

  TempDir _dir;
  int frame = 0;  // frames run through Step
};

}  // namespace sc::test
