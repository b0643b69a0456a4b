/*
 * Tests the two clocks: the manual one, whose time is worked out from frames, step and manual
 * advances, and the real one, of which only order and plausible size can be checked.
 */
#include "engine/time/Clock.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ManualClock, FramesAreComputedNotSummed) {
  ManualClock clock(1.0 / 60.0);
  EXPECT_EQ(clock.BeginFrame(), 0.0);  // the first frame starts at 0
  double now = 0;
  for (int i = 0; i < 120; ++i)
    now = clock.BeginFrame();
  // Exact equality is meant: 120 steps of 1/60 computed at once give 2.0, while adding them up
  // could drift.
  EXPECT_EQ(now, 2.0);
  EXPECT_EQ(clock.Now(), 2.0);
  EXPECT_EQ(clock.frames(), 120);
}

TEST(ManualClock, StepChangeKeepsReachedTime) {
  ManualClock clock(0.5);
  clock.BeginFrame();
  clock.BeginFrame();
  clock.BeginFrame();  // 1.0
  clock.SetStep(0.25);
  // Three frames reach 1.0, and the new step counts from there.
  EXPECT_EQ(clock.Now(), 1.0);
  EXPECT_EQ(clock.BeginFrame(), 1.25);
  EXPECT_EQ(clock.BeginFrame(), 1.5);
}

TEST(ManualClock, AdvanceMovesRealTimeWithoutAFrame) {
  ManualClock clock(0.1);
  clock.BeginFrame();
  clock.Advance(5.0);
  // The count is the index of the current frame, so it is still 0 after one BeginFrame.
  EXPECT_EQ(clock.frames(), 0);
  EXPECT_DOUBLE_EQ(clock.BeginFrame(), 5.1);
  clock.SetStep(1.0);
  EXPECT_DOUBLE_EQ(clock.BeginFrame(), 6.1);
}

TEST(ManualClock, UtcFollowsFrames) {
  ManualClock clock(0.25, 1000);
  clock.BeginFrame();
  EXPECT_EQ(clock.UtcNowMilliseconds(), 1000);
  clock.BeginFrame();
  clock.BeginFrame();
  // Two steps of 0.25 s add 500 ms to the starting 1000.
  EXPECT_EQ(clock.UtcNowMilliseconds(), 1500);
  ManualClock standard;
  standard.BeginFrame();
  EXPECT_EQ(standard.UtcNowMilliseconds(), 1767225600000);  // 2026-01-01T00:00:00Z
}

TEST(RealClock, IsMonotonic) {
  RealClock clock;
  const double first = clock.BeginFrame();
  const double second = clock.BeginFrame();
  EXPECT_GE(first, 0.0);
  EXPECT_GE(second, first);
  EXPECT_GE(clock.Now(), second);
  EXPECT_GT(clock.UtcNowMilliseconds(), 1600000000000);
}

}  // namespace
}  // namespace engine
