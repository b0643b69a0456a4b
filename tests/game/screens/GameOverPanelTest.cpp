/*
 * Opens the authored game-over panel through the PanelManager and follows it from the drop and the
 * pop-in to the claim, the coin flight and the completion callback. An opening sets the labels and
 * shrinks the listed elements; the claim button reacts only once the pop-in has ended, so tests
 * that claim wait with UntilClaimable first. After the press the earned label counts down, the
 * first landing coin pays the wallet, and the callback fires a second after the last coin. The
 * emoji fixture switches the league table off, which shortens the wait and shows the emoji area
 * instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/time/Time.h"
#include "framework/navigation/PanelParams.h"
#include "game/screens/KiloFormatter.h"
#include "tests/game/screens/GameOverPanelRig.h"

namespace game::screens_test {
namespace {

TEST_F(GameOverPanelTest, TheTemplateOpensTheLeagueTableWithThePlainLayout) {
  EXPECT_FALSE(panel->_adsAvailable);
  EXPECT_TRUE(panel->_isLeaderboardActive);
  ASSERT_NE(panel->LeaderboardTableElement(), nullptr);
  EXPECT_FALSE(panel->gameObject().activeSelf());  // views start hidden
  EXPECT_EQ(panel->ClaimButton(), panel->_uiGroupWithNoAd.ClaimButton.get());

  Open(true, 150);
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_TRUE(panel->_uiGroupWithNoAd.GroupMainObject->activeSelf());
  EXPECT_FALSE(panel->_uiGroupWithAd.GroupMainObject->activeSelf());
  EXPECT_FALSE(panel->_rejectButton->gameObject().activeSelf());
  EXPECT_TRUE(panel->LeaderboardTableElement()->gameObject().activeSelf());
  EXPECT_FALSE(panel->_emojiArea->gameObject().activeSelf());
  EXPECT_EQ(
      panel->LeaderboardTableElement()->GetComponent<engine::RectTransform>()->anchoredPosition(),
      engine::Vector2(0, 50));
  // The first result starts the player last in the first league.
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), 0);
  // Listed for the pop-in: claim button, earned amount, coin counter, level message.
  EXPECT_EQ(panel->ShrinkedElements(),
            (std::vector<engine::Transform*>{&panel->ClaimButton()->transform(),
                                             &panel->_uiGroupWithNoAd.EarnedAmountArea->transform(),
                                             &panel->_currencyElement->transform(),
                                             &panel->_levelCompleteMessage->transform()}));
  // Zero scale keeps the listed elements out of sight until the pop-in grows them.
  for (engine::Transform* element : panel->ShrinkedElements())
    EXPECT_EQ(element->localScale(), engine::Vector3(0, 0, 0));
}

TEST_F(GameOverPanelTest,
       AClaimCountsDownPaysWhenTheFirstCoinLandsAndCompletesASecondAfterTheLast) {
  PlayerData::SetCurrencyAmount(40);
  PlayerData::SetPlayerLevel(3);
  Open(true, 150);
  EXPECT_EQ(EarnedText(), "+150");
  EXPECT_EQ(panel->_levelCompleteMessage->text(), "LEVEL 3\nCOMPLETED!");
  EXPECT_EQ(panel->ResultEarnedAmount(), 150);
  EXPECT_FALSE(panel->ClaimButton()->IsInteractable());  // blocked until the pop-in ends
  EXPECT_FALSE(panel->ClaimButton()->Press());
  // The drop, the league climb and the pop-in take a few seconds; the climb stores the place.
  EXPECT_LT(UntilClaimable(), 240);
  // The climb has moved the player up from last place, so the stored place is below 100.
  EXPECT_LT(PlayerData::LeaderboardPosition(), 100);
  EXPECT_EQ(TopArea().anchoredPosition(), engine::Vector2(0, 0));

  ASSERT_TRUE(panel->ClaimButton()->Press());
  EXPECT_FALSE(panel->ClaimButton()->IsInteractable());
  EXPECT_FALSE(panel->ClaimButton()->gameObject().activeSelf());  // hidden by the exit
  std::vector<int> shown;
  // In these three, -1 means not seen yet; each keeps only the first frame in which its event
  // shows.
  int paidAt = -1;
  int lastCoinAt = -1;
  int completedAt = -1;
  // One frame passes per round, so the recorded numbers count frames from the press. The cap of
  // 300 ends the loop if completion does not come, and the checks below then fail.
  for (int frame = 1; frame <= 300 && completedAt < 0; ++frame) {
    Frames(1);
    if (frame <= 60)
      shown.push_back(std::stoi(EarnedText()));
    if (paidAt < 0 && PlayerData::CurrencyAmount() != 40)
      paidAt = frame;
    bool anyCoin = false;
    for (const auto& coin : panel->_movingCoin->_coins)
      anyCoin = anyCoin || coin->activeSelf();
    // Before the flight starts there may be no active coin either, so without the 60-frame guard
    // an early frame could pass for the last landing.
    if (!anyCoin && lastCoinAt < 0 && frame > 60)
      lastCoinAt = frame;
    if (completed > 0)
      completedAt = frame;
  }
  // The count: from 150 down to 0 over 1 s, never up.
  ASSERT_EQ(shown.size(), 60u);
  EXPECT_LT(shown.front(), 150);
  EXPECT_GT(shown.front(), 0);
  for (size_t i = 1; i < shown.size(); ++i)
    EXPECT_LE(shown[i], shown[i - 1]);
  EXPECT_EQ(shown.back(), 0);
  EXPECT_EQ(EarnedText(), "0");
  // Coin 0 lands 1.75 s after the claim, the tenth 2.2 s after it; one second later, done.
  EXPECT_NEAR(paidAt, FramesFor(1.75), 2);
  // The 40 already in the wallet plus the whole reward of 150, paid in one sum with the first
  // coin.
  EXPECT_EQ(PlayerData::CurrencyAmount(), 190);
  EXPECT_NEAR(lastCoinAt, FramesFor(2.2), 2);
  EXPECT_NEAR(completedAt - lastCoinAt, FramesFor(1.0), 1);
  EXPECT_EQ(completed, 1);
  // Two more seconds show that neither the callback nor the payment repeats.
  Seconds(2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(PlayerData::CurrencyAmount(), 190);
}

TEST_F(GameOverPanelTest, TheCountRunsOnRealTimeAndTheLastWaitOnGameTime) {
  Open(true, 150);
  UntilClaimable();
  engine::Time::SetTimeScale(0.5f);
  ASSERT_TRUE(panel->ClaimButton()->Press());
  Seconds(1.0);
  EXPECT_EQ(EarnedText(), "0");                // unscaled: done after one real second
  EXPECT_EQ(PlayerData::CurrencyAmount(), 0);  // the coins fly at half speed
  // At half speed the first landing moves from 1.75 s to 3.5 s of real time; one real second is
  // already gone when this wait begins.
  const int landed = FramesUntil([] { return PlayerData::CurrencyAmount() == 150; });
  EXPECT_NEAR(landed + FramesFor(1.0), FramesFor(3.5), 3);
  const int done = FramesUntil([this] { return completed == 1; });
  // Last coin at 4.4 s of real time, then two real seconds for one of game time.
  EXPECT_NEAR(landed + FramesFor(1.0) + done, FramesFor(6.4), 4);
}

TEST_F(GameOverPanelTest, AnUnknownRewardIsAMultipleOfTenFrom1000To1990) {
  std::set<int> rewards;
  for (int opening = 0; opening < 12; ++opening) {
    // A reward of -1 makes the panel draw one; the result is written back into the parameters,
    // where the test reads it.
    auto params = Open(true, -1);
    const int reward = params->EarnedCoin;
    EXPECT_EQ(reward % 10, 0);
    EXPECT_GE(reward, 1000);
    EXPECT_LE(reward, 1990);
    EXPECT_EQ(EarnedText(), "+" + std::to_string(reward));
    EXPECT_EQ(panel->ResultEarnedAmount(), reward);
    rewards.insert(reward);
    panels->Close();
  }
  // Twelve draws from 100 possible values may repeat, so more than six distinct ones is enough to
  // show that the reward varies.
  EXPECT_GT(rewards.size(), 6u);
}

TEST_F(GameOverPanelTest, MissingParametersLeaveThePanelHidden) {
  engine::LogCapture logs;
  // The base parameter type carries the panel's name but neither reward nor callback, so the panel
  // is found and then refuses to show.
  panels->Open(std::make_shared<framework::PanelParams>(GameContentTypes::GameOverPanel));
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_EQ(logs.Texts(engine::LogType::Warning),
            std::vector<std::string>{
                "[DEBUG] [GameOverPanel] : Panel params required for opening the GameOverPanel."});
  // A null pointer passed straight to the panel is refused in the same way, with a second warning.
  panel->Open(std::shared_ptr<framework::PanelParams>());
  EXPECT_FALSE(panel->gameObject().activeSelf());
  EXPECT_EQ(logs.Texts(engine::LogType::Warning).size(), 2u);
  // Nothing was set up either: a later valid opening still initialises the panel.
  panels->Close();
  Open(true, 150);
  EXPECT_EQ(EarnedText(), "+150");
  EXPECT_TRUE(panel->gameObject().activeSelf());
}

TEST_F(GameOverPanelTest, ClosingPutsThePanelBackForTheNextDropAndASecondOpeningPaysOnce) {
  auto first = Open(true, 150);
  UntilClaimable();
  ASSERT_TRUE(panel->ClaimButton()->Press());
  EXPECT_FALSE(panel->ClaimButton()->Press());  // one click per opening
  FramesUntil([this] { return completed == 1; });
  EXPECT_EQ(PlayerData::CurrencyAmount(), 150);
  panels->Close();
  EXPECT_FALSE(panel->gameObject().activeSelf());
  // Closing returns the top area to its raised height, so the next opening has a distance to drop.
  EXPECT_EQ(TopArea().anchoredPosition(), engine::Vector2(0, 225));
  for (engine::Transform* element : panel->ShrinkedElements())
    EXPECT_EQ(element->localScale(), engine::Vector3(0, 0, 0));

  int secondCompleted = 0;
  // A separate counter for the second callback makes a repeated call of the first one visible:
  // completed has to stay at 1.
  auto second = std::make_shared<GameOverPanelParams>(false, 200, [&] { ++secondCompleted; });
  ASSERT_EQ(panels->Open(second), panel);
  EXPECT_EQ(EarnedText(), "+200");
  EXPECT_EQ(panel->_levelCompleteMessage->text(), "TRY\nAGAIN");
  EXPECT_TRUE(panel->ClaimButton()->gameObject().activeSelf());  // shown again
  EXPECT_FALSE(panel->ClaimButton()->IsInteractable());
  Frames(1);
  EXPECT_GT(TopArea().anchoredPosition().y, 0.0f);  // dropping again
  UntilClaimable();
  ASSERT_TRUE(panel->ClaimButton()->Press());
  EXPECT_FALSE(panel->ClaimButton()->Press());
  FramesUntil([&] { return secondCompleted == 1; });
  Seconds(2);
  EXPECT_EQ(PlayerData::CurrencyAmount(), 350);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(secondCompleted, 1);
}

TEST_F(GameOverPanelTest, TheRewardIsPaidAndReportedEvenWhenThePanelClosesFirst) {
  Open(true, 150);
  UntilClaimable();
  ASSERT_TRUE(panel->ClaimButton()->Press());
  // Closing at 2.0 s falls between the first landing at 1.75 s and the last at 2.2 s; the
  // completion due at about 3.2 s lies inside the two seconds that follow.
  Seconds(2.0);  // the first coin has landed, the last not yet
  EXPECT_EQ(PlayerData::CurrencyAmount(), 150);
  panels->Close();
  Seconds(2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(PlayerData::CurrencyAmount(), 150);
}

class GameOverPanelEmojiTest : public GameOverPanelTest {
 protected:
  // Clearing the flag before an opening makes the panel show the emoji area rather than the table.
  void SetUp() override {
    GameOverPanelTest::SetUp();
    if (HasFatalFailure())
      return;
    panel->_isLeaderboardActive = false;
  }
  engine::GameObject& Background() const { return *panel->_emojiBackground; }
  // The angle between two rotations is unsigned and at most 180, so a quarter turn in either
  // direction reads as 90 and a full turn as 0.
  float Turn() const {
    return engine::Quat::Angle(Background().transform().localRotation(), engine::Quat::Identity());
  }
};

TEST_F(GameOverPanelEmojiTest, AFailedLevelShowsTryAgainAndTheDefeatEmojiWithoutTurning) {
  Open(false, 150);
  EXPECT_EQ(panel->_levelCompleteMessage->text(), "TRY\nAGAIN");
  EXPECT_EQ(panel->_emojiImage->sprite(), panel->_defeatEmoji);
  EXPECT_TRUE(panel->_emojiArea->gameObject().activeSelf());
  EXPECT_FALSE(panel->LeaderboardTableElement()->gameObject().activeSelf());
  EXPECT_FALSE(Background().activeSelf());
  EXPECT_EQ(panel->_emojiArea->anchoredPosition(), engine::Vector2(0, 50));
  Seconds(1);
  EXPECT_EQ(Turn(), 0.0f);
  // Without the table the panel is ready after the drop and the pop-in (0.35 + 0.2 s).
  EXPECT_EQ(PlayerData::LeaderboardLeagueIndex(), -1);  // the table is not touched
}

TEST_F(GameOverPanelEmojiTest,
       AWonLevelShowsTheVictoryEmojiOnABackgroundTurningOnceEveryFiveSeconds) {
  Open(true, 150);
  EXPECT_EQ(panel->_emojiImage->sprite(), panel->_victoryEmoji);
  EXPECT_TRUE(Background().activeSelf());
  // With 5 s per turn, 1.25 s is a quarter, 2.5 s a half, 5 s the start again and 6.25 s a quarter
  // of the second round.
  Seconds(1.25);
  EXPECT_NEAR(Turn(), 90.0f, 0.5f);
  Seconds(1.25);
  EXPECT_NEAR(Turn(), 180.0f, 0.5f);
  Seconds(2.5);
  EXPECT_NEAR(Turn(), 0.0f, 0.5f);
  Seconds(1.25);
  EXPECT_NEAR(Turn(), 90.0f, 0.5f);  // looping
}

TEST_F(GameOverPanelEmojiTest, WithoutTheTableThePanelIsReadyAfterTheDropAndThePopIn) {
  Open(false, 150);
  const int ready = UntilClaimable();
  EXPECT_NEAR(ready, FramesFor(0.35 + 0.2), 2);
  // With the table off, the emoji area joins the pop-in as the last element of the list.
  EXPECT_EQ(panel->ShrinkedElements().back(), &panel->_emojiArea->transform());
  ASSERT_TRUE(panel->ClaimButton()->Press());
  FramesUntil([this] { return completed == 1; });
  EXPECT_EQ(PlayerData::CurrencyAmount(), 150);
}

TEST_F(GameOverPanelEmojiTest, ReopeningAfterAWinStopsTheTurnForAFailure) {
  Open(true, 150);
  Seconds(1);
  panels->Close();
  Open(false, 150);
  // Read before a frame passes: the rotation left by the win is already reset, and the second
  // reading shows that it does not start again.
  EXPECT_EQ(Turn(), 0.0f);
  Seconds(1);
  EXPECT_EQ(Turn(), 0.0f);
  EXPECT_FALSE(Background().activeSelf());
}

}  // namespace
}  // namespace game::screens_test
