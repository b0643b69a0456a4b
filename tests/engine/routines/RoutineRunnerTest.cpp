/*
 * Starts small coroutines on a RoutineRunner and checks the exact frame and phase in which they
 * continue. FrameDriver supplies the frames and the manual clock, and Trace records lines such as
 * "resumed@31:update", where an empty phase means between frames. Frames last 1/60 s and frame 1
 * is at time 0, so frame n is at (n - 1)/60 s, which is how the expected numbers are derived. A
 * table covers one wait of each kind, and the tests after it cover timing, nesting, waiting on
 * other routines and stopping.
 */
#include "engine/routines/RoutineRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/routines/FrameDriver.h"
#include "tests/engine/routines/Trace.h"

namespace {

using engine::Coroutine;
using engine::Routine;
using engine::Time;
using sc::test::FrameDriver;
using sc::test::Trace;
using ::testing::ElementsAre;

// driver is declared before trace because trace is built from it; members are constructed in the
// order they are declared.
class RoutineRunnerTest : public ::testing::Test {
 protected:
  FrameDriver driver;
  Trace trace{driver};
  engine::RoutineRunner& runner() { return driver.runner(); }
};

// ---- one wait each: where does it resume? ----

using WaitRoutine = Routine (*)(Trace&);

// One row of the table: a label for failure messages, the routine to start, and where its last
// trace line must appear.
struct WaitCase {
  const char* wait;
  WaitRoutine routine;
  const char* resumed;  // "frame:phase", started in frame 1's Update
};

// Waits one frame, so a parent that yields it cannot continue before frame 2.
Routine Nested(Trace& t) {
  t("nested");
  co_yield nullptr;
  t("nested resumed");
}

// The lambdas capture nothing, which is what lets them convert to the plain function pointer in
// WaitCase. What they need comes in through the Trace parameter.
const WaitCase kWaitCases[] = {
    {"nullptr",
     [](Trace& t) -> Routine {
       co_yield nullptr;
       t("resumed");
     },
     "2:update"},
    {"NextFrame",
     [](Trace& t) -> Routine {
       co_yield engine::NextFrame{};
       t("resumed");
     },
     "2:update"},
    {"WaitForSeconds(0)",
     [](Trace& t) -> Routine {
       // A wait of zero seconds still gives up the rest of the frame.
       co_yield engine::WaitForSeconds(0);
       t("resumed");
     },
     "2:update"},
    {"WaitForSeconds(0.5)",
     [](Trace& t) -> Routine {
       // 0.5 s is 30 frames of 1/60 s, and counting from frame 1 gives frame 31. One second gives
       // 61 in the same way.
       co_yield engine::WaitForSeconds(0.5f);
       t("resumed");
     },
     "31:update"},
    {"WaitForSeconds(1)",
     [](Trace& t) -> Routine {
       co_yield engine::WaitForSeconds(1);
       t("resumed");
     },
     "61:update"},
    {"WaitForSecondsRealtime(1)",
     [](Trace& t) -> Routine {
       co_yield engine::WaitForSecondsRealtime(1);
       t("resumed");
     },
     "61:update"},
    {"WaitUntil(true)",
     [](Trace& t) -> Routine {
       // A condition that already holds does not let the routine run on at once; it continues in
       // the next frame's update.
       co_yield engine::WaitUntil([] { return true; });
       t("resumed");
     },
     "2:update"},
    {"WaitUntil(frame 5)",
     [](Trace& t) -> Routine {
       co_yield engine::WaitUntil([] { return Time::frameCount() >= 5; });
       t("resumed");
     },
     "5:update"},
    {"WaitWhile(before frame 5)",
     [](Trace& t) -> Routine {
       co_yield engine::WaitWhile([] { return Time::frameCount() < 5; });
       t("resumed");
     },
     "5:update"},
    {"WaitWhile(false)",
     [](Trace& t) -> Routine {
       co_yield engine::WaitWhile([] { return false; });
       t("resumed");
     },
     "2:update"},
    {"WaitForEndOfFrame",
     [](Trace& t) -> Routine {
       // The end of frame 1 is still ahead when Update starts the routine, so this wait finishes
       // within the same frame.
       co_yield engine::WaitForEndOfFrame{};
       t("resumed");
     },
     "1:end"},
    // Frame 3 is the first whose time (2/60 s) holds a whole 0.02 s step.
    {"WaitForFixedUpdate",
     [](Trace& t) -> Routine {
       co_yield engine::WaitForFixedUpdate{};
       t("resumed");
     },
     "3:fixed"},
    {"nested routine",
     [](Trace& t) -> Routine {
       // Nested resumes in frame 2 and ends there, and the parent goes on in that same update, so
       // "resumed" is the last line.
       co_yield Nested(t);
       t("resumed");
     },
     "2:update"},
    {"Instruction holding WaitForSeconds(0.5)",
     [](Trace& t) -> Routine {
       co_yield Routine::Instruction(engine::WaitForSeconds(0.5f));
       t("resumed");
     },
     "31:update"},
};

TEST_F(RoutineRunnerTest, EachWaitResumesInItsFrameAndPhase) {
  for (const WaitCase& c : kWaitCases) {
    SCOPED_TRACE(c.wait);
    // A new driver for each row starts again at frame 0. It replaces the fixture's driver as the
    // installed time and runner and puts it back when the row ends.
    FrameDriver d;
    Trace t(d);
    d.onUpdate = [&] {
      // onUpdate runs in each frame, so the check keeps the routine from being started again.
      if (Time::frameCount() == 1)
        d.runner().Start(c.routine(t));
    };
    // 100 frames leave room beyond the longest wait in the table, which ends in frame 61.
    d.Frames(100);
    // Must stop here on failure, since back() on an empty vector is undefined.
    ASSERT_FALSE(t.lines.empty());
    EXPECT_EQ(t.lines.back(), std::string("resumed@") + c.resumed);
    // A finished routine must not stay behind in the runner.
    EXPECT_EQ(d.runner().count(), 0u);
  }
}

TEST_F(RoutineRunnerTest, StartRunsToTheFirstYieldAtOnce) {
  auto routine = [](Trace& t) -> Routine {
    t("first");
    co_yield nullptr;
    t("second");
  };
  const Coroutine c = runner().Start(routine(trace));
  // Frame 0 with no phase: the line was recorded inside Start, before any frame ran.
  EXPECT_THAT(trace.lines, ElementsAre("first@0:"));
  EXPECT_TRUE(runner().IsRunning(c));
  EXPECT_EQ(runner().count(), 1u);
  driver.Frame();
  EXPECT_THAT(trace.lines, ElementsAre("first@0:", "second@1:update"));
  EXPECT_FALSE(runner().IsRunning(c));
}

TEST_F(RoutineRunnerTest, RoutineThatNeverYieldsGivesANullCoroutine) {
  auto routine = [](Trace& t) -> Routine {
    t("ran");
    // co_return makes this lambda a coroutine even though it never yields.
    co_return;
  };
  const Coroutine c = runner().Start(routine(trace));
  EXPECT_FALSE(c);
  EXPECT_THAT(trace.lines, ElementsAre("ran@0:"));
  // An empty Routine has nothing to run and gives a null Coroutine as well.
  EXPECT_FALSE(runner().Start(Routine()));
  EXPECT_EQ(runner().count(), 0u);
}

// Started in frame 2's Update, the routine ticks at once, and its wait must not be served by the
// resume phase later in that frame. Frames 2, 3 and 4 therefore give one tick each.
TEST_F(RoutineRunnerTest, NextFrameYieldedEveryFrameResumesOncePerFrame) {
  auto routine = [](Trace& t) -> Routine {
    for (;;) {
      t("tick");
      co_yield nullptr;
    }
  };
  driver.onUpdate = [&] {
    if (Time::frameCount() == 2)
      runner().Start(routine(trace));
  };
  driver.Frames(4);
  EXPECT_THAT(trace.lines, ElementsAre("tick@2:update", "tick@3:update", "tick@4:update"));
}

TEST_F(RoutineRunnerTest, TimedWaitsLandOnFrameBoundariesOfTheManualClock) {
  // 0.1 s at 1/60 s per frame from frame 1 is exactly 6 frames, which float rounding of 0.1f or
  // summing deltas must not push to the 7th.
  auto routine = [](Trace& t) -> Routine {
    // Each wait is counted from the frame in which the previous one ended: 1 + 6 = 7, then 13,
    // then 19. A rounding slip would add up over the rounds.
    for (int i = 0; i < 3; ++i) {
      co_yield engine::WaitForSeconds(0.1f);
      t("scaled");
    }
  };
  driver.onUpdate = [&] {
    if (Time::frameCount() == 1)
      runner().Start(routine(trace));
  };
  driver.Frames(30);
  EXPECT_THAT(trace.lines, ElementsAre("scaled@7:update", "scaled@13:update", "scaled@19:update"));
}

TEST_F(RoutineRunnerTest, TimeScaleZeroFreezesScaledWaitsButNotRealtimeWaits) {
  auto scaled = [](Trace& t) -> Routine {
    co_yield engine::WaitForSeconds(1);
    t("scaled");
  };
  auto realtime = [](Trace& t) -> Routine {
    co_yield engine::WaitForSecondsRealtime(1);
    t("realtime");
  };
  // With the scale at 0, scaled time stands still while unscaled time keeps moving with the clock.
  driver.time().timeScale = 0;
  driver.onUpdate = [&] {
    if (Time::frameCount() == 1) {
      runner().Start(scaled(trace));
      runner().Start(realtime(trace));
    }
  };
  driver.Frames(300);
  EXPECT_THAT(trace.lines, ElementsAre("realtime@61:update"));
  // None of the scaled second has passed yet. Frames 301 to 360 add 60/60 s, so the wait ends in
  // frame 360.
  driver.time().timeScale = 1;
  driver.Frames(60);
  EXPECT_THAT(trace.lines, ElementsAre("realtime@61:update", "scaled@360:update"));
}

TEST_F(RoutineRunnerTest, HalfTimeScaleDoublesAScaledWait) {
  auto routine = [](Trace& t) -> Routine {
    co_yield engine::WaitForSeconds(0.5f);
    t("scaled");
  };
  // At half speed a frame adds 1/120 s, so 0.5 s takes 60 frames and ends in frame 61.
  driver.time().timeScale = 0.5;
  driver.onUpdate = [&] {
    if (Time::frameCount() == 1)
      runner().Start(routine(trace));
  };
  driver.Frames(100);
  EXPECT_THAT(trace.lines, ElementsAre("scaled@61:update"));
}

TEST_F(RoutineRunnerTest, WaitsFiledInAFixedStepUseFixedTime) {
  auto routine = [](Trace& t) -> Routine {
    t("fixed");
    co_yield engine::WaitForFixedUpdate{};
    t("fixed again");
    co_yield engine::WaitForSeconds(0.5f);
    t("seconds");
  };
  driver.onFixedUpdate = [&] {
    // Frame 3 has a single fixed step, because the next would need t = 0.04, so this starts one
    // routine.
    if (Time::frameCount() == 3)
      runner().Start(routine(trace));
  };
  driver.Frames(40);
  // Frame 3 (t = 0.0333) holds the first 0.02 s step, whose own resume phase follows it;
  // 0.02 + 0.5 is first reached at frame 33 (0.5333 s).
  EXPECT_THAT(trace.lines,
              ElementsAre("fixed@3:fixed", "fixed again@3:fixed", "seconds@33:update"));
}

// A wait yielded during the end-of-frame phase must go to the next frame's end; served in the same
// pass, the routine would race through. The last wait moves from the end phase of frame 2 to the
// update of frame 3.
TEST_F(RoutineRunnerTest, EndOfFrameWaitYieldedAgainResumesAtTheNextFrameEnd) {
  auto routine = [](Trace& t) -> Routine {
    co_yield engine::WaitForEndOfFrame{};
    t("end");
    co_yield engine::WaitForEndOfFrame{};
    t("end");
    co_yield nullptr;
    t("update");
  };
  runner().Start(routine(trace));
  driver.Frames(3);
  EXPECT_THAT(trace.lines, ElementsAre("end@1:end", "end@2:end", "update@3:update"));
}

TEST_F(RoutineRunnerTest, TimedWaitsResumeInDueOrder) {
  // The name is taken by value, so the coroutine keeps its own copy after the caller's temporary
  // string is gone.
  auto routine = [](Trace& t, float seconds, std::string name) -> Routine {
    co_yield engine::WaitForSeconds(seconds);
    t(name);
  };
  runner().Start(routine(trace, 0.3f, "c"));
  runner().Start(routine(trace, 0.1f, "a"));
  runner().Start(routine(trace, 0.2f, "b"));
  runner().Start(routine(trace, 0.1f, "a2"));
  driver.Frames(30);
  // Ordered by due time, not by start order: 0.1 s falls in frame 7, 0.2 s in 13 and 0.3 s in 19.
  // The two that are due together keep the order in which they were started.
  EXPECT_THAT(trace.lines, ElementsAre("a@7:update", "a2@7:update", "b@13:update", "c@19:update"));
}

// ---- nested routines and waits on started routines ----

Routine Child(Trace& t, int level) {
  t("child " + std::to_string(level));
  // Level 1 waits for level 2, which goes no deeper, so the recursion ends there.
  if (level < 2)
    co_yield Child(t, level + 1);
  co_yield nullptr;
  t("child " + std::to_string(level) + " done");
}

TEST_F(RoutineRunnerTest, NestedRoutinesRunInPlaceAndTheirParentsContinueAtOnce) {
  auto parent = [](Trace& t) -> Routine {
    t("parent");
    co_yield Child(t, 1);
    t("parent continues");
    co_yield nullptr;
    t("parent done");
  };
  runner().Start(parent(trace));
  EXPECT_THAT(trace.lines, ElementsAre("parent@0:", "child 1@0:", "child 2@0:"));
  driver.Frames(3);
  // In frame 1 the inner child ends and its parent runs on at once, up to its own one-frame wait.
  // Frame 2 ends that child and continues the outer parent, whose own wait ends in frame 3.
  EXPECT_THAT(trace.lines, ElementsAre("parent@0:", "child 1@0:", "child 2@0:",
                                       "child 2 done@1:update", "child 1 done@2:update",
                                       "parent continues@2:update", "parent done@3:update"));
}

TEST_F(RoutineRunnerTest, WaitingOnAStartedCoroutineResumesWhenItEnds) {
  auto worker = [](Trace& t) -> Routine {
    co_yield engine::WaitForSeconds(0.5f);
    t("worker done");
  };
  // A coroutine lambda reads its captures through the closure object, so waiter must stay alive
  // while the body still uses worker.
  auto waiter = [worker](Trace& t, engine::RoutineRunner& r) -> Routine {
    const Coroutine c = r.Start(worker(t));
    co_yield c;
    t("waiter continues");
  };
  runner().Start(waiter(trace, runner()));
  driver.Frames(40);
  // The worker ends in frame 31, at 0.5 s, and the waiter follows in the same update instead of
  // losing a frame.
  EXPECT_THAT(trace.lines, ElementsAre("worker done@31:update", "waiter continues@31:update"));
}

TEST_F(RoutineRunnerTest, WaitingOnAStoppedCoroutineResumesInTheNextUpdate) {
  // A wait of 100 s cannot end within the three frames of this test, so Stop is what releases the
  // waiter.
  auto worker = []() -> Routine { co_yield engine::WaitForSeconds(100); };
  auto waiter = [](Trace& t, Coroutine c) -> Routine {
    co_yield c;
    t("waiter continues");
  };
  const Coroutine w = runner().Start(worker());
  runner().Start(waiter(trace, w));
  driver.Frames(2);
  EXPECT_TRUE(trace.lines.empty());
  // Stop is called between frames 2 and 3, and the waiter continues in frame 3's update rather
  // than inside Stop.
  runner().Stop(w);
  driver.Frame();
  EXPECT_THAT(trace.lines, ElementsAre("waiter continues@3:update"));
}

// b waits on a, and a waits on the worker. When the worker ends in frame 1, both must follow in
// that update, not one link per frame.
TEST_F(RoutineRunnerTest, ChainOfWaitersSettlesInOneUpdate) {
  auto worker = []() -> Routine { co_yield nullptr; };
  auto waiter = [](Trace& t, Coroutine c, std::string name) -> Routine {
    co_yield c;
    t(name);
  };
  const Coroutine w = runner().Start(worker());
  const Coroutine a = runner().Start(waiter(trace, w, "a"));
  runner().Start(waiter(trace, a, "b"));
  driver.Frame();
  EXPECT_THAT(trace.lines, ElementsAre("a@1:update", "b@1:update"));
}

TEST_F(RoutineRunnerTest, YieldingANullOrEndedCoroutineContinuesAtOnce) {
  auto routine = [](Trace& t) -> Routine {
    // There is nothing to wait for in a null Coroutine or, below, an empty Routine, so both lines
    // are recorded inside Start.
    co_yield Coroutine();
    t("after null");
    co_yield Routine();
    t("after empty routine");
  };
  runner().Start(routine(trace));
  EXPECT_THAT(trace.lines, ElementsAre("after null@0:", "after empty routine@0:"));
}

TEST_F(RoutineRunnerTest, RoutineStartedDuringAResumePhaseRunsAtOnceAndWaitsForTheNextFrame) {
  auto inner = [](Trace& t) -> Routine {
    t("inner");
    co_yield nullptr;
    t("inner resumed");
  };
  auto outer = [inner](Trace& t, engine::RoutineRunner& r) -> Routine {
    co_yield nullptr;
    // Runs inner up to its first yield before returning, which puts "inner" ahead of "outer after
    // start". Inner's wait begins during frame 1's resume phase and is left for frame 2.
    r.Start(inner(t));
    t("outer after start");
  };
  runner().Start(outer(trace, runner()));
  driver.Frames(3);
  EXPECT_THAT(trace.lines, ElementsAre("inner@1:update", "outer after start@1:update",
                                       "inner resumed@2:update"));
}

TEST_F(RoutineRunnerTest, CurrentIsTheInstalledRunner) {
  EXPECT_EQ(engine::RoutineRunner::current(), &runner());
  engine::RoutineRunner other;
  engine::RoutineRunner* previous = engine::RoutineRunner::Install(&other);
  EXPECT_EQ(previous, &runner());
  EXPECT_EQ(engine::RoutineRunner::current(), &other);
  // other is a local and is destroyed when the test ends, so the driver's runner has to be back in
  // place before that.
  engine::RoutineRunner::Install(previous);
}

}  // namespace
