// One lifter on the manual clock: body factors, the bar limits, the per-frame strength and
// height, taps and the rival's routine, low-strength drops, and the lift report.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/DOTween.h"
#include "game/minigames/lifting/WeightLiftOpponentController.h"
#include "game/minigames/lifting/WeightLiftPlayerController.h"
#include "tests/game/flow/TouchScreen.h"
#include "tests/game/minigames/WeightLiftTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Vector3;
using game::WeightLiftCharacterControllerBase;
using game::WeightLiftOpponentController;
using game::WeightLiftPlayerController;

// Steps single lifters in frames of 1/60 s and compares strength, bar height and reports with
// values worked out by hand. MakeLifter builds the bar, the lifter and its stars and records both
// reports; StartedPlayer goes on to the first tap, without which a player's lift stands still. A
// rival instead needs SetPlayerTapped before StartLifting. Many tests overwrite the strength
// before each frame, so that a single term of the calculation decides the result.
constexpr float kDt = 1.0f / 60;
// The height at which bars are created. A lift takes its lower limit from the bar when it starts,
// so this is also the lowest a bar may sink.
constexpr float kBarY = 0.2f;

class WeightLiftCharacterTest : public EngineTest {
 protected:
  template <class T>
  T& MakeLifter(int barTotal, float armFactor = 0, float legFactor = 0, float fatFit = 0) {
    bar = &MakeBar(barTotal, {0, kBarY, 0});
    engine::GameObject& object = engine::GameObject::Create("Lifter");
    T& lifter = object.AddComponent<T>();
    lifter.SetBarbell(bar);
    engine::GameObject& stars = engine::GameObject::Create("Stars", object.transform());
    stars.SetActive(false);
    lifter.SetStarParticle(&stars.AddComponent<engine::ParticleSystem>());
    lifter.AdjustFactors(armFactor, legFactor, fatFit);
    lifts = lifter.OnLiftSuccessful.Add([this](bool isPlayer) { lifted.push_back(isPlayer); });
    falls = lifter.OnFall.Add([this](bool isPlayer) { fell.push_back(isPlayer); });
    Frames(1);  // the bar's plates settle into place on their own tweens
    return lifter;
  }
  // The player's lift starts with its first tap.
  WeightLiftPlayerController& StartedPlayer(int barTotal, float fatFit = 0) {
    auto& player = MakeLifter<WeightLiftPlayerController>(barTotal, 0, 0, fatFit);
    player.StartLifting();
    Tap();
    return player;
  }
  void Tap() { touch.Tap({540, 960}); }
  float BarY() const { return bar->transform().position().y; }

  TouchScreen touch{engine()};
  game::BarbellController* bar = nullptr;
  std::vector<bool> lifted;
  std::vector<bool> fell;
  engine::Subscription lifts;
  engine::Subscription falls;
};

// The top lies 1.825 + _factorDistanceChange / 10 above the bar's height when lifting starts.
TEST_F(WeightLiftCharacterTest, LimbFactorsLengthenTheLift) {
  // The expected changes fit base + 2 x arm (1 x arm when negative) + 3 x leg. For arm -0.5 and
  // leg 0.5 that is -0.5 + 1.5 = 1, and the top becomes 1.825 + 0.1 = 1.925.
  const struct {
    float base, arm, leg, change, top;
  } cases[] = {
      {0, -0.5f, 0.5f, 1, 1.925f}, {0, 0.5f, 0.5f, 2.5f, 2.075f}, {0, 0, 0, 0, 1.825f},
      {0, -1, -1, -4, 1.425f},     {0.5f, 1, 0, 2.5f, 2.075f},    {0, 0.25f, -0.25f, -0.25f, 1.8f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "arm " << c.arm << " leg " << c.leg);
    auto& lifter = engine::GameObject::Create("L").AddComponent<WeightLiftPlayerController>();
    game::BarbellController& barbell = MakeBar(0, {0, kBarY, 0});
    lifter.SetBarbell(&barbell);
    // Set before AdjustFactors, which adds to this base: 0.5 with arm 1 gives 2.5.
    lifter.SetFactorDistanceChange(c.base);
    lifter.AdjustFactors(c.arm, c.leg, 0.4f);
    EXPECT_NEAR(lifter.FactorDistanceChange(), c.change, 1e-5);
    EXPECT_NEAR(lifter.FatFitFactor(), 1.2f, 1e-5);
    lifter.StartLifting();
    EXPECT_NEAR(lifter.BarbellMinY(), kBarY, 1e-5);
    EXPECT_NEAR(lifter.BarbellMaxY() - lifter.BarbellMinY(), c.top, 1e-5);
  }
}

TEST_F(WeightLiftCharacterTest, NothingMovesBeforeTheFirstTap) {
  auto& player = MakeLifter<WeightLiftPlayerController>(200);
  player.StartLifting();
  // Well beyond the 2 s of low strength that drop a bar, so a low-strength clock running before
  // the tap would be noticed.
  Seconds(5);
  EXPECT_FALSE(player.LiftStarted());
  EXPECT_FLOAT_EQ(player.CurrentStrength(), 0);
  EXPECT_FLOAT_EQ(player.LowStrengthDuration(), 0);
  EXPECT_NEAR(BarY(), kBarY, 1e-6);
  EXPECT_TRUE(fell.empty());
}

// Every second costs 1 + total / 200 strength, within -1.25 and 2.
TEST_F(WeightLiftCharacterTest, TheBarDrainsStrength) {
  for (int total : {0, 100, 200}) {
    SCOPED_TRACE(total);
    auto& player = StartedPlayer(total);
    player.SetCurrentStrength(1.9f);
    // Half a second costs 0.5, 0.75 or 1 for the three totals, leaving 1.4, 1.15 or 0.9.
    Frames(30);
    EXPECT_NEAR(player.CurrentStrength(), 1.9f - 0.5f * (1 + total / 200.0f), 1e-3);
    player.SetCurrentStrength(-1.2f);
    // Even the empty bar would take -1.2 to about -1.37 in ten frames, so each total reaches the
    // floor.
    Frames(10);
    EXPECT_FLOAT_EQ(player.CurrentStrength(), -1.25f);
    player.SetCurrentStrength(5);
    // Exactly 2 after this frame means the cap is applied after the drain; the other way round, a
    // frame's drain would already be missing.
    Frames(1);
    EXPECT_FLOAT_EQ(player.CurrentStrength(), 2);
    Frames(1);
    EXPECT_NEAR(player.CurrentStrength(), 2 - kDt * (1 + total / 200.0f), 1e-4);
    engine::Object::DestroyImmediate(&player.gameObject());
    engine::Object::DestroyImmediate(&bar->gameObject());
  }
}

// y grows by dt x (strength + 3 x fat/fit / 5): a body of fat/fit 1 rises 0.6 per second on no
// strength, one of -1 sinks as fast down to where it started.
TEST_F(WeightLiftCharacterTest, FitnessPushesTheBar) {
  auto& fit = StartedPlayer(0, 1);
  EXPECT_FLOAT_EQ(fit.FatFitFactor(), 3);
  for (int i = 0; i < 60; ++i) {
    // With strength reset to 0 every frame, only fitness moves the bar. The bar has to move before
    // the drain is taken off, otherwise the rise would fall short by about 0.017, far more than
    // the tolerance.
    fit.SetCurrentStrength(0);
    Frames(1);
  }
  EXPECT_NEAR(BarY() - kBarY, 0.6f, 1e-3);

  engine::Object::DestroyImmediate(&fit.gameObject());
  engine::Object::DestroyImmediate(&bar->gameObject());
  auto& fat = StartedPlayer(0, -1);
  // Raised by 1 after the start, so the lower limit stays at kBarY while there is room to sink.
  // One second at 0.6 leaves it 0.4 above.
  bar->transform().SetPosition({0, kBarY + 1, 0});
  for (int i = 0; i < 60; ++i) {
    fat.SetCurrentStrength(0);
    Frames(1);
  }
  EXPECT_NEAR(BarY() - kBarY, 0.4f, 1e-3);
  // Fifty more frames would sink it by 0.5 with only 0.4 left, so the limit has to stop it. All
  // 110 frames together stay below the 2 s that would drop the bar.
  for (int i = 0; i < 50; ++i) {
    fat.SetCurrentStrength(0);
    Frames(1);
  }
  EXPECT_NEAR(BarY(), kBarY, 1e-5) << "never below where the lift started";
}

// Power per tap: f + 20 for a fit body (f = 3 x fat/fit > 0), else 25; strength += power x 0.025.
TEST_F(WeightLiftCharacterTest, TapPowerFollowsFitness) {
  // For fat/fit 1, f is 3 and a tap gives 23 x 0.025 = 0.575; for 0.2, f is 0.6 and it gives
  // 0.515. At zero or below the flat 25 gives 0.625, so a fit body gains less per tap.
  const struct {
    float fatFit, perTap;
  } cases[] = {{0, 0.625f}, {-0.6f, 0.625f}, {1, 0.575f}, {0.2f, 0.515f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fatFit);
    auto& player = MakeLifter<WeightLiftPlayerController>(0, 0, 0, c.fatFit);
    player.StartLifting();
    int firstTaps = 0;
    engine::Subscription first = player.OnFirstTap.Add([&] { ++firstTaps; });
    Tap();
    EXPECT_EQ(firstTaps, 1);
    EXPECT_TRUE(player.LiftStarted());
    EXPECT_NEAR(player.CurrentStrength(), c.perTap, 1e-5);
    Seconds(0.5);
    // Read after the wait, because the strength has drained meanwhile. The wait itself exceeds the
    // 0.3 s cooldown, so the second tap counts.
    const float before = player.CurrentStrength();
    Tap();
    EXPECT_NEAR(player.CurrentStrength() - before, c.perTap, 1e-5);
    EXPECT_EQ(firstTaps, 1) << "only the first accepted tap";
    engine::Object::DestroyImmediate(&player.gameObject());
    engine::Object::DestroyImmediate(&bar->gameObject());
  }
}

// A tap less than 0.3 s of game time after the last accepted one is ignored.
TEST_F(WeightLiftCharacterTest, TapsCountOncePerCooldown) {
  auto& player = MakeLifter<WeightLiftPlayerController>(0);
  player.StartLifting();
  std::vector<int> acceptedFrames;
  for (int frame = 0; frame < 60; ++frame) {
    const float before = player.CurrentStrength();
    Tap();
    // A tap acts at once, so a changed strength marks it as accepted. The cooldown of 0.3 s is 18
    // frames, hence 0, 18, 36 and 54.
    if (player.CurrentStrength() != before)
      acceptedFrames.push_back(frame);
    player.SetCurrentStrength(0);
    Frames(1);
  }
  EXPECT_EQ(acceptedFrames, (std::vector<int>{0, 18, 36, 54}));
}

TEST_F(WeightLiftCharacterTest, TapsAreHeardOnlyWhileLifting) {
  auto& player = MakeLifter<WeightLiftPlayerController>(0);
  Tap();
  EXPECT_FALSE(player.LiftStarted()) << "before StartLifting";
  player.StartLifting();
  EXPECT_TRUE(player.ListensToTaps());
  Tap();
  EXPECT_TRUE(player.LiftStarted());
  player.StopLifting();
  EXPECT_FALSE(player.ListensToTaps());
  EXPECT_FALSE(player.LiftStarted());
  // Outlasts the tap cooldown, so the next tap can only be ignored because lifting has stopped.
  Seconds(1);
  const float strength = player.CurrentStrength();
  Tap();
  EXPECT_EQ(player.CurrentStrength(), strength);
}

// 2 s in total below 0.1 drops the bar; time above it counts back down at the same rate.
TEST_F(WeightLiftCharacterTest, LowStrengthForTwoSecondsDropsTheBar) {
  auto& player = StartedPlayer(200);
  const float z = bar->transform().position().z;
  // Strength 0.625 drains at 2/s: low from about 0.27 s on.
  Seconds(0.27 + 1.5);
  EXPECT_FALSE(player.Failed());
  EXPECT_NEAR(player.LowStrengthDuration(), 1.5f, 0.04f);
  for (int i = 0; i < 60; ++i) {  // 1 s of strength: the low time counts back to about 0.5
    // One frame's drain of 2/60 leaves about 0.117, still above 0.1, so each of these frames
    // counts the low time down.
    player.SetCurrentStrength(0.15f);
    Frames(1);
  }
  EXPECT_NEAR(player.LowStrengthDuration(), 0.5f, 0.04f);
  player.SetCurrentStrength(0);
  Seconds(1.4);
  EXPECT_FALSE(player.Failed()) << "1.9 s low in total";
  Seconds(0.2);
  ASSERT_TRUE(player.Failed());
  // Failing lowers the floor from -1.25 to -2.5, which lets the strength go on falling past the
  // old limit.
  EXPECT_FLOAT_EQ(player.StrengthMin(), -2.5f);
  EXPECT_LT(player.CurrentStrength(), -1.25f);
  EXPECT_TRUE(fell.empty()) << "reported when the fall ends";
  // Taps are still heard while the bar falls; listening ends together with the fall, when it is
  // reported.
  EXPECT_TRUE(player.ListensToTaps());

  Seconds(1.1);
  EXPECT_NEAR(bar->transform().position().z, z + 2, 1e-3);
  EXPECT_EQ(fell, std::vector<bool>{true});
  EXPECT_FALSE(player.ListensToTaps());
  EXPECT_FALSE(player.LiftStarted());
  EXPECT_TRUE(
      player.GetComponentInChildren<engine::ParticleSystem>(true)->gameObject().activeSelf());
  Seconds(3);
  EXPECT_FLOAT_EQ(player.CurrentStrength(), -2.5f);
  EXPECT_NEAR(BarY(), kBarY, 1e-5);
  EXPECT_EQ(fell.size(), 1u);
  EXPECT_TRUE(lifted.empty());
}

TEST_F(WeightLiftCharacterTest, LowStrengthShakesTheBarOncePerSecond) {
  auto& player = StartedPlayer(0);
  player.SetCurrentStrength(0);
  std::vector<int> shakeStarts;
  bool wasShaking = false;
  // 110 frames are about 1.83 s, long enough for a second shake but short of the drop.
  for (int frame = 0; frame < 110; ++frame) {
    player.SetCurrentStrength(0);
    Frames(1);
    const bool shaking = engine::DOTween::IsTweening(&bar->transform());
    // Only the change from still to shaking is recorded, so a shake lasting several frames counts
    // once.
    if (shaking && !wasShaking)
      shakeStarts.push_back(frame);
    wasShaking = shaking;
  }
  ASSERT_EQ(shakeStarts.size(), 2u);
  EXPECT_EQ(shakeStarts[0], 0);
  EXPECT_NEAR(shakeStarts[1], 61, 1);
  EXPECT_FALSE(player.Failed()) << "the drop waits for 2 s";
}

TEST_F(WeightLiftCharacterTest, ReachingTheTopReportsOneSecondLater) {
  auto& player = StartedPlayer(0);
  int frames = 0;
  // At strength 2 the bar rises 2/60 a frame, so 1.825 takes 54.75, rounded up to 55 frames. The
  // limit of 300 ends the loop if the top is never reached.
  while (!player.Won() && frames < 300) {
    player.SetCurrentStrength(2);
    Frames(1);
    ++frames;
  }
  ASSERT_TRUE(player.Won());
  EXPECT_NEAR(frames, int(std::ceil(1.825 / (2 * kDt))), 1);
  EXPECT_NEAR(BarY(), player.BarbellMaxY(), 1e-5);
  EXPECT_TRUE(lifted.empty());
  // Checks at 0.95 s and 1.05 s enclose the one-second delay of the report.
  Seconds(0.95);
  EXPECT_TRUE(lifted.empty());
  Seconds(0.1);
  EXPECT_EQ(lifted, std::vector<bool>{true});
  player.SetCurrentStrength(-1);
  Seconds(2);
  EXPECT_NEAR(BarY(), player.BarbellMaxY(), 1e-5) << "a won lift stays at the top";
  EXPECT_EQ(lifted.size(), 1u);
}

TEST_F(WeightLiftCharacterTest, RivalWaitsForThePlayersTap) {
  auto& rival = MakeLifter<WeightLiftOpponentController>(0);
  // The refused start happens with the bar at 0.5 and the real one at 0.2, so the lower limit
  // reveals which of them took the limits.
  bar->transform().SetPosition({0, 0.5f, 0});
  rival.StartLifting();  // its own crouch finished before the player tapped
  Seconds(2);
  EXPECT_FALSE(rival.LiftStarted());
  EXPECT_FALSE(rival.IsLiftRoutineRunning());
  EXPECT_FLOAT_EQ(rival.CurrentStrength(), 0);
  rival.SetPlayerTapped(true);
  bar->transform().SetPosition({0, kBarY, 0});
  rival.StartLifting();
  EXPECT_TRUE(rival.LiftStarted());
  EXPECT_NEAR(rival.BarbellMinY(), kBarY, 1e-6) << "limits taken when it really starts";
}

// Every 0.4 s of game time: power x 0.025, power = f + 25 when fit, else 30.
TEST_F(WeightLiftCharacterTest, RivalRoutineAddsStrengthEveryCooldown) {
  const struct {
    float fatFit, step;
  } cases[] = {{0, 0.75f}, {-0.3f, 0.75f}, {1, 0.7f}, {0.5f, 0.6625f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fatFit);
    auto& rival = MakeLifter<WeightLiftOpponentController>(0, 0, 0, c.fatFit);
    rival.SetPlayerTapped(true);
    rival.StartLifting();
    rival.StartLifting();  // a second start (its own crouch) changes nothing
    std::vector<int> stepFrames;
    for (int frame = 1; frame <= 100; ++frame) {
      // Zeroing the strength lets the drain make it negative in each frame, so a positive value
      // can only come from a routine step. The steps are due every 24 frames, which is 0.4 s.
      rival.SetCurrentStrength(0);
      Frames(1);
      // The frame's drain comes first, then the routine's step.
      if (rival.CurrentStrength() > 0) {
        stepFrames.push_back(frame);
        EXPECT_NEAR(rival.CurrentStrength(), c.step - kDt, 1e-5);
      }
    }
    EXPECT_EQ(stepFrames, (std::vector<int>{24, 48, 72, 96}));
    rival.StopLifting();
    EXPECT_FALSE(rival.IsLiftRoutineRunning());
    rival.SetCurrentStrength(0.5f);
    // Half a second at 1 per second takes the 0.5 back to 0, whereas a further step would have
    // left it well above.
    Frames(30);
    EXPECT_NEAR(rival.CurrentStrength(), 0, 1e-3) << "no more steps; the loop still drains";
    EXPECT_FALSE(rival.Won());
    engine::Object::DestroyImmediate(&rival.gameObject());
    engine::Object::DestroyImmediate(&bar->gameObject());
  }
}

TEST_F(WeightLiftCharacterTest, RivalDropReportsFalse) {
  auto& rival = MakeLifter<WeightLiftOpponentController>(200);
  rival.SetPlayerTapped(true);
  rival.StartLifting();
  rival.StopLifting();  // no help from the routine: strength stays low
  // Covers the 2 s of low strength and the fall after it, since the report only comes when the
  // fall ends.
  Seconds(3.5);
  EXPECT_TRUE(rival.Failed());
  EXPECT_EQ(fell, std::vector<bool>{false});
}

}  // namespace
}  // namespace sc::test
