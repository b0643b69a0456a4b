/*
 * Checks what stopping does to coroutine frames: a waiting routine is destroyed inside the stop
 * call, while one that is on the call stack lives on until its next yield. The tests step frames
 * through driver, routines report through trace, and Alive flags tell whether a frame still
 * exists. Starting a routine runs it up to its first wait, so the flags can be read before a frame
 * has passed. State is handed to the routines as parameters, because parameters are kept in the
 * coroutine frame while captures stay in the closure object.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/routines/RoutineRunner.h"
#include "tests/engine/routines/FrameDriver.h"
#include "tests/engine/routines/Trace.h"

namespace {

using engine::Coroutine;
using engine::Routine;
using engine::RoutineRunner;
using sc::test::Alive;
using sc::test::FrameDriver;
using sc::test::Trace;
using ::testing::ElementsAre;

class RoutineStopTest : public ::testing::Test {
 protected:
  // Must come before trace, which stores a pointer to it and asks it for the phase on each traced
  // line.
  FrameDriver driver;
  Trace trace{driver};
  RoutineRunner& runner() { return driver.runner(); }
};

using MakeWait = std::function<Routine::Instruction()>;

// Waits on the same kind of wait forever, one level down.
Routine Inner(bool& alive, MakeWait make) {
  // Set when the body first runs and cleared when the frame is destroyed, because the loop below
  // has no other way out. The bool must outlive the frame.
  Alive a(alive);
  for (;;)
    co_yield make();
}

Routine Outer(bool& outerAlive, bool& innerAlive, MakeWait make) {
  Alive a(outerAlive);
  // The factory is moved into the nested frame, so it lives as long as the loop that calls it.
  // Inner does not finish, so this routine stays parked here until it is stopped.
  co_yield Inner(innerAlive, std::move(make));
}

struct StopCase {
  const char* wait;
  // A factory rather than a stored wait, since the nested loop yields a new wait object on each
  // pass.
  MakeWait make;
};

TEST_F(RoutineStopTest, StopDestroysTheFrameAndItsNestedFramesAtOnceWhateverTheWait) {
  const StopCase cases[] = {
      {"next frame", [] { return engine::NextFrame{}; }},
      {"seconds", [] { return engine::WaitForSeconds(10); }},
      {"realtime", [] { return engine::WaitForSecondsRealtime(10); }},
      {"until", [] { return engine::WaitUntil([] { return false; }); }},
      {"while", [] { return engine::WaitWhile([] { return true; }); }},
      {"end of frame", [] { return engine::WaitForEndOfFrame{}; }},
      {"fixed update", [] { return engine::WaitForFixedUpdate{}; }},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.wait);
    // Multiplied by 3 below, this gives 0 or 3 frames. Three frames are far too few for the 10
    // second waits, while the next-frame wait has been resumed and yielded again by then.
    for (int framesFirst : {0, 1}) {  // stopped before or after resumes
      bool outer = false, inner = false;
      const Coroutine co = runner().Start(Outer(outer, inner, c.make));
      driver.Frames(framesFirst * 3);
      // With 0 frames this holds only because Start also runs the nested routine up to its first
      // wait.
      ASSERT_TRUE(outer && inner);
      EXPECT_TRUE(runner().IsRunning(co));
      runner().Stop(co);
      EXPECT_FALSE(outer);
      EXPECT_FALSE(inner);
      EXPECT_FALSE(runner().IsRunning(co));
      EXPECT_EQ(runner().count(), 0u);
      driver.Frames(2);   // the stale wait entries are skipped
      runner().Stop(co);  // a second stop is harmless
    }
  }
}

// A host is just an address used as a key, so plain ints will do. Stopping for hostA removes a1
// and a2 and leaves b and the routine started without a host, hence a count of 2 and two lines in
// frame 2.
TEST_F(RoutineStopTest, StopAllEndsOnlyTheHostsRoutines) {
  int hostA = 0, hostB = 0;
  // The name is taken by value so that the frame owns its copy; the temporary string built for the
  // call is gone when the routine resumes.
  auto tick = [](Trace& t, std::string name) -> Routine {
    for (;;) {
      co_yield nullptr;
      t(name);
    }
  };
  runner().Start(tick(trace, "a1"), &hostA);
  runner().Start(tick(trace, "b"), &hostB);
  runner().Start(tick(trace, "a2"), &hostA);
  runner().Start(tick(trace, "free"));
  driver.Frame();
  runner().StopAll(&hostA);
  EXPECT_EQ(runner().count(), 2u);
  driver.Frame();
  EXPECT_THAT(trace.lines, ElementsAre("a1@1:update", "b@1:update", "a2@1:update", "free@1:update",
                                       "b@2:update", "free@2:update"));
  runner().StopEverything();
  EXPECT_EQ(runner().count(), 0u);
}

TEST_F(RoutineStopTest, StopAllFromInsideOneOfTheHostsRoutines) {
  // A component deactivating itself from its own routine.
  int host = 0;
  bool selfAlive = false, siblingAlive = false;
  auto sibling = [](bool& alive) -> Routine {
    Alive a(alive);
    co_yield engine::WaitForSeconds(10);
  };
  auto deactivator = [](Trace& t, RoutineRunner& r, const void* h, bool& alive) -> Routine {
    Alive a(alive);
    co_yield nullptr;
    // This frame is executing, so it can't be destroyed during the call. The waiting sibling can,
    // and this routine goes on to its next yield, where it ends.
    r.StopAll(h);
    t("finishing the step");
    co_yield nullptr;
    t("never");
  };
  runner().Start(sibling(siblingAlive), &host);
  runner().Start(deactivator(trace, runner(), &host, selfAlive), &host);
  // One frame reaches the stop; the further two would bring out the "never" line if the routine
  // were still scheduled.
  driver.Frames(3);
  EXPECT_FALSE(selfAlive);
  EXPECT_FALSE(siblingAlive);
  EXPECT_THAT(trace.lines, ElementsAre("finishing the step@1:update"));
  EXPECT_EQ(runner().count(), 0u);
}

// The condition returns true, which would normally resume the routine, but the stop made during
// the same call has to win.
TEST_F(RoutineStopTest, ConditionStoppingItsOwnRoutineEndsIt) {
  Coroutine self;
  auto routine = [](Trace& t, RoutineRunner& r, Coroutine& me) -> Routine {
    // The handle is captured by reference because it gets its value only when Start returns, after
    // the routine has been created.
    co_yield engine::WaitUntil([&r, &me] {
      r.Stop(me);
      return true;
    });
    t("never");
  };
  self = runner().Start(routine(trace, runner(), self));
  driver.Frames(3);
  EXPECT_FALSE(runner().IsRunning(self));
  EXPECT_TRUE(trace.lines.empty());
}

TEST_F(RoutineStopTest, RoutineStoppingItselfRunsOnToItsYieldAndNoFurther) {
  auto routine = [](Trace& t, RoutineRunner& r, Coroutine& self, bool& alive) -> Routine {
    Alive a(alive);
    co_yield nullptr;
    r.Stop(self);
    t("after stop, before yield");
    co_yield nullptr;
    t("never");
  };
  Coroutine self;
  bool alive = false;
  self = runner().Start(routine(trace, runner(), self, alive));
  driver.Frame();
  // Already false after the single frame: the frame goes when the routine yields, not when it
  // would next have been resumed.
  EXPECT_FALSE(alive);
  EXPECT_FALSE(runner().IsRunning(self));
  driver.Frames(2);
  EXPECT_THAT(trace.lines, ElementsAre("after stop, before yield@1:update"));
}

TEST_F(RoutineStopTest, RoutineStoppingAWaitingOneDestroysItAtOnce) {
  bool victimAlive = false;
  auto victim = [](bool& alive) -> Routine {
    Alive a(alive);
    co_yield engine::WaitForSeconds(100);
  };
  auto killer = [](Trace& t, RoutineRunner& r, Coroutine& target, bool& targetAlive) -> Routine {
    co_yield nullptr;
    // The target is parked in its wait and not on the stack, so its Alive flag is cleared before
    // this call returns and the next line can read it.
    r.Stop(target);
    t(targetAlive ? "victim alive" : "victim gone");
  };
  Coroutine target = runner().Start(victim(victimAlive));
  runner().Start(killer(trace, runner(), target, victimAlive));
  driver.Frame();
  EXPECT_THAT(trace.lines, ElementsAre("victim gone@1:update"));
}

TEST_F(RoutineStopTest, StartedRoutineStoppingItsStarterWhileItRunsIsDeferred) {
  // The starter's frame is on the stack below the Start call: it must live until it yields.
  bool starterAlive = false;
  Coroutine starter;
  auto stopper = [](RoutineRunner& r, Coroutine& victim) -> Routine {
    r.Stop(victim);
    co_yield nullptr;
  };
  // The captured stopper is in the closure, not in the coroutine frame, so this lambda object must
  // outlive the step that reads it.
  auto routine = [stopper](Trace& t, RoutineRunner& r, Coroutine& self, bool& alive) -> Routine {
    Alive a(alive);
    co_yield nullptr;
    // Start runs stopper at once, on top of this frame. Its Stop marks this routine as not
    // running, which the next line sees, but destruction has to wait for the yield after it.
    r.Start(stopper(r, self));
    t(r.IsRunning(self) ? "still running" : "stopped, finishing the step");
    co_yield nullptr;
    t("never");
  };
  starter = runner().Start(routine(trace, runner(), starter, starterAlive));
  driver.Frames(3);
  EXPECT_FALSE(starterAlive);
  EXPECT_THAT(trace.lines, ElementsAre("stopped, finishing the step@1:update"));
  EXPECT_EQ(runner().count(), 0u);
}

// In frame 1 the routines resume in start order, so the call finds one that has already yielded
// again, the caller itself, and one not yet resumed. All three must be gone when the frame ends.
TEST_F(RoutineStopTest, StopEverythingFromInsideARoutine) {
  auto routine = [](RoutineRunner& r, bool stopAll, bool& alive) -> Routine {
    Alive a(alive);
    co_yield nullptr;
    if (stopAll)
      r.StopEverything();
    co_yield nullptr;
  };
  bool first = false, second = false, third = false;
  runner().Start(routine(runner(), false, first));
  runner().Start(routine(runner(), true, second));
  runner().Start(routine(runner(), false, third));
  driver.Frame();
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  EXPECT_FALSE(third);
  EXPECT_EQ(runner().count(), 0u);
}

// A frame's destructors may call back into the runner while it is being destroyed.
struct StartsOnDestroy {
  RoutineRunner* runner;
  Trace* trace;
  ~StartsOnDestroy() {
    // Runs to its first yield inside Start, so its first line is traced while the outer frame is
    // still being destroyed.
    runner->Start([](Trace& t) -> Routine {
      t("started from a destructor");
      co_yield nullptr;
      t("and resumed");
    }(*trace));
    // Ends the routine just started as well as any other, which can in turn run another destructor
    // of this type and re-enter the runner.
    runner->StopEverything();
  }
};

TEST_F(RoutineStopTest, FrameDestructorsMayStartAndStopRoutines) {
  auto routine = [](RoutineRunner& r, Trace& t) -> Routine {
    StartsOnDestroy s{&r, &t};
    co_yield engine::WaitForSeconds(5);
  };
  const Coroutine c = runner().Start(routine(runner(), trace));
  runner().Start(routine(runner(), trace));
  // Destroying this frame starts a routine and stops everything, which destroys the second frame,
  // whose destructor does the same. That makes two lines, both at frame 0 with an empty phase
  // because no frame has run.
  runner().Stop(c);
  // Each of the two frames started one routine while being destroyed; all were stopped.
  EXPECT_THAT(trace.lines,
              ElementsAre("started from a destructor@0:", "started from a destructor@0:"));
  EXPECT_EQ(runner().count(), 0u);
  driver.Frames(2);
  EXPECT_EQ(trace.lines.size(), 2u);
}

TEST_F(RoutineStopTest, SlotsAreReusedButOldHandlesStayStopped) {
  auto routine = []() -> Routine { co_yield engine::WaitForSeconds(1); };
  const Coroutine first = runner().Start(routine());
  runner().Stop(first);
  const Coroutine second = runner().Start(routine());
  // The handles must differ even when both routines used the same slot, or the stale handle would
  // reach the new routine in the checks below.
  EXPECT_NE(first, second);
  EXPECT_FALSE(runner().IsRunning(first));
  EXPECT_TRUE(runner().IsRunning(second));
  runner().Stop(first);
  EXPECT_TRUE(runner().IsRunning(second));
}

TEST_F(RoutineStopTest, ManyStoppedLongWaitsDoNotPileUp) {
  // Start and stop repeatedly; the stale heap entries are swept, and the survivors still resume.
  auto routine = [](Trace& t, std::string name, float seconds) -> Routine {
    co_yield engine::WaitForSeconds(seconds);
    t(name);
  };
  runner().Start(routine(trace, "keeper", 0.5f));
  // Each wait would be due after 1000 seconds, far beyond the 61 frames run here, so its entry
  // can't leave the heap by coming due.
  for (int i = 0; i < 1000; ++i)
    runner().Stop(runner().Start(routine(trace, "stopped", 1000)));
  runner().Start(routine(trace, "late keeper", 1));
  driver.Frames(61);
  // The numbers fit frames of 1/60 second with frame 1 at time 0: frame 31 is at 30/60 = 0.5 and
  // frame 61 at 60/60 = 1.
  EXPECT_THAT(trace.lines, ElementsAre("keeper@31:update", "late keeper@61:update"));
}

TEST_F(RoutineStopTest, DestroyingTheRunnerDestroysEveryFrame) {
  bool alive = false;
  {
    // The inner scope ends this runner while the routine still waits; alive is declared outside so
    // that the guard can write to it then.
    RoutineRunner local;
    local.Start([](bool& a) -> Routine {
      Alive guard(a);
      co_yield engine::WaitForSeconds(1);
    }(alive));
    EXPECT_TRUE(alive);
  }
  EXPECT_FALSE(alive);
}

}  // namespace
