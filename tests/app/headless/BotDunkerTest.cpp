#include <gtest/gtest.h>

#include <optional>

#include "app/headless/BotDunker.h"
#include "app/headless/BotGesture.h"
#include "app/headless/BotPlanner.h"
#include "app/headless/BotRandom.h"
#include "tests/support/EngineFixture.h"

namespace app {
namespace {

constexpr float PinSpeed = 12.0f / 5.0f;  // the pin's sweep: 0 to 12 in 5 s

struct Sweep {
  std::optional<float> tappedAt;  // the pin value in the frame of the tap
  int taps = 0;
};

// A dunker on its own planner and gesture, started at `now`.
struct Dunker {
  Dunker(uint32_t seed, float skill, double now) : random(seed), planner(random, skill) {
    dunker.Start({400, 300}, now);
  }

  BotRandom random;
  BotPlanner planner;
  BotGesture gesture;
  BotDunker dunker{planner, gesture};
};

// One sweep of the pin from 0 to 12 against the dunker, frame by frame; the tap stops the pin
// at the value the bot saw in that frame.
Sweep RunSweep(BotDunker& dunker, float zoneMin, float zoneMax, double& now) {
  Sweep sweep;
  for (float pin = 0; pin <= 12.0f; pin += PinSpeed * float(sc::test::FrameSeconds)) {
    if (dunker.Act(TimingView{pin, zoneMin, zoneMax, true}, now)) {
      ++sweep.taps;
      sweep.tappedAt = sweep.tappedAt.value_or(pin);
    }
    now += sc::test::FrameSeconds;
  }
  dunker.Act(TimingView{12, zoneMin, zoneMax, false}, now);
  return sweep;
}

TEST(BotDunkerTest, SkilledTapsOnceInsideEvenTheNarrowestZone) {
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    double now = 3;
    Dunker rig(seed, 1, now);
    BotDunker& dunker = rig.dunker;
    const Sweep sweep = RunSweep(dunker, 6.75f, 7.45f, now);
    ASSERT_EQ(sweep.taps, 1) << "seed " << seed;
    ASSERT_TRUE(sweep.tappedAt);
    EXPECT_GT(*sweep.tappedAt, 6.75f) << "seed " << seed;
    EXPECT_LT(*sweep.tappedAt, 7.45f) << "seed " << seed;
    EXPECT_TRUE(dunker.tapped());
    EXPECT_FALSE(rig.gesture.empty()) << "the tap is left to the gesture";
  }
}

TEST(BotDunkerTest, CarelessMissesEarlyAndLateButSometimesHits) {
  int early = 0, late = 0, hits = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    double now = 3;
    Dunker rig(seed, 0.2f, now);
    BotDunker& dunker = rig.dunker;
    const Sweep sweep = RunSweep(dunker, 6.75f, 8.45f, now);
    ASSERT_LE(sweep.taps, 1);
    if (!sweep.tappedAt || *sweep.tappedAt >= 8.45f)
      ++late;
    else if (*sweep.tappedAt <= 6.75f)
      ++early;
    else
      ++hits;
  }
  EXPECT_GT(early, 10);
  EXPECT_GT(late, 10);
  EXPECT_GT(hits, 10);
}

TEST(BotDunkerTest, WithoutPopupItTapsOnceTheRunIsOver) {
  double now = 3;
  Dunker rig(1, 1, now);
  BotDunker& dunker = rig.dunker;
  int taps = 0;
  double tappedAfter = 0;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    if (dunker.Act(std::nullopt, now)) {
      ++taps;
      tappedAfter = now - 3;
    }
    now += sc::test::FrameSeconds;
  }
  EXPECT_EQ(taps, 1);
  EXPECT_NEAR(tappedAfter, BotDunker::TapWithoutPopupAfter, 2 * sc::test::FrameSeconds);
}

TEST(BotDunkerTest, APinThatStoppedIsNotTappedNorIsAClosedPopup) {
  double now = 3;
  Dunker rig(1, 1, now);
  BotDunker& dunker = rig.dunker;
  // The pin runs a little, then stops short of the zone (as at the end of its sweep).
  for (float pin = 0; pin < 3; pin += 0.04f, now += sc::test::FrameSeconds)
    ASSERT_FALSE(dunker.Act(TimingView{pin, 6.75f, 7.45f, true}, now));
  EXPECT_FALSE(dunker.Act(TimingView{3, 6.75f, 7.45f, false}, now));
  EXPECT_FALSE(dunker.active());
  for (int frame = 0; frame < 60 * 10; ++frame, now += sc::test::FrameSeconds)
    ASSERT_FALSE(dunker.Act(std::nullopt, now));
  EXPECT_TRUE(rig.gesture.empty());
}

TEST(BotDunkerTest, NotStartedOrStoppedDoesNothing) {
  BotRandom random(1);
  BotPlanner planner(random, 1);
  BotGesture gesture;
  BotDunker dunker(planner, gesture);
  EXPECT_FALSE(dunker.Act(TimingView{7.1f, 6.75f, 7.45f, true}, 1));
  dunker.Start({400, 300}, 1);
  dunker.Stop();
  EXPECT_FALSE(dunker.Act(TimingView{7.1f, 6.75f, 7.45f, true}, 30));
  EXPECT_TRUE(gesture.empty());
}

}  // namespace
}  // namespace app
