#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/resources/ResourcePath.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "framework/analytics/KesAnalyticsController.h"
#include "framework/attribution/KesGMAppsFlyerController.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/PopupManager.h"
#include "game/flow/ConfettiBehaviour.h"
#include "game/flow/DragTutorial.h"
#include "game/flow/GameContentTypes.h"
#include "game/flow/HoldTutorial.h"
#include "game/flow/InputController.h"
#include "game/flow/TutorialController.h"

namespace game::test {
namespace {

using Lines = std::vector<std::string>;

// The game's scene and its own screen templates, as authored, in the test's resources folder;
// the screens and levels of the other parts of the game are stand-ins.
class MainScene : public LevelFlowTest {
 protected:
  MainScene() {
    const std::filesystem::path authored = engine::ResourcePath::DefaultRoot();
    for (const char* path : {"Scenes/Main", "UI/Crossfade", "UI/Confetti", "UI/TutorialHints"}) {
      const std::filesystem::path to = root() / (std::string(path) + ".json");
      std::filesystem::create_directories(to.parent_path());
      std::filesystem::copy_file(authored / (std::string(path) + ".json"), to);
    }
    Write("UI/LoadingPanel", R"({"components": [{"type": "PanelView"}]})");
    Write("UI/InGamePanel", R"({"components": [{"type": "PanelView"}]})");
    Write("UI/GameOverPanel", R"({"components": [{"type": "FlowTestGameOverPanel"}]})");
    Write("UI/CharCustomizationPopUp", R"({"components": [{"type": "FlowTestPopup"}]})");
    Write("UI/WeightSelectionOverlay", R"({"components": [{"type": "OverlayView"}]})");
    Write("UI/IDFAAuthorizationOverlay", R"({"components": [{"type": "OverlayView"}]})");
    Write("UI/BasketballGamePopUp", R"({"components": [{"type": "FlowTestPopup"}]})");
    authoredLevels = AuthoredLevelList(authored / "Scenes/Main.json");
    for (const std::string& level : authoredLevels)
      WriteLevel(level);
  }
  // The `_levelList` the scene file gives its InGameController.
  static Lines AuthoredLevelList(const std::filesystem::path& scene) {
    std::ifstream in(scene);
    const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
    Lines list;
    const auto visit = [&](const auto& self, const nlohmann::json& node) -> void {
      if (node.is_object()) {
        if (node.value("type", "") == "InGameController")
          list = node.at("fields").at("_levelList").get<Lines>();
        for (const auto& [key, value] : node.items())
          self(self, value);
      } else if (node.is_array()) {
        for (const auto& value : node)
          self(self, value);
      }
    };
    visit(visit, file);
    return list;
  }
  // The game starts once the scene's service host is initialized: with no service configured
  // (the test's data folder has no settings) it goes offline within a few frames.
  void LoadMain() {
    ASSERT_TRUE(engine::SceneLoader::Load("Scenes/Main").has_value());
    ASSERT_TRUE(RunUntil([] { return GameController::Instance()->IsInitialized(); }, 1));
  }

  Lines authoredLevels;

  template <class T>
  static T* Find() {
    // The argument includes inactive objects, which matters for screens and effects that may not
    // be showing.
    return engine::Object::FindObjectOfType<T>(true);
  }
};

TEST_F(MainScene, HoldsEverySingletonAndRegistersEveryScreen) {
  ASSERT_NO_FATAL_FAILURE(LoadMain());
  ASSERT_NE(GameController::Instance(), nullptr);
  EXPECT_TRUE(GameController::Instance()->IsInitialized());
  ASSERT_GE(authoredLevels.size(), 3u);
  EXPECT_EQ(levels().Levels(), authoredLevels);
  EXPECT_NE(Find<InputController>(), nullptr);
  EXPECT_NE(Find<ConfettiBehaviour>(), nullptr);
  ASSERT_NE(CrossfadeBehaviour::Instance(), nullptr);

  engine::Camera* camera = engine::Camera::main();
  ASSERT_NE(camera, nullptr);
  EXPECT_NE(camera->GetComponent<engine::CameraBrain>(), nullptr);

  ASSERT_NE(framework::Nav::Panel(), nullptr);
  ASSERT_NE(framework::Nav::Popup(), nullptr);
  ASSERT_NE(framework::Nav::Overlay(), nullptr);
  for (const std::string& panel : {GameContentTypes::LoadingPanel, GameContentTypes::InGamePanel,
                                   GameContentTypes::GameOverPanel})
    EXPECT_TRUE(framework::Nav::Panel()->Definitions().ContainsKey(panel)) << panel;
  EXPECT_TRUE(
      framework::Nav::Popup()->Definitions().ContainsKey(GameContentTypes::CharCustomization));
  EXPECT_TRUE(framework::Nav::Overlay()->Definitions().ContainsKey(
      GameContentTypes::WeightSelectionOverlay));
  EXPECT_TRUE(framework::Nav::Overlay()->Definitions().ContainsKey("IDFAAuthorizationOverlay"));
  EXPECT_NE(Find<framework::KesAnalyticsController>(), nullptr);
  EXPECT_NE(framework::KesGMAppsFlyerController::Instance(), nullptr);
  EXPECT_EQ(ActivePanel(), "LoadingPanel");
}

TEST_F(MainScene, TheFadeCoversEveryOtherCanvasAndStartsHidden) {
  ASSERT_NO_FATAL_FAILURE(LoadMain());
  CrossfadeBehaviour& fade = *CrossfadeBehaviour::Instance();
  auto* fadeCanvas = fade.GetComponent<engine::Canvas>();
  ASSERT_NE(fadeCanvas, nullptr);
  ASSERT_NE(fade.GetComponent<engine::Image>(), nullptr);
  // The fade-in has just begun (the game started on the frame the service host was ready).
  EXPECT_LT(fade.GetComponent<engine::Image>()->color().a, 0.1f);
  for (engine::Canvas* canvas : engine::Object::FindObjectsOfType<engine::Canvas>(true)) {
    // Nested canvases are left out; the comparison is between root canvases. It is strict, so one
    // that shares the fade's order fails too.
    if (canvas != fadeCanvas && canvas->isRootCanvas()) {
      EXPECT_LT(canvas->sortingOrder(), fadeCanvas->sortingOrder()) << canvas->name();
    }
  }
  // Waits through the whole transition, in and out. Afterwards the object is inactive and its
  // image fully transparent.
  ASSERT_TRUE(RunUntil([&] { return !fade.gameObject().activeSelf(); }, 3));
  EXPECT_EQ(fade.GetComponent<engine::Image>()->color().a, 0);
}

TEST_F(MainScene, TheTutorialHintsAreWiredForEveryGesture) {
  ASSERT_NO_FATAL_FAILURE(LoadMain());
  TutorialController& tutorials = *TutorialController::Instance();
  for (TutorialType type : {TutorialType::Tap, TutorialType::Drag, TutorialType::Hold}) {
    engine::Ref<TutorialBase> hint;
    // Two separate checks: the key can be present while its reference is empty, and the lines
    // below dereference the hint.
    ASSERT_TRUE(tutorials.tutorialDictionary().TryGetValue(type, hint));
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(hint->gameObject().activeSelf());
    EXPECT_NE(hint->HandImage, nullptr);
    EXPECT_NE(hint->Text, nullptr);
  }
  engine::Ref<TutorialBase> hold;
  ASSERT_TRUE(tutorials.tutorialDictionary().TryGetValue(TutorialType::Hold, hold));
  // A cast to a reference throws std::bad_cast when the wrong kind of hint is wired to this
  // gesture, so the type is checked along with the field.
  EXPECT_NE(dynamic_cast<HoldTutorial&>(*hold).holdPoint, nullptr);
  engine::Ref<TutorialBase> drag;
  ASSERT_TRUE(tutorials.tutorialDictionary().TryGetValue(TutorialType::Drag, drag));
  EXPECT_EQ(dynamic_cast<DragTutorial&>(*drag).pathTransforms().size(), 3u);

  engine::Ref<TutorialBase> tap;
  ASSERT_TRUE(tutorials.tutorialDictionary().TryGetValue(TutorialType::Tap, tap));
  tutorials.Play(TutorialType::Tap, nullptr, "Tap to Lift", 1);
  EXPECT_TRUE(tap->gameObject().activeSelf());
  tutorials.StopActiveTutorial();
  // Stopping does not hide the hint at once; it gets two frames to close before the checks.
  Frames(2);
  EXPECT_FALSE(tap->gameObject().activeSelf());
  EXPECT_EQ(tutorials.activeTutorial(), nullptr);
}

TEST_F(MainScene, TheConfettiFiresEveryBatchAndEnds) {
  ASSERT_NO_FATAL_FAILURE(LoadMain());
  ConfettiBehaviour& confetti = *Find<ConfettiBehaviour>();
  ASSERT_GE(confetti.batches().size(), 2u);
  // Gathered while checking that nothing plays yet, then used after the launch to test the same
  // systems again. The plain pointers hold because the scene stays loaded throughout.
  std::vector<engine::ParticleSystem*> systems;
  for (const ConfettiBatch& batch : confetti.batches()) {
    ASSERT_FALSE(batch.Confettis.empty());
    for (const engine::Ref<engine::ParticleSystem>& particles : batch.Confettis) {
      ASSERT_NE(particles, nullptr);
      EXPECT_FALSE(particles->isPlaying());  // nothing fires before a win
      systems.push_back(particles.get());
    }
  }
  int ends = 0;
  engine::Subscription watch = ConfettiBehaviour::LaunchEnd.Add([&] { ++ends; });
  ConfettiBehaviour::Launch();
  // The end signal must come within 10 s. At that moment each system has to have live particles,
  // so a batch that was skipped is noticed.
  ASSERT_TRUE(RunUntil([&] { return ends == 1; }, 10));
  for (engine::ParticleSystem* particles : systems)
    EXPECT_GT(particles->particleCount(), 0) << particles->name();
}

TEST_F(MainScene, PlaysTheLevelsOfItsListInTurn) {
  // Four results for five starts: the wait below ends as the fifth level begins.
  FlowTestMiniGame::Script = {{true, 0}, {false, 0}, {true, 0}, {true, 0}};
  FlowTestGameOverPanel::AutoCompleteAfter = 1;
  Lines loaded;
  engine::Subscription names =
      InGameController::GameStarted.Add([&] { loaded.push_back(CurrentLevelName()); });
  ASSERT_NO_FATAL_FAILURE(LoadMain());
  ASSERT_TRUE(RunUntil([&] { return loaded.size() == 5; }, 60));
  // Won, lost (replayed), won, won: entries 0, 1, 1, 2, then 3 (wrapping around a short list).
  const Lines& list = authoredLevels;
  // Guards the fixed indices 0 to 2 below. The last index wraps: 3 % 3 = 0 returns to the first
  // entry of a three-level list, while a longer list gives entry 3.
  ASSERT_GE(list.size(), 3u);
  EXPECT_EQ(loaded, (Lines{"Level_" + list[0], "Level_" + list[1], "Level_" + list[1],
                           "Level_" + list[2], "Level_" + list[3 % list.size()]}));
}

}  // namespace
}  // namespace game::test
