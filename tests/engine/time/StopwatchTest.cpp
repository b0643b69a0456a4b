/*
 * Checks that a Stopwatch counts time only while it runs and that stopping banks what was counted.
 * The fixture installs a TimeState whose clock is a ManualClock stepping 0.5 s per BeginFrame, so
 * each test decides exactly how much real time passes. The installation has to happen before a
 * watch is started.
 */
#include "engine/time/Stopwatch.h"

#include <gtest/gtest.h>

#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// The stopwatch reads real time through Time, which reads the installed clock.
class StopwatchTest : public ::testing::Test {
 protected:
  StopwatchTest() {
    _state.clock = &_clock;
    _previous = Time::Install(&_state);
  }
  // The installed state is a member of this fixture, so it must be swapped out before the members
  // are destroyed.
  ~StopwatchTest() override { Time::Install(_previous); }
  void Advance(int frames) {
    for (int i = 0; i < frames; ++i)
      _clock.BeginFrame();
  }

 private:
  ManualClock _clock{0.5};
  TimeState _state;
  TimeState* _previous = nullptr;
};

TEST_F(StopwatchTest, CountsOnlyWhileRunningAndKeepsWhatStopBanked) {
  Stopwatch watch;
  Advance(2);
  EXPECT_EQ(watch.ElapsedSeconds(), 0) << "not started";
  watch.Start();
  Advance(4);
  EXPECT_DOUBLE_EQ(watch.ElapsedSeconds(), 2.0);
  watch.Stop();
  Advance(10);
  EXPECT_DOUBLE_EQ(watch.ElapsedSeconds(), 2.0) << "stopped time is not counted";
  watch.Start();
  watch.Start();  // a second start keeps the first start time
  // The 2.0 s banked by Stop plus 2 frames of 0.5 s give 3.0.
  Advance(2);
  EXPECT_DOUBLE_EQ(watch.ElapsedSeconds(), 3.0);
  EXPECT_EQ(watch.ElapsedMilliseconds(), 3000);
}

TEST_F(StopwatchTest, ResetZeroesAndStopsRestartStartsFromZero) {
  Stopwatch watch;
  watch.Start();
  Advance(4);
  watch.Reset();
  EXPECT_FALSE(watch.IsRunning());
  EXPECT_EQ(watch.ElapsedSeconds(), 0);
  Advance(2);
  EXPECT_EQ(watch.ElapsedSeconds(), 0);
  watch.Restart();
  Advance(2);
  EXPECT_TRUE(watch.IsRunning());
  EXPECT_DOUBLE_EQ(watch.ElapsedSeconds(), 1.0);
}

}  // namespace
}  // namespace engine
