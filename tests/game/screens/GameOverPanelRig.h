#pragma once
// GameOverPanelRig: the authored game-over panel (UI/GameOverPanel) placed under a real
// PanelManager and registered as "GameOverPanel", with helpers to open it, wait for its pop-in
// and follow the reward.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/navigation/PanelManager.h"
#include "game/flow/GameContentTypes.h"
#include "game/flow/GameOverPanelParams.h"
#include "game/screens/GameOverPanel.h"
#include "tests/game/screens/ScreensRig.h"

namespace game::screens_test {

class GameOverPanelTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    if (HasFatalFailure())
      return;
    engine::GameObject& managerObject = engine::GameObject::Create("Panels");
    panels = &managerObject.AddComponent<framework::PanelManager>();
    engine::GameObject& placed = Place("UI/GameOverPanel", &managerObject.transform());
    panel = placed.GetComponent<GameOverPanel>();
    ASSERT_NE(panel, nullptr);
    panels->AddDefinition(GameContentTypes::GameOverPanel, panel);
    Frames(1);
  }

  // Opens the panel through the manager; `completed` counts OnCompleted calls.
  std::shared_ptr<GameOverPanelParams> Open(bool isSuccess, int earnedCoin) {
    auto params =
        std::make_shared<GameOverPanelParams>(isSuccess, earnedCoin, [this] { ++completed; });
    EXPECT_EQ(panels->Open(params), panel);
    return params;
  }
  bool CanClaim() const {
    engine::Button* claim = panel->ClaimButton();
    return claim && claim->IsInteractable() && claim->transform().localScale().x == 1.0f;
  }
  // Frames until the claim button is fully popped in and interactive.
  int UntilClaimable() {
    return FramesUntil([this] { return CanClaim(); }, 600);
  }
  std::string EarnedText() const { return panel->EarnedAmountText()->text(); }
  engine::RectTransform& TopArea() const { return *panel->_topArea; }

  framework::PanelManager* panels = nullptr;
  GameOverPanel* panel = nullptr;
  int completed = 0;
};

}  // namespace game::screens_test
