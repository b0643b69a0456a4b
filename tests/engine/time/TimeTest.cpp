/*
 * Checks how Time answers with no state installed, with a hand-filled TimeState and with a
 * ManualClock behind it. Time reads through a single installed pointer, so every test here
 * installs its own state and puts the previous one back. The fixture does this in its constructor
 * and destructor; the test without a state does it by hand.
 */
#include "engine/time/Time.h"

#include <gtest/gtest.h>

#include "engine/log/LogCapture.h"
#include "engine/time/Clock.h"

namespace engine {
namespace {

class TimeInstalled : public ::testing::Test {
 protected:
  TimeInstalled() { _previous = Time::Install(&state); }
  // Time holds a pointer to the state member, so the pointer must be replaced before that member
  // goes away.
  ~TimeInstalled() override { Time::Install(_previous); }
  TimeState state;

 private:
  TimeState* _previous = nullptr;
};

TEST(TimeWithoutState, ReadsDefaults) {
  TimeState* previous = Time::Install(nullptr);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(Time::time(), 0.0f);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
  EXPECT_EQ(Time::frameCount(), 0);
  EXPECT_GT(Time::UtcNowMilliseconds(), 1600000000000);
  // 3 would show up in the next read if it had been kept anywhere; the default 1 comes back
  // instead.
  Time::SetTimeScale(3);  // nowhere to store it: ignored
  EXPECT_EQ(Time::timeScale(), 1.0f);
  Time::Install(previous);
}

TEST_F(TimeInstalled, InstallReturnsPrevious) {
  TimeState other;
  EXPECT_EQ(Time::Install(&other), &state);
  EXPECT_EQ(Time::state(), &other);
  EXPECT_EQ(Time::Install(&state), &other);
}

TEST_F(TimeInstalled, ReadsTheState) {
  // The values differ from field to field, so a getter that reads the wrong one fails. They are
  // all exact in binary, which lets the float getters be compared with plain equality.
  state.time = 3.5;
  state.unscaledTime = 4.5;
  state.deltaTime = 0.25;
  state.unscaledDeltaTime = 0.5;
  state.frameCount = 7;
  EXPECT_EQ(Time::time(), 3.5f);
  EXPECT_EQ(Time::timeAsDouble(), 3.5);
  EXPECT_EQ(Time::unscaledTime(), 4.5f);
  EXPECT_EQ(Time::deltaTime(), 0.25f);
  EXPECT_EQ(Time::unscaledDeltaTime(), 0.5f);
  EXPECT_EQ(Time::frameCount(), 7);
  EXPECT_EQ(Time::realtimeSinceStartup(), 4.5f);  // no clock: the frame's real time
}

TEST_F(TimeInstalled, InsideFixedStepDeltaAndTimeAreTheFixedOnes) {
  state.time = 1.0;
  state.deltaTime = 0.016;
  state.fixedTime = 0.98;
  state.fixedDeltaTime = 0.02;
  // The flag alone switches both getters: the frame values 0.016 and 1.0 stay in the state and
  // come back once it is cleared.
  state.inFixedTimeStep = true;
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.02f);
  EXPECT_FLOAT_EQ(Time::time(), 0.98f);
  EXPECT_TRUE(Time::inFixedTimeStep());
  state.inFixedTimeStep = false;
  EXPECT_FLOAT_EQ(Time::deltaTime(), 0.016f);
  EXPECT_FLOAT_EQ(Time::time(), 1.0f);
}

TEST_F(TimeInstalled, RefusesNegativeScaleAndNonPositiveStep) {
  LogCapture log;
  Time::SetTimeScale(0.5f);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  // A refused value leaves the last accepted one, 0.5, in place rather than falling back to the
  // default 1.
  Time::SetTimeScale(-1);
  EXPECT_EQ(Time::timeScale(), 0.5f);
  Time::SetFixedDeltaTime(0.01f);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
  Time::SetFixedDeltaTime(0);
  EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.01f);
  EXPECT_EQ(log.Texts(LogType::Error),
            (std::vector<std::string>{"Time: timeScale cannot be negative",
                                      "Time: fixedDeltaTime must be positive"}));
}

TEST_F(TimeInstalled, ClockGivesRealtimeAndUtc) {
  ManualClock clock(0.5, 2000);
  state.clock = &clock;
  clock.BeginFrame();
  clock.BeginFrame();
  clock.Advance(0.25);
  clock.BeginFrame();
  // The frames and the extra 0.25 s come to 1.25 s; UTC is the 2000 ms given to the clock plus
  // those 1250 ms.
  EXPECT_EQ(Time::realtimeSinceStartupAsDouble(), 1.25);
  EXPECT_EQ(Time::UtcNowMilliseconds(), 3250);
}

}  // namespace
}  // namespace engine
