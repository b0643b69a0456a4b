#include <gtest/gtest.h>

#include <optional>

#include "app/headless/BotEater.h"
#include "app/headless/BotFinger.h"
#include "app/headless/BotPlanner.h"
#include "app/headless/BotRandom.h"
#include "engine/input/PointerInput.h"
#include "tests/support/EngineFixture.h"

namespace app {
namespace {

// The eater's play against a scripted stomach bar; the finger is the engine's own pointer.
class BotEaterTest : public sc::test::EngineTest {
 protected:
  explicit BotEaterTest(float skill = 1)
      : planner(random, skill),
        finger(engine::PointerInput::For(engine())),
        eater(planner, finger) {}

  // Runs frames with the given view until the finger reaches `down` or `seconds` pass; returns
  // the seconds it took, or nullopt.
  std::optional<double> RunUntilFinger(bool down, const EaterView& view, double seconds = 5) {
    const double start = now;
    while (now - start < seconds) {
      eater.Act(view, now);
      Frames(1);
      now += sc::test::FrameSeconds;
      if (finger.isDown() == down)
        return now - start;
    }
    return std::nullopt;
  }

  // Declared before the planner, and the planner before the eater, because members are built in
  // this order and each one is handed to the next.
  BotRandom random{4};
  BotPlanner planner;
  BotFinger finger;
  BotEater eater;
  double now = 10;
};

TEST_F(BotEaterTest, HoldsThenLiftsAtTheReleaseMarkAndHoldsAgainAtTheResumeMark) {
  eater.Start({0, 0, false, false}, {400, 300}, now);
  ASSERT_TRUE(eater.active());
  const auto pressed = RunUntilFinger(true, {0, 0, false, false});
  ASSERT_TRUE(pressed);
  EXPECT_GE(*pressed, 0.15) << "a reaction delay before the first press";
  EXPECT_EQ(finger.position(), engine::Vector2(400, 300));
  const EatingMarks marks = eater.marks();
  ASSERT_LE(marks.release, 0.6f) << "a skilled eater leaves room for the bite in hand";
  ASSERT_LT(marks.resume, marks.release);
  // Below the release mark it keeps holding.
  EXPECT_FALSE(RunUntilFinger(false, {marks.release - 0.01f, 2, true, false}, 2));
  const auto lifted = RunUntilFinger(false, {marks.release, 3, true, false});
  ASSERT_TRUE(lifted);
  EXPECT_LT(*lifted, 0.4) << "a skilled finger lifts quickly";
  // The marks are read afresh after the lift, so the resume check uses the values in force for
  // this pause and not those of the first hold.
  const EatingMarks next = eater.marks();
  EXPECT_FALSE(RunUntilFinger(true, {next.resume + 0.01f, 3, true, false}, 2));
  ASSERT_TRUE(RunUntilFinger(true, {next.resume, 3, true, false}));
  EXPECT_EQ(eater.holds(), 2);
  EXPECT_EQ(eater.releases(), 1);
}

TEST_F(BotEaterTest, APressTheGameDidNotTakeIsMadeAgain) {
  eater.Start({0, 0, false, false}, {400, 300}, now);
  ASSERT_TRUE(RunUntilFinger(true, {0, 0, false, false}));
  // Nothing happens: no bite, nothing in hand, no drink.
  const auto lifted = RunUntilFinger(false, {0, 0, false, false});
  ASSERT_TRUE(lifted);
  EXPECT_NEAR(*lifted, BotEater::UntakenPressSeconds, 0.05);
  // The limit of 0.1 s is about six frames, shorter than the 0.15 s reaction of a first press, so
  // a repeated press may not wait for a new reaction delay.
  ASSERT_TRUE(RunUntilFinger(true, {0, 0, false, false}, 0.1)) << "pressed again the next frame";
  // Bites coming in keep the finger down.
  for (int bite = 1; bite <= 4; ++bite)
    EXPECT_FALSE(RunUntilFinger(false, {0.05f, bite, false, false}, 2.0)) << bite;
}

TEST_F(BotEaterTest, TheEndOfTheContestLiftsTheFingerAndStopsThePlay) {
  // The contest ends in two ways: a view whose last flag is set, or no view at all. The second
  // pass also shows that Start works again after an end.
  for (bool gone : {false, true}) {
    eater.Start({0, 0, false, false}, {400, 300}, now);
    ASSERT_TRUE(RunUntilFinger(true, {0, 0, false, false}));
    std::optional<EaterView> view;
    if (!gone)
      view = EaterView{0.3f, 2, true, true};
    eater.Act(view, now);
    Frames(1);
    EXPECT_FALSE(finger.isDown()) << gone;
    EXPECT_FALSE(eater.active()) << gone;
    eater.Act(EaterView{0, 0, false, false}, now);
    EXPECT_FALSE(finger.isDown()) << "no play after the end";
  }
}

class CarelessEaterTest : public BotEaterTest {
 protected:
  CarelessEaterTest() : BotEaterTest(0) {}
};

TEST_F(CarelessEaterTest, ReactsSlowly) {
  eater.Start({0, 0, false, false}, {400, 300}, now);
  ASSERT_TRUE(RunUntilFinger(true, {0, 0, false, false}));
  const float release = eater.marks().release;
  const auto lifted = RunUntilFinger(false, {release, 3, true, false});
  ASSERT_TRUE(lifted);
  EXPECT_GE(*lifted, 0.35);
}

}  // namespace
}  // namespace app
