#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/math/Random.h"
#include "engine/ui/RectTransform.h"
#include "game/screens/MovingCoinAnimator.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

constexpr int CoinCount = 3;

class MovingCoinAnimatorTest : public sc::test::EngineTest {
 protected:
  MovingCoinAnimatorTest() {
    // Fixes the scatter points, so each run takes the same paths.
    engine::Random::InitState(99);
    root.SetActive(false);  // wired first, then created
    animator = &root.AddComponent<MovingCoinAnimator>();
    for (int i = 0; i < CoinCount; ++i) {
      engine::GameObject& coin =
          engine::GameObject::Create("Coin" + std::to_string(i), root.transform());
      coins.push_back(&coin);
      animator->_coins.push_back(&coin);
    }
    target.transform().SetPosition({900, 1800, 0});
    start.transform().SetPosition({300, 400, 0});
    animator->_targetPosition = &target.transform();
    animator->SetInitialTransform(&engine::RequireRectTransform(start));
    root.SetActive(true);
    // Uses up the clock's opening frame, so later frames measure time from Move.
    Frames(1);
  }
  bool AnyCoinShown() const {
    for (const engine::GameObject* coin : coins)
      if (coin->activeSelf())
        return true;
    return false;
  }

  // These initializers run after the engine fixture's constructor and before this class's
  // constructor body, which already uses all three objects.
  engine::GameObject& root = engine::GameObject::Create("MovingCoin");
  engine::GameObject& target = engine::GameObject::Create("Target");
  engine::GameObject& start = engine::GameObject::Create("Start");
  MovingCoinAnimator* animator = nullptr;
  std::vector<engine::GameObject*> coins;
  // Callbacks append here, so one comparison checks both their order and that each ran just once.
  std::vector<std::string> events;
};

// The duration reads 0 until a flight has been started and 1 afterwards. Move shows the coins
// itself, before any frame runs, and accepts null callbacks.
TEST_F(MovingCoinAnimatorTest, CoinsAreHiddenWhenCreatedAndShownByAFlight) {
  EXPECT_FALSE(AnyCoinShown());
  EXPECT_EQ(animator->GetDuration(), 0.0f);
  animator->Move(nullptr, nullptr);
  EXPECT_EQ(animator->GetDuration(), 1.0f);
  for (const engine::GameObject* coin : coins)
    EXPECT_TRUE(coin->activeSelf());
  // The burst starts at the start rectangle.
  EXPECT_EQ(root.transform().position(), engine::Vector3(300, 400, 0));
}

TEST_F(MovingCoinAnimatorTest, CoinsScatterThenLandOnTheTargetInIndexOrder) {
  int firstAt = -1;
  int lastAt = -1;
  int frame = 0;
  const engine::Random::State drawn = engine::Random::state();
  animator->Move(
      [&] {
        firstAt = frame;
        events.push_back("first");
      },
      [&] {
        lastAt = frame;
        events.push_back("last");
      });
  // Coin i scatters for 0.5 s after 0.05 x (i + 1) s: at 0.6 s coin 0 has stopped scattering
  // and waits out its 0.2 s before the flight, within the -150..149 square.
  Seconds(0.6);
  const engine::Vector3 scattered = coins[0]->transform().localPosition();
  EXPECT_LE(std::abs(scattered.x), 150.0f);
  EXPECT_LE(std::abs(scattered.y), 150.0f);
  EXPECT_EQ(scattered.x, std::floor(scattered.x));  // whole-number points
  EXPECT_EQ(scattered.z, 0.0f);
  // Coin 0 takes the flight's first two draws, the vertical offset first, whichever compiler
  // built it.
  const engine::Random::State after = engine::Random::state();
  engine::Random::SetState(drawn);
  const float y = float(engine::Random::Range(-150, 150));
  const float x = float(engine::Random::Range(-150, 150));
  engine::Random::SetState(after);
  EXPECT_EQ(scattered, engine::Vector3(x, y, 0));

  for (frame = 37; frame <= 200 && lastAt < 0; ++frame)
    Frames(1);
  // Coin 0 lands at 0.05 + 0.5 + 0.2 + 1 = 1.75 s, the last (index 2) at 1.85 s.
  EXPECT_NEAR(firstAt, 105, 1);
  EXPECT_NEAR(lastAt, 111, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "last"}));
  EXPECT_FALSE(AnyCoinShown());
  for (const engine::GameObject* coin : coins) {
    const engine::Vector3 landed = coin->transform().position();
    EXPECT_NEAR(landed.x, 900, 1e-2);
    EXPECT_NEAR(landed.y, 1800, 1e-2);
  }
}

TEST_F(MovingCoinAnimatorTest, ANewFlightStartsFromTheResetCoinsAndTheOldCallbacksNeverRun) {
  animator->Move([&] { events.push_back("old first"); }, [&] { events.push_back("old last"); });
  // One second is before the first landing at 1.75 s, so no old callback has run when the second
  // Move interrupts.
  Seconds(1.0);
  // Disturbs the scale by hand, so the check after Move shows that scale is reset along with
  // position.
  coins[1]->transform().SetLocalScale({0.5f, 0.5f, 0.5f});
  animator->Move([&] { events.push_back("first"); }, [&] { events.push_back("last"); });
  for (const engine::GameObject* coin : coins) {
    EXPECT_EQ(coin->transform().localPosition(), engine::Vector3(0, 0, 0));
    EXPECT_EQ(coin->transform().localScale(), engine::Vector3(1, 1, 1));
  }
  // Long enough for the abandoned flight's landings to have come due as well as the new ones.
  Seconds(3);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "last"}));
}

// The position is copied onto the wired target object; the animator doesn't switch to the
// transform passed in.
TEST_F(MovingCoinAnimatorTest, SetTargetPositionMovesTheTargetTransform) {
  engine::GameObject& elsewhere = engine::GameObject::Create("Elsewhere");
  elsewhere.transform().SetPosition({10, 20, 0});
  animator->SetTargetPosition(elsewhere.transform());
  EXPECT_EQ(target.transform().position(), engine::Vector3(10, 20, 0));
}

TEST_F(MovingCoinAnimatorTest, WithoutCoinsTheCallbacksRunAtOnceSoNothingWaitsForever) {
  animator->_coins.clear();
  engine::LogCapture logs;
  animator->Move([&] { events.push_back("first"); }, [&] { events.push_back("last"); });
  // Checked with no frame in between: both callbacks run inside Move, first before last.
  EXPECT_EQ(events, (std::vector<std::string>{"first", "last"}));
  EXPECT_TRUE(logs.Contains("MovingCoinAnimator: no coins or no target"));
}

TEST_F(MovingCoinAnimatorTest, OneCoinIsBothTheFirstAndTheLast) {
  // Index 0 is now also the last index, so its landing at 1.75 s must trigger both callbacks, in
  // order.
  animator->_coins.resize(1);
  animator->Move([&] { events.push_back("first"); }, [&] { events.push_back("last"); });
  Seconds(2);
  EXPECT_EQ(events, (std::vector<std::string>{"first", "last"}));
}

}  // namespace
}  // namespace game
