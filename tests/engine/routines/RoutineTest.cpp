#include "engine/routines/Routine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

#include "engine/log/LogCapture.h"
#include "engine/routines/RoutineRunner.h"
#include "tests/engine/routines/FrameDriver.h"
#include "tests/engine/routines/Trace.h"

namespace game {

// Named like the game's own routines: a class in a namespace, a class template, a lambda, and
// a free function without names.
class PlayerStats {
 public:
  engine::NamedRoutine<"PlayerStats", "SaveTimer"> SaveTimer(int) { co_yield nullptr; }
  static engine::NamedRoutine<"PlayerStats", "Autosave"> Autosave() { co_return; }
  engine::Routine WithLambda() {
    return []() -> engine::NamedRoutine<"PlayerStats", "Lambda"> {
      co_return;
    }
    ();
  }
};

template <class T>
class Box {
 public:
  engine::NamedRoutine<"Box", "Open"> Open() const { co_return; }
};

// Ends in its first step without a wait, which also makes it the smallest nested routine for the
// stepping and pool tests below.
engine::Routine FreeRoutine() {
  co_return;
}

}  // namespace game

namespace {

using engine::Coroutine;
using engine::LogCapture;
using engine::LogType;
using engine::Routine;
using sc::test::FrameDriver;
using sc::test::Trace;
using ::testing::ElementsAre;

// ---- names ----

TEST(RoutineNamesTest, ComeFromTheRoutinesDefinition) {
  game::PlayerStats stats;
  struct Case {
    const char* what;
    Routine routine;
    const char* owner;
    const char* name;
    const char* function;
  };
  Case cases[] = {
      {"member", stats.SaveTimer(3), "PlayerStats", "SaveTimer", "SaveTimer"},
      {"static member", game::PlayerStats::Autosave(), "PlayerStats", "Autosave", "Autosave"},
      {"class template", game::Box<int>().Open(), "Box", "Open", "Open"},
      {"unnamed: the compiler's text is never a name", game::FreeRoutine(), "", "", "FreeRoutine"},
      {"null", Routine(), "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.routine.ownerName(), c.owner);
    EXPECT_EQ(c.routine.name(), c.name);
    // As the compiler prints it: g++ gives the whole signature, clang the bare name.
    EXPECT_THAT(std::string(c.routine.functionName()), ::testing::HasSubstr(c.function));
  }
  const Routine lambda = stats.WithLambda();
  EXPECT_EQ(lambda.ownerName(), "PlayerStats");
  EXPECT_EQ(lambda.name(), "Lambda");
}

TEST(RoutineNamesTest, NamedOverridesAndSurvivesMoves) {
  Routine r = game::FreeRoutine().Named("Controller", "Wait");
  Routine moved = std::move(r);
  EXPECT_EQ(moved.ownerName(), "Controller");
  EXPECT_EQ(moved.name(), "Wait");
  EXPECT_EQ(r.ownerName(), "");

  Routine renamed = game::PlayerStats::Autosave().Named("Hint", "Blink");
  EXPECT_EQ(renamed.ownerName(), "Hint");
  EXPECT_EQ(renamed.name(), "Blink");
}

// ---- stepping by hand ----

Routine Steps(int& reached) {
  // The counter tells which part of the body has run, so the test can tell creating a routine from
  // stepping it.
  reached = 1;
  co_yield nullptr;
  reached = 2;
  co_yield engine::WaitForSeconds(2);
  reached = 3;
  co_yield game::FreeRoutine();
  reached = 4;
}

TEST(RoutineStepTest, MoveNextRunsOneStepAndTakeCurrentHandsOverItsWait) {
  int reached = 0;
  Routine r = Steps(reached);
  EXPECT_EQ(reached, 0);  // created suspended
  EXPECT_FALSE(r.done());

  ASSERT_TRUE(r.MoveNext());
  EXPECT_EQ(reached, 1);
  EXPECT_TRUE(std::holds_alternative<engine::NextFrame>(r.TakeCurrent()));

  ASSERT_TRUE(r.MoveNext());
  auto wait = r.TakeCurrent();
  ASSERT_TRUE(std::holds_alternative<engine::WaitForSeconds>(wait));
  EXPECT_EQ(std::get<engine::WaitForSeconds>(wait).seconds, 2.0f);

  ASSERT_TRUE(r.MoveNext());
  auto nested = r.TakeCurrent();
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<Routine>>(nested));
  EXPECT_THAT(std::string(std::get<std::unique_ptr<Routine>>(nested)->functionName()),
              ::testing::HasSubstr("FreeRoutine"));
  EXPECT_EQ(reached, 3);  // the nested routine is not run by MoveNext

  EXPECT_FALSE(r.MoveNext());
  EXPECT_EQ(reached, 4);
  EXPECT_TRUE(r.done());
  EXPECT_FALSE(r.MoveNext());
  EXPECT_FALSE(Routine().MoveNext());
}

// A wrapper in the manner of keyed routines: waits a frame, then steps the wrapped routine by
// hand and re-yields each of its waits, nested routines included.
Routine Wrapper(Routine wrapped, Trace& t) {
  // The wrapped routine is a by-value parameter and so belongs to this frame. It is created
  // suspended and stays so until the loop below first steps it.
  co_yield nullptr;
  // Each step leaves one wait, which is taken and passed on before the next step. The runner then
  // treats it as this routine's own wait.
  while (wrapped.MoveNext())
    co_yield wrapped.TakeCurrent();
  t("wrapped done");
}

Routine HalfSecond(Trace& t) {
  co_yield engine::WaitForSeconds(0.5f);
  t("half second");
}

Routine Wrapped(Trace& t) {
  t("wrapped first step");
  co_yield HalfSecond(t);
  co_yield nullptr;
  t("wrapped last step");
}

// Start gets no further than the wrapper's first yield. The nested wait starts in frame 1 and ends
// in frame 31, when the wrapped routine goes on at once to its one-frame wait. In frame 32 its
// last step and the wrapper's end follow each other without another frame between.
TEST(RoutineStepTest, RunnerHonoursWaitsReYieldedByAWrapper) {
  FrameDriver driver;
  Trace trace(driver);
  driver.runner().Start(Wrapper(Wrapped(trace), trace));
  driver.Frames(40);
  // Frame 1 starts the wrapped routine; its nested half second runs from there to frame 31.
  EXPECT_THAT(trace.lines, ElementsAre("wrapped first step@1:update", "half second@31:update",
                                       "wrapped last step@32:update", "wrapped done@32:update"));
}

// ---- exceptions ----

TEST(RoutineExceptionTest, ExceptionIsLoggedAndEndsTheRoutine) {
  FrameDriver driver;
  LogCapture log;
  auto thrower = [](bool throwAtStart) -> Routine {
    if (throwAtStart)
      throw std::runtime_error("thrown at start");
    co_yield nullptr;
    throw std::runtime_error("thrown later");
  };
  // The exception is raised while Start is still running the first step, so there is no live
  // routine to refer to and the returned handle tests false.
  EXPECT_FALSE(driver.runner().Start(thrower(true)));
  const Coroutine c = driver.runner().Start(thrower(false));
  EXPECT_TRUE(driver.runner().IsRunning(c));
  driver.Frame();
  EXPECT_FALSE(driver.runner().IsRunning(c));
  // Both texts are logged in the order thrown, and neither exception leaves Start or Frame.
  EXPECT_THAT(log.Texts(LogType::Exception), ElementsAre("thrown at start", "thrown later"));
}

TEST(RoutineExceptionTest, ExceptionInANestedRoutineEndsTheStartedRoutine) {
  FrameDriver driver;
  Trace trace(driver);
  LogCapture log;
  auto child = []() -> Routine {
    co_yield nullptr;
    throw std::logic_error("child failed");
  };
  // The child lambda is captured, so it lives in this closure, which must still exist when the
  // parent's first step calls it.
  auto parent = [child](Trace& t) -> Routine {
    co_yield child();
    t("parent continued");
  };
  const Coroutine c = driver.runner().Start(parent(trace));
  // Frame 1 resumes the child, which throws. The parent is not resumed after its yield; the one
  // failure ends the whole chain and is logged once.
  driver.Frames(3);
  EXPECT_FALSE(driver.runner().IsRunning(c));
  EXPECT_TRUE(trace.lines.empty());
  EXPECT_THAT(log.Texts(LogType::Exception), ElementsAre("child failed"));
}

TEST(RoutineExceptionTest, ThrowingConditionIsLoggedAndEndsTheRoutine) {
  FrameDriver driver;
  LogCapture log;
  bool alive = false;
  auto routine = [](bool& a) -> Routine {
    sc::test::Alive guard(a);
    // The return type has to be written out: a lambda that only throws would be deduced as
    // returning void, which is no condition.
    co_yield engine::WaitUntil([]() -> bool { throw std::runtime_error("bad condition"); });
  };
  const Coroutine c = driver.runner().Start(routine(alive));
  driver.Frames(2);
  // The guard shows that the frame itself was destroyed, not just taken off the schedule.
  EXPECT_FALSE(alive);
  EXPECT_FALSE(driver.runner().IsRunning(c));
  EXPECT_THAT(log.Texts(LogType::Exception), ElementsAre("bad condition"));
}

TEST(RoutineExceptionTest, StepByHandReportsTheEndAfterAnException) {
  LogCapture log;
  auto thrower = []() -> Routine {
    co_yield nullptr;
    throw std::runtime_error("by hand");
  };
  Routine r = thrower();
  EXPECT_TRUE(r.MoveNext());
  // The throw is caught inside the step, so the caller sees the same false as for a normal end and
  // has to look in the log to tell them apart.
  EXPECT_FALSE(r.MoveNext());
  EXPECT_TRUE(r.done());
  EXPECT_THAT(log.Texts(LogType::Exception), ElementsAre("by hand"));
}

// ---- the frame pool ----

Routine Short(int n) {
  // With n = 0 the loop is skipped and the nested routine is yielded in the first step, so the
  // frames needed grow with n.
  for (int i = 0; i < n; ++i)
    co_yield nullptr;
  co_yield game::FreeRoutine();
}

TEST(RoutinePoolTest, FramesAreReusedOnceWarm) {
  FrameDriver driver;
  const auto before = engine::detail::RoutinePoolStatistics();
  auto round = [&] {
    // Starts 50 routines that wait 0, 1 or 2 frames, all within one frame, and the 4 frames after
    // that are enough for all of them to finish. The round therefore ends with no block of its own
    // in use.
    for (int i = 0; i < 50; ++i)
      driver.runner().Start(Short(i % 3));
    driver.Frames(4);
  };
  round();
  const auto warm = engine::detail::RoutinePoolStatistics();
  EXPECT_EQ(warm.blocksInUse, before.blocksInUse);
  // The first round has to take memory from the system for this to hold, which gives the later
  // rounds something to reuse.
  EXPECT_GT(warm.systemAllocations, before.systemAllocations);
  for (int i = 0; i < 10; ++i)
    round();
  const auto after = engine::detail::RoutinePoolStatistics();
  EXPECT_EQ(after.blocksInUse, before.blocksInUse);
  // Ten more rounds with the same peak demand must be served from blocks already held; a single
  // new system allocation fails this.
  EXPECT_EQ(after.systemAllocations, warm.systemAllocations);
  EXPECT_EQ(driver.runner().count(), 0u);
}

TEST(RoutinePoolTest, StoppedAndAbandonedRoutinesGiveTheirFramesBack) {
  const auto before = engine::detail::RoutinePoolStatistics();
  {
    FrameDriver driver;
    for (int i = 0; i < 20; ++i)
      driver.runner().Start(Short(100));
    // Leaving the scope covers three states: suspended before the body began, suspended after one
    // step by hand, and waiting in a runner that is itself destroyed. The counter is read again
    // only after all are gone.
    Routine neverStarted = Short(1);
    Routine halfStepped = Short(5);
    halfStepped.MoveNext();
    EXPECT_GT(engine::detail::RoutinePoolStatistics().blocksInUse, before.blocksInUse);
  }
  EXPECT_EQ(engine::detail::RoutinePoolStatistics().blocksInUse, before.blocksInUse);
}

#if defined(__SANITIZE_ADDRESS__)
TEST(RoutinePoolTest, FreedFramesArePoisonedSoAUseAfterFreeIsCaught) {
  Routine r = Short(1);
  auto* frame = static_cast<char*>(r.handle().address());
  EXPECT_FALSE(__asan_address_is_poisoned(frame + 16));
  // Assigning an empty routine releases the old frame. The saved address is then used only to ask
  // about poisoning and is not read through.
  r = Routine();
  EXPECT_TRUE(__asan_address_is_poisoned(frame + 16));
  Routine again = Short(1);  // the same block comes back, readable again
  // Both routines come from the same function and need equal frame sizes, so the block just freed
  // is expected back first.
  EXPECT_EQ(again.handle().address(), frame);
  EXPECT_FALSE(__asan_address_is_poisoned(frame + 16));
}
#endif

}  // namespace
