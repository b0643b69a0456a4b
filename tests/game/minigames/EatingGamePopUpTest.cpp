// The eating status popup (built, not opened by the contest) and the rival's name tag.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/log/LogCapture.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterData.h"
#include "game/flow/LevelBehaviour.h"
#include "game/minigames/eating/EatingGamePopUp.h"
#include "game/minigames/eating/EatingGamePopUpParams.h"
#include "game/minigames/eating/EatingGameRivalTitleController.h"
#include "tests/game/minigames/EatingTestKit.h"

namespace sc::test {
namespace {

class EatingGamePopUpTest : public EatingLevelTest {
 protected:
  // Makes the popup straight from its prefab, because the level on its own opens none. Open is
  // left to the test, which chooses the parameters.
  game::EatingGamePopUp& MakePopup() {
    const engine::GameObject* prefab = engine::Resources::Load("UI/EatingGamePopUp");
    EXPECT_NE(prefab, nullptr) << engine::Resources::lastError();
    engine::GameObject& object = engine::Object::Instantiate(*prefab);
    object.SetActive(true);
    return *object.GetComponent<game::EatingGamePopUp>();
  }
  // The real table and the rival start inactive in the template, so both are switched on here, and
  // one frame runs before anything reads them.
  void ShowTable() {
    contest->RealTable()->SetActive(true);
    contest->Rival()->SetActive(true);
    Frames(1);
  }
};

TEST_F(EatingGamePopUpTest, FollowsBothStomachsAndCountsAndClosesWithTheLevel) {
  Load(1);
  ShowTable();
  game::EatingGamePopUp& popup = MakePopup();
  popup.Open(std::shared_ptr<framework::PopupParams>(
      std::make_shared<game::EatingGamePopUpParams>("EatingGamePopUp", &player(), &rival())));
  EXPECT_FLOAT_EQ(popup.IndicatorMovementRange(), 220);
  EXPECT_NEAR(popup.PlayerStatus()->anchoredPosition().y, -220, 1e-3);
  EXPECT_NEAR(popup.RivalStatus()->anchoredPosition().y, -220, 1e-3);
  ASSERT_EQ(popup.PlayerStatusNodes().size(), 5u);
  for (size_t i = 0; i < 5; ++i)
    EXPECT_EQ(popup.PlayerStatusNodes()[i]->color(), popup.RivalStatusNodes()[i]->color()) << i;
  EXPECT_NE(popup.PlayerStatusNodes()[0]->color(), popup.PlayerStatusNodes()[4]->color());

  rival().StartToEat(1.0f);
  ASSERT_TRUE(RunUntil([&] { return rival().StomachContent() > 0.5f; }, 4));
  Frames(1);
  EXPECT_EQ(popup.RivalAmount()->text(), "1");
  EXPECT_EQ(popup.PlayerAmount()->text(), "0");
  EXPECT_NEAR(popup.RivalStatus()->anchoredPosition().y, -220 + 440 * rival().EatingStatus(), 1.0f);
  EXPECT_NEAR(popup.PlayerStatus()->anchoredPosition().y, -220, 1e-3);
  const float x = popup.RivalStatus()->anchoredPosition().x;
  Frames(10);
  EXPECT_FLOAT_EQ(popup.RivalStatus()->anchoredPosition().x, x) << "only the height moves";

  game::LevelBehaviour* level = root->GetComponent<game::LevelBehaviour>();
  ASSERT_NE(level, nullptr);
  level->LevelCompleted(true, 0);
  Frames(30);
  EXPECT_FALSE(popup.gameObject().activeSelf()) << "closed with the level";
}

TEST_F(EatingGamePopUpTest, OpenedWithOtherParametersItReportsAndFollowsNothing) {
  game::EatingGamePopUp& popup = MakePopup();
  engine::LogCapture log;
  // The name is right but the type is the base class, so it is the type that gets refused. No
  // level is loaded here, so player() and rival() must not be used.
  popup.Open(std::make_shared<framework::PopupParams>(std::string("EatingGamePopUp")));
  Frames(2);
  EXPECT_TRUE(
      log.Contains("EatingGamePopUp: opened without EatingGamePopUpParams; no eaters to show"));
  EXPECT_EQ(popup.PlayerAmount()->text(), "0");
}

TEST_F(EatingGamePopUpTest, TheRivalTagShowsARivalNameWithTheFlagLeftOfIt) {
  Load(2);
  ShowTable();
  Frames(1);
  auto* tag = Part("RivalTitle").GetComponent<game::EatingGameRivalTitleController>();
  ASSERT_NE(tag, nullptr);
  const std::string name = tag->NameText()->text();
  const auto& names = game::CharacterData::_names;
  // Any name from the list passes, so the test does not depend on which one was picked.
  EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  const float width = tag->NameText()->preferredWidth();
  EXPECT_GT(width, 0);
  // With a name 100 wide and a flag 20 wide, x is -60: the flag's centre lies half of both widths
  // left of zero.
  EXPECT_NEAR(engine::RequireRectTransform(tag->FlagImage()->gameObject()).anchoredPosition().x,
              -(width + tag->FlagWidth()) / 2, 1e-4);
  EXPECT_TRUE(tag->FlagImage()->enabled());
  EXPECT_FALSE(tag->FlagImage()->sprite().empty());
  // The athlete's own plate stays blank: one name over the rival.
  EXPECT_EQ(Part("Rival/NamePlate/Name").GetComponent<engine::TextMesh>()->text(), "");
}

}  // namespace
}  // namespace sc::test
