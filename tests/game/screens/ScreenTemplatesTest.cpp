/*
 * Checks the authored screen templates and the way the screens follow one another in a scene. The
 * first test loads the templates and inspects their wiring without placing them. ScreenFlowTest
 * copies them into a temporary resources folder beside a small scene file, loads that scene, and
 * drives the panel manager from loading to a level, to the reward and on to the next level.
 * InGamePanelTest places a single panel and opens it directly. The panels read the level and
 * currency from the shared PlayerData, so the tests set that state before opening a panel.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/ResourcePath.h"
#include "engine/resources/SceneLoader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"
#include "framework/navigation/PanelManager.h"
#include "game/flow/GameContentTypes.h"
#include "game/flow/GameOverPanelParams.h"
#include "game/screens/CurrencyElement.h"
#include "game/screens/GameOverPanel.h"
#include "game/screens/InGamePanel.h"
#include "game/screens/LoadingPanel.h"
#include "tests/game/screens/ScreensRig.h"

namespace game::screens_test {
namespace {

namespace fs = std::filesystem;

using ScreenTemplatesTest = ScreensTest;

TEST_F(ScreenTemplatesTest, EveryScreenTemplateLoadsWithItsViewOnTheRoot) {
  // Loading by component type gives the view on the template itself, not a live copy. A fatal
  // check follows each load because the pointers are dereferenced below.
  const auto* gameOver = engine::Resources::Load<GameOverPanel>("UI/GameOverPanel");
  ASSERT_NE(gameOver, nullptr) << engine::Resources::lastError();
  const auto* inGame = engine::Resources::Load<InGamePanel>("UI/InGamePanel");
  ASSERT_NE(inGame, nullptr) << engine::Resources::lastError();
  const auto* loading = engine::Resources::Load<LoadingPanel>("UI/LoadingPanel");
  ASSERT_NE(loading, nullptr) << engine::Resources::lastError();
  const auto* counter = engine::Resources::Load<CurrencyElement>("UI/CurrencyElement");
  ASSERT_NE(counter, nullptr) << engine::Resources::lastError();
  // The error text must still be empty after the four loads, so a template that loads but leaves
  // an error behind is noticed too.
  EXPECT_EQ(engine::Resources::lastError(), "");

  // Views start hidden and are named after their content types.
  EXPECT_EQ(gameOver->name(), GameContentTypes::GameOverPanel);
  EXPECT_EQ(inGame->name(), GameContentTypes::InGamePanel);
  EXPECT_EQ(loading->name(), GameContentTypes::LoadingPanel);
  EXPECT_FALSE(gameOver->gameObject().activeSelf());
  EXPECT_FALSE(inGame->gameObject().activeSelf());
  EXPECT_FALSE(loading->gameObject().activeSelf());
  EXPECT_NE(inGame->_levelText.get(), nullptr);
  // The views have different types, so they are listed through their common base to check that
  // each root fills the reference resolution.
  for (const engine::Component* view :
       std::vector<const engine::Component*>{gameOver, inGame, loading, counter})
    EXPECT_EQ(view->GetComponent<engine::RectTransform>()->rect().size(),
              engine::Canvas::ReferenceResolution);

  // The game-over panel as authored: plain layout, league table, five fields, ten coins that
  // fly to the coin counter's icon.
  EXPECT_FALSE(gameOver->_adsAvailable);
  EXPECT_TRUE(gameOver->_isLeaderboardActive);
  ASSERT_NE(gameOver->LeaderboardTableElement(), nullptr);
  // The four league entries and the four indicators are separate lists in the template; adding a
  // league means changing both counts here.
  EXPECT_EQ(gameOver->LeaderboardTableElement()->LeagueData().size(), 4u);
  EXPECT_EQ(gameOver->LeaderboardTableElement()->_leagueIndicatorElements.size(), 4u);
  EXPECT_EQ(gameOver->LeaderboardTableElement()->CompetitorsFrame()->_competitorElements.size(),
            5u);
  // The rows scroll inside a mask.
  EXPECT_NE(gameOver->LeaderboardTableElement()->CompetitorsFrame()->GetComponent<engine::Mask>(),
            nullptr);
  EXPECT_EQ(gameOver->_multiplierFields.size(), 5u);
  ASSERT_NE(gameOver->_movingCoin.get(), nullptr);
  EXPECT_EQ(gameOver->_movingCoin->_coins.size(), 10u);
  const auto* panelCounter = gameOver->gameObject().GetComponentInChildren<CurrencyElement>(true);
  ASSERT_NE(panelCounter, nullptr);
  ASSERT_NE(gameOver->_movingCoin->_targetPosition.get(), nullptr);
  EXPECT_TRUE(
      gameOver->_movingCoin->_targetPosition->IsChildOf(panelCounter->_coinContainer->transform()));
  // The panel and its counter each hold a reference to the coin container, and both must lead to
  // the same object. The flying coins aim inside that container, so a reference to another one
  // would split the coins from the counter.
  EXPECT_EQ(&gameOver->_currencyElement->transform(), panelCounter->_coinContainer.get());
  EXPECT_NE(gameOver->ClaimButton(), nullptr);
  // The reject button belongs to the group for the layout with an ad, so showing or hiding that
  // group's main object takes the button with it.
  EXPECT_TRUE(gameOver->_rejectButton->transform().IsChildOf(
      gameOver->_uiGroupWithAd.GroupMainObject->transform()));
}

// The screens as the game's scene holds them: under one canvas, registered with the panel
// manager by content type, the coin counter beside them. The templates are the authored ones,
// copied into a resources folder of the test's own next to the scene file.
class ScreenFlowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function. Without this check the
    // set-up would go on with no open preferences.
    if (HasFatalFailure())
      return;
    // The default root is read first, since the copies come from there, and an empty path means
    // the authored resources were not found.
    const fs::path authored = engine::ResourcePath::DefaultRoot();
    ASSERT_FALSE(authored.empty());
    fs::create_directories(_root.path() / "UI");
    fs::create_directories(_root.path() / "Scenes");
    for (const char* name : {"GameOverPanel", "InGamePanel", "LoadingPanel", "CurrencyElement"})
      fs::copy_file(authored / "UI" / (std::string(name) + ".json"),
                    _root.path() / "UI" / (std::string(name) + ".json"));
    std::ofstream(_root.path() / "README.md") << "test resources\n";
    // The panel table is a nested dictionary written as parallel key and value lists: the
    // variation "Default" maps each content type to a path in the scene. Keys and values pair by
    // position, so "InGamePanel", the second key, goes with the second path. The paths must match
    // the object names in the children below. The stream is a temporary, so the file is closed at
    // the end of this statement, before anything loads it.
    std::ofstream(_root.path() / "Scenes" / "Flow.json") << R"({"roots": [{
      "name": "Canvas",
      "components": [{"type": "Canvas"}],
      "children": [
        {"name": "Panels",
         "components": [{"type": "PanelManager", "fields": {"Variations": {
           "m_keys": ["Default"], "m_values": [{
             "m_keys": ["LoadingPanel", "InGamePanel", "GameOverPanel"],
             "m_values": ["Canvas/Panels/LoadingPanel", "Canvas/Panels/InGamePanel",
                          "Canvas/Panels/GameOverPanel"]}]}}}],
         "children": [
           {"name": "LoadingPanel", "prefab": "UI/LoadingPanel"},
           {"name": "InGamePanel", "prefab": "UI/InGamePanel"},
           {"name": "GameOverPanel", "prefab": "UI/GameOverPanel"}]},
        {"name": "CurrencyElement", "prefab": "UI/CurrencyElement"}]}]})";
    // The root is switched once the folder is complete, so the scene and its prefabs are found
    // among the copies.
    engine::Resources::SetRoot(_root.path());
  }
  void TearDown() override {
    // The root is shared by the whole process. It is put back here so that later tests find the
    // authored resources again, and before _root is destroyed together with the fixture.
    engine::Resources::SetRoot(engine::ResourcePath::DefaultRoot());
    ScreensTest::TearDown();
  }

  sc::test::TempDir _root;
};

TEST_F(ScreenFlowTest, LoadingThenALevelThenTheRewardThenTheNextLevel) {
  const auto roots = engine::SceneLoader::Load("Scenes/Flow");
  ASSERT_TRUE(roots) << engine::Resources::lastError();
  Frames(1);
  auto* panels = engine::Object::FindObjectOfType<framework::PanelManager>();
  ASSERT_NE(panels, nullptr);
  // A view of the wrong type gives null from the cast, and the combined assertion below catches it
  // before any use.
  auto* loading = dynamic_cast<LoadingPanel*>(panels->GetPanelView(GameContentTypes::LoadingPanel));
  auto* inGame = dynamic_cast<InGamePanel*>(panels->GetPanelView(GameContentTypes::InGamePanel));
  auto* gameOver =
      dynamic_cast<GameOverPanel*>(panels->GetPanelView(GameContentTypes::GameOverPanel));
  ASSERT_TRUE(loading && inGame && gameOver);
  auto* hud = roots->front()->transform().Find("CurrencyElement")->GetComponent<CurrencyElement>();
  ASSERT_NE(hud, nullptr);

  std::vector<bool> loadingClosed;
  // Storing each argument records both how often the panel closed and with what result.
  engine::Subscription closed = loading->Closed.Add([&](bool ok) { loadingClosed.push_back(ok); });
  panels->Open(GameContentTypes::LoadingPanel);
  EXPECT_TRUE(loading->gameObject().activeSelf());
  panels->ChangePanel(GameContentTypes::InGamePanel);
  // Switching away from an open panel may take some frames, so the test waits for the new view to
  // become active, for 10 frames at most. The loading panel must by then have closed exactly once,
  // reporting false.
  FramesUntil([&] { return panels->ActivePanelView() == inGame; }, 10);
  EXPECT_EQ(loadingClosed, std::vector<bool>{false});
  EXPECT_FALSE(loading->gameObject().activeSelf());
  EXPECT_TRUE(inGame->gameObject().activeSelf());
  EXPECT_EQ(inGame->LevelText()->text(), "LEVEL 1");

  int completed = 0;
  // The parameters carry the outcome, the reward of 150 and the handler to call once the reward is
  // claimed. The content type is not passed separately.
  panels->ChangePanel(std::make_shared<GameOverPanelParams>(true, 150, [&] { ++completed; }));
  FramesUntil([&] { return panels->ActivePanelView() == gameOver; }, 10);
  EXPECT_FALSE(inGame->gameObject().activeSelf());
  ASSERT_TRUE(gameOver->gameObject().activeSelf());
  EXPECT_EQ(gameOver->_levelCompleteMessage->text(), "LEVEL 1\nCOMPLETED!");
  // The claim button is not usable at first. At 60 frames a second the limit of 600 allows 10
  // seconds, and if it runs out, the press below fails the test.
  FramesUntil([&] { return gameOver->ClaimButton()->IsInteractable(); }, 600);
  ASSERT_TRUE(gameOver->ClaimButton()->Press());
  // FramesUntil returns 601 when the condition never holds, so the comparison with 600 turns a
  // timeout into a failure.
  EXPECT_LT(FramesUntil([&] { return completed == 1; }, 600), 600);
  EXPECT_EQ(PlayerData::CurrencyAmount(), 150);
  // The stored amount is already 150 at this point; the extra second lets the counter's text catch
  // up with it.
  Seconds(1);
  EXPECT_EQ(hud->_currencyText->text(), "150");  // the counter beside the panels counted too

  // What the game controller does next: the level rises, the panel closes, the next level.
  PlayerData::SetPlayerLevel(2);
  // After Close no panel is open, and the next ChangePanel takes effect in the same call. That is
  // why no frames are run here, unlike in the switches above. The level is raised first because
  // the panel reads it while opening.
  panels->Close();
  EXPECT_FALSE(gameOver->gameObject().activeSelf());
  panels->ChangePanel(GameContentTypes::InGamePanel);
  EXPECT_TRUE(inGame->gameObject().activeSelf());
  EXPECT_EQ(inGame->LevelText()->text(), "LEVEL 2");
}

// Holds one live in-game panel outside a panel manager, so that a test calls OpenPanel and
// ClosePanel itself.
class InGamePanelTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    if (HasFatalFailure())
      return;
    panel = Place("UI/InGamePanel").GetComponent<InGamePanel>();
    ASSERT_NE(panel, nullptr);
  }
  InGamePanel* panel = nullptr;
};

TEST_F(InGamePanelTest, EachOpeningShowsThePlayersLevelThen) {
  PlayerData::SetPlayerLevel(7);
  panel->OpenPanel(std::make_shared<framework::PanelParams>(GameContentTypes::InGamePanel));
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_EQ(panel->LevelText()->text(), "LEVEL 7");
  panel->ClosePanel();
  PlayerData::SetPlayerLevel(12);
  // The text does not follow the stored level: after the change to 12 it still reads 7, and it is
  // refreshed by the next opening.
  EXPECT_EQ(panel->LevelText()->text(), "LEVEL 7");
  panel->OpenPanel(std::make_shared<framework::PanelParams>(GameContentTypes::InGamePanel));
  EXPECT_EQ(panel->LevelText()->text(), "LEVEL 12");
}

}  // namespace
}  // namespace game::screens_test
