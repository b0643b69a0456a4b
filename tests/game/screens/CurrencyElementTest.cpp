#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/DOTween.h"
#include "game/flow/GameController.h"
#include "game/screens/CurrencyElement.h"
#include "game/screens/KiloFormatter.h"
#include "tests/game/screens/ScreensRig.h"

namespace game::screens_test {
namespace {

class CurrencyElementTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    if (HasFatalFailure())
      return;
    PlayerData::SetCurrencyAmount(9500);
    counter = Place("UI/CurrencyElement").GetComponent<CurrencyElement>();
    ASSERT_NE(counter, nullptr);
    Frames(1);  // first activation
  }
  // The game's controller reports a purchase the wallet cannot pay for. It stays inactive: the
  // counter needs none of its start-up.
  void InsufficientFunds() {
    engine::GameObject& host = engine::GameObject::Create("GameController");
    host.SetActive(false);
    host.AddComponent<GameController>().InsufficientFunds();
  }
  std::string Label() const { return counter->_currencyText->text(); }
  engine::Transform& Container() const { return *counter->_coinContainer; }
  float Tilt() const {
    float z = Container().localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }

  CurrencyElement* counter = nullptr;
};

TEST_F(CurrencyElementTest, ShowsTheWalletWhenFirstActivated) {
  EXPECT_EQ(Label(), "9.500");
  EXPECT_EQ(counter->CurrentCoin(), 9500);
  EXPECT_EQ(counter->GetCoinBarPos(), CoinBarPos::None);
}

TEST_F(CurrencyElementTest, AChangeCountsToTheNewAmountOverASecondOfRealTime) {
  engine::Time::SetTimeScale(0);  // the count does not stop with the game
  PlayerData::SetCurrencyAmount(12345);
  Seconds(0.5);
  // Halfway, the label must differ from both ends, which shows a gradual count rather than a jump.
  const std::string midway = Label();
  EXPECT_NE(midway, "9.500");
  EXPECT_NE(midway, "12.3K");
  EXPECT_EQ(counter->CurrentCoin(), 9500);  // settles only after the second
  Seconds(0.5);
  EXPECT_EQ(Label(), "12.3K");
  Frames(1);
  EXPECT_EQ(counter->CurrentCoin(), 12345);
}

TEST_F(CurrencyElementTest, AChangeDuringACountRestartsFromTheSettledValue) {
  PlayerData::SetCurrencyAmount(20000);
  Seconds(0.5);
  PlayerData::SetCurrencyAmount(30000);
  Frames(1);
  // Counting again from 9500, so the label is below what the first count had reached.
  const std::string restarted = Label();
  Seconds(1);
  EXPECT_EQ(Label(), "30K");
  EXPECT_EQ(counter->CurrentCoin(), 30000);
  EXPECT_NE(restarted, "30K");
}

TEST_F(CurrencyElementTest, InsufficientFundsRockTheCounterThreeTimesAndLeaveItUpright) {
  InsufficientFunds();
  EXPECT_NEAR(Tilt(), 5.0f, 1e-3);
  std::vector<float> tilts;
  for (int frame = 0; frame < FramesFor(0.3); ++frame) {
    Frames(1);
    tilts.push_back(Tilt());
  }
  EXPECT_NEAR(Tilt(), 0.0f, 1e-3);  // reset at the end
  // Three loops of 5 -> -5 degrees: it jumps back to 5 twice.
  int restarts = 0;
  for (size_t i = 1; i < tilts.size(); ++i) {
    EXPECT_GE(tilts[i], -5.001f);
    EXPECT_LE(tilts[i], 5.001f);
    if (tilts[i] > tilts[i - 1] + 1)
      ++restarts;
  }
  EXPECT_EQ(restarts, 3);  // twice between loops, once for the final reset
  EXPECT_FALSE(engine::DOTween::IsTweening(&Container()));
}

TEST_F(CurrencyElementTest, ShakingCompletesASlideFirst) {
  const engine::Vector3 start = Container().localPosition();
  counter->TweenLeftCoinView();
  Seconds(0.2);
  counter->ShakeElement();
  // Only 0.2 s of the slide has passed, yet the full 300 units are covered, because the shake
  // finishes the slide instead of cutting it off.
  EXPECT_NEAR(Container().localPosition().x, start.x - 300, 1e-3);
}

TEST_F(CurrencyElementTest, SlidesOutAndStandsAtTheChosenSide) {
  const engine::Transform& left = *counter->_tweenLeftParent;
  const engine::Transform& right = *counter->_tweenRightParent;
  const float startX = Container().localPosition().x;
  counter->TweenLeftCoinView();
  EXPECT_EQ(counter->GetCoinBarPos(), CoinBarPos::CoinBarLeft);
  // The 300-unit slide out is over by now; shortly afterwards the container stands at the position
  // of the chosen side's parent.
  Seconds(0.75);
  EXPECT_NEAR(Container().localPosition().x, startX - 300, 1e-3);
  EXPECT_EQ(Container().localPosition().x, std::round(Container().localPosition().x));
  Seconds(0.1);
  Frames(1);
  EXPECT_NEAR(Container().position().x, left.position().x, 1e-3);
  EXPECT_NEAR(Container().position().y, left.position().y, 1e-3);

  counter->TweenLeftCoinView();  // already there: nothing moves
  Frames(5);
  EXPECT_NEAR(Container().position().x, left.position().x, 1e-3);

  counter->TweenRightCoinView();
  EXPECT_EQ(counter->GetCoinBarPos(), CoinBarPos::CoinBarRight);
  Seconds(0.9);
  EXPECT_NEAR(Container().position().x, right.position().x, 1e-3);
}

TEST_F(CurrencyElementTest, ADestroyedCounterNoLongerListens) {
  engine::Object::Destroy(&counter->gameObject());
  Frames(1);
  PlayerData::SetCurrencyAmount(1);
  InsufficientFunds();
  Seconds(1.5);
  EXPECT_EQ(GameController::InsufficientFundOccured.count(), 0u);
}

}  // namespace
}  // namespace game::screens_test
