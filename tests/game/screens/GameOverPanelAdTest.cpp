#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/screens/KiloFormatter.h"
#include "tests/game/screens/GameOverPanelRig.h"

namespace game::screens_test {
namespace {

class GameOverPanelAdTest : public GameOverPanelTest {
 protected:
  void SetUp() override {
    GameOverPanelTest::SetUp();
    if (HasFatalFailure())
      return;
    panel->_adsAvailable = true;
    panel->_isLeaderboardActive = false;
  }
  engine::Button& Reject() const { return *panel->RejectButton(); }
  bool CanReject() const {
    return Reject().IsInteractable() && Reject().transform().localScale().x == 1.0f;
  }
  std::string Multiplied() const { return panel->_multipliedAmountText->text(); }
  // Parks the gauge: both sweep ends at `x`, so the whole sweep stays there.
  void ParkGauge(float x) {
    panel->_uiGroupWithAd.MultiplierGaugeStartPos->SetAnchoredPosition({x, 0});
    panel->_uiGroupWithAd.MultiplierGaugeEndPos->SetAnchoredPosition({x, 0});
  }
};

TEST_F(GameOverPanelAdTest, TheAdvertisementLayoutLabelsTheFieldsAndSweepsTheGauge) {
  Open(true, 150);
  EXPECT_EQ(panel->ClaimButton(), panel->_uiGroupWithAd.ClaimButton.get());
  EXPECT_TRUE(panel->_uiGroupWithAd.GroupMainObject->activeSelf());
  EXPECT_FALSE(panel->_uiGroupWithNoAd.GroupMainObject->activeSelf());
  EXPECT_TRUE(Reject().gameObject().activeSelf());
  EXPECT_EQ(panel->_emojiArea->anchoredPosition(), engine::Vector2(0, 150));
  std::vector<std::string> labels;
  for (const MultiplierField& field : panel->_multiplierFields)
    labels.push_back(field.FieldText->text());
  EXPECT_EQ(labels, (std::vector<std::string>{"x2", "x3", "x5", "x3", "x2"}));
  EXPECT_EQ(EarnedText(), "+150");

  UntilClaimable();
  // Over a sweep (0.6 s each way) the amount follows every field under the gauge.
  std::set<int> amounts;
  std::set<float> gaugeX;
  for (int frame = 0; frame < 80; ++frame) {
    Frames(1);
    amounts.insert(panel->ResultEarnedAmount());
    gaugeX.insert(panel->_uiGroupWithAd.MultiplierGauge->anchoredPosition().x);
    EXPECT_EQ(Multiplied(), KiloFormatter::KiloFormat(panel->ResultEarnedAmount()));
  }
  EXPECT_EQ(amounts, (std::set<int>{300, 450, 750}));
  for (float x : gaugeX) {
    EXPECT_EQ(x, float(int(x)));  // snapped to whole units
    EXPECT_GE(x, -470.0f);
    EXPECT_LE(x, 470.0f);
  }
  EXPECT_TRUE(gaugeX.count(470.0f));  // reached the end, then came back (yoyo)
  EXPECT_LT(*gaugeX.begin(), 0.0f);
}

TEST_F(GameOverPanelAdTest, RejectingPaysThePlainRewardWhateverTheGaugeShowed) {
  ParkGauge(0);  // on the x5 field's centre: the x3 field right of it counts
  Open(true, 150);
  const int ready = FramesUntil([this] { return CanReject(); });
  // The reject button grows 2 s after the first opening, over 0.25 s.
  EXPECT_NEAR(ready, FramesFor(2.25), 2);
  EXPECT_EQ(panel->ResultEarnedAmount(), 450);
  EXPECT_EQ(Multiplied(), "450");
  ASSERT_TRUE(Reject().Press());
  EXPECT_FALSE(Reject().IsInteractable());
  EXPECT_FALSE(panel->ClaimButton()->IsInteractable());
  EXPECT_EQ(panel->ResultEarnedAmount(), 150);
  EXPECT_EQ(Multiplied(), "150");
  Seconds(0.5);
  EXPECT_EQ(panel->ResultEarnedAmount(), 150);  // the gauge stopped
  EXPECT_FALSE(Reject().gameObject().activeSelf());
  EXPECT_FALSE(panel->_uiGroupWithAd.MultiplierArea->gameObject().activeSelf());
  FramesUntil([this] { return completed == 1; });
  EXPECT_EQ(PlayerData::CurrencyAmount(), 150);
  EXPECT_EQ(EarnedText(), "0");
}

TEST_F(GameOverPanelAdTest, TheAdvertisementClaimAsksForAVideoAndPaysNothingYet) {
  Open(true, 150);
  UntilClaimable();
  ASSERT_TRUE(panel->ClaimButton()->Press());
  Seconds(4);
  EXPECT_EQ(PlayerData::CurrencyAmount(), 0);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(panel->ClaimButton()->IsInteractable());
}

struct GaugeCase {
  float gaugeX;
  int multiplier;
};

class GaugeMultiplierTest : public GameOverPanelAdTest,
                            public ::testing::WithParamInterface<GaugeCase> {};

TEST_P(GaugeMultiplierTest, TheFirstFieldRightOfTheGaugeGivesTheMultiplier) {
  // Fields at x = -380, -190, 0, 190, 380; the last one made distinct from the first.
  panel->_multiplierFields.back().MultiplierValue = 7;
  ParkGauge(GetParam().gaugeX);
  Open(true, 150);
  UntilClaimable();  // the fields stand apart only once the multiplier area has popped in
  Frames(1);
  EXPECT_EQ(panel->ResultEarnedAmount(), GetParam().multiplier * 150);
}

INSTANTIATE_TEST_SUITE_P(Table, GaugeMultiplierTest,
                         ::testing::Values(GaugeCase{-500, 2}, GaugeCase{-380, 3},
                                           GaugeCase{-300, 3}, GaugeCase{-100, 5},
                                           GaugeCase{100, 3}, GaugeCase{300, 7},
                                           // right of every field: the last field's value
                                           GaugeCase{380, 7}, GaugeCase{500, 7}));

TEST_F(GameOverPanelAdTest, WithTheLeagueTableTheRejectButtonGrowsAfterTheClimb) {
  panel->_isLeaderboardActive = true;
  Open(true, 150);
  EXPECT_EQ(
      panel->LeaderboardTableElement()->GetComponent<engine::RectTransform>()->anchoredPosition(),
      engine::Vector2(0, 165));
  const int claimable = UntilClaimable();
  EXPECT_EQ(Reject().transform().localScale().x, 0.0f);  // still waiting for its 2 s
  const int rejectable = FramesUntil([this] { return CanReject(); });
  // The pop-in (0.2 s) and the reject button's delay (2 s) both start when the climb ends.
  EXPECT_LT(claimable, 300);
  EXPECT_NEAR(rejectable, FramesFor(2.25 - 0.2), 2);
}

}  // namespace
}  // namespace game::screens_test
