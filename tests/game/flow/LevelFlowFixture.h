#pragma once
// LevelFlowTest: an engine, a preferences file and a resources folder of the test's own, holding
// tiny level templates (a LevelBehaviour root with the stand-in mini-game) and a scene with the
// cross-fade, the panel manager with its three panels (the game-over one a stand-in), a tutorial
// controller with a tap hint, the input catcher and the two level-flow singletons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "FlowTestComponents.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PanelManager.h"
#include "framework/service/KesGm.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/CreativeController.h"
#include "game/flow/CrossfadeBehaviour.h"
#include "game/flow/GameController.h"
#include "game/flow/InGameController.h"
#include "game/flow/PlayerData.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace game::test {

class LevelFlowTest : public sc::test::EngineTest {
 protected:
  static constexpr float CrossfadeSeconds = 0.3f;

  LevelFlowTest() {
    std::filesystem::create_directories(root());
    engine::Resources::SetRoot(root());
    EXPECT_TRUE(engine::PlayerPrefs::Open(_dir.file("prefs.sqlite")));
    ResetStatics();
    PlayerData::Stats() = PlayerData::CreateStats();  // a new player
    for (const char* name : {"A", "B", "C"})
      WriteLevel(name);
  }
  ~LevelFlowTest() override {
    framework::PlayerStats::Shutdown();
    engine::PlayerPrefs::Close();
    engine::Resources::UnloadAll();
    ResetStatics();
    PlayerData::Stats() = PlayerData::CreateStats();  // leave no player behind for other tests
  }

  std::filesystem::path root() const { return _dir.path() / "res"; }

  // Writes `text` to "<root>/<path>.json".
  void Write(const std::string& path, const std::string& text) const {
    const std::filesystem::path file = root() / (path + ".json");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }

  // Levels/Level_<name>: the level root with the stand-in mini-game.
  void WriteLevel(const std::string& name) const {
    Write("Levels/Level_" + name, R"({"components": [
      {"type": "LevelBehaviour"},
      {"type": "FlowTestMiniGame", "fields": {"_playSeconds": 0.5, "_level": ".:LevelBehaviour"}}]})");
  }

  // Scenes/Flow with the given level list; without the game controller when `withGame` is false
  // (the test drives InGameController itself), without the cross-fade when `withFade` is false.
  void WriteScene(const std::vector<std::string>& levels, bool withGame = true,
                  bool withFade = true) const {
    std::string list;
    for (const std::string& level : levels)
      list += (list.empty() ? "\"" : ", \"") + level + "\"";
    const std::string fade = std::to_string(CrossfadeSeconds);
    const std::string crossfade = R"({"name": "Crossfade", "components": [
        {"type": "Canvas", "fields": {"_sortingOrder": 100}},
        {"type": "Image", "fields": {"_color": "#102030FF"}},
        {"type": "CrossfadeBehaviour", "fields": {"CrossfadeIn": )" +
                                  fade + R"(, "CrossfadeOut": )" + fade + R"(}}]},)";
    Write("Scenes/Flow", R"({"roots": [)" + (withFade ? crossfade : "") + R"(
      {"name": "Navigation", "components": [{"type": "Nav", "fields": {
          "PanelManager": "Navigation/Panels:PanelManager"}}],
       "children": [{"name": "Panels", "components": [
          {"type": "Canvas", "fields": {"_sortingOrder": 10}},
          {"type": "PanelManager", "fields": {"Variations": {"m_keys": ["Default"], "m_values": [
            {"m_keys": ["LoadingPanel", "InGamePanel", "GameOverPanel"],
             "m_values": ["Navigation/Panels/Loading", "Navigation/Panels/InGame",
                          "Navigation/Panels/GameOver"]}]}}}],
        "children": [
          {"name": "Loading", "active": false, "components": [{"type": "PanelView"}]},
          {"name": "InGame", "active": false, "components": [{"type": "PanelView"}]},
          {"name": "GameOver", "active": false, "components": [{"type": "FlowTestGameOverPanel"}]}]}]},
      {"name": "Input", "components": [{"type": "Canvas"}], "children": [{"name": "Catcher",
        "components": [{"type": "Image"}, {"type": "InputController"}]}]},
      {"name": "Tutorials", "components": [{"type": "TutorialController", "fields": {
          "_tutorialDictionary": {"m_keys": [0], "m_values": ["Tutorials/Tap:TapTutorial"]}}}],
       "children": [{"name": "Tap", "active": false, "components": [{"type": "TapTutorial"}]}]},
      {"name": "Game", "components": [
        {"type": "InGameController", "fields": {"_levelList": [)" +
                             list + R"(]}})" + (withGame ? R"(, {"type": "GameController"})" : "") +
                             R"(]}]})");
  }

  // Loads Scenes/Flow; the game starts inside (Awake).
  void LoadScene() { ASSERT_TRUE(engine::SceneLoader::Load("Scenes/Flow").has_value()); }

  // Steps frames until `done` holds; false when it did not within `maxSeconds` of game time.
  bool RunUntil(const std::function<bool()>& done, double maxSeconds = 30) {
    return engine().loop().RunUntil(done, int(maxSeconds * 60));
  }

  InGameController& levels() { return *InGameController::Instance(); }
  framework::PanelManager& panels() { return *framework::Nav::Panel(); }
  std::string ActivePanel() {
    framework::PanelView* view = panels().ActivePanelView();
    return view ? view->ContentType : "";
  }
  FlowTestGameOverPanel& gameOverPanel() {
    return *engine::Object::FindObjectOfType<FlowTestGameOverPanel>(true);
  }
  std::string CurrentLevelName() {
    LevelBehaviour* level = levels().CurrentLevel();
    return level ? level->name() : "";
  }

 private:
  static void ResetStatics() {
    GameController::ResetStaticState();
    FlowTestMiniGame::Script.clear();
    FlowTestGameOverPanel::AutoCompleteAfter = -1;
    CreativeController::IsPlayerBarActive = true;
    framework::Nav::ResetStaticState();
    framework::KesGm::ResetStaticState();
  }

  sc::test::TempDir _dir;
};

}  // namespace game::test
