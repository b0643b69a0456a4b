#include "engine/core/FrameLoop.h"

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/routines/RoutineRunner.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::FramePhase;
using engine::GameObject;
using engine::Time;

// Adds the current frame number, so a label such as "Input" becomes "Input@1" in the first frame.
void LogFrame(const std::string& label) {
  Recorder::Log().push_back(label + "@" + std::to_string(Time::frameCount()));
}

// The fixture has the same name as the base method that runs frames and hides it. A bare Frames(1)
// in a test would name this class, which is why the calls are written as EngineTest::Frames.
class Frames : public EngineTest {
 protected:
  Frames() { Recorder::Log().clear(); }
  void Hook(FramePhase phase, std::string label) {
    _hooks.push_back(engine().loop().AddHook(phase, [label] { LogFrame(label); }));
  }
  // Keeps the hooks attached until the test ends. Dropping a subscription detaches its hook at
  // once.
  std::vector<engine::Subscription> _hooks;
};

engine::Routine LogEachFixedUpdate() {
  for (;;) {
    // The wait comes before the log line, so starting the routine logs nothing and each line marks
    // a resumption at this point of the frame.
    co_yield engine::WaitForFixedUpdate();
    LogFrame("WaitForFixedUpdate");
  }
}
engine::Routine LogEachEndOfFrame() {
  for (;;) {
    co_yield engine::WaitForEndOfFrame();
    LogFrame("WaitForEndOfFrame");
  }
}

TEST_F(Frames, PhasesRunInUnityOrder) {
  GameObject::Create("B").AddComponent<Recorder>();
  for (size_t phase = 0; phase < engine::kFramePhaseCount; ++phase)
    Hook(FramePhase(phase), std::string(engine::FramePhaseName(FramePhase(phase))));
  (void)engine().routines().Start(LogEachFixedUpdate());
  (void)engine().routines().Start(LogEachEndOfFrame());
  Recorder::Log().clear();

  clock().SetStep(0.0);
  EngineTest::Frames(1);  // frame 1: no time passes, no fixed step
  clock().SetStep(0.04);
  EngineTest::Frames(1);  // frame 2: 0.04 s, two fixed steps
  const Lines frame = {"InputPlatform", "InputNetwork",      "B.Update",     "Animation",
                       "Tweens",        "B.LateUpdate",      "RenderCamera", "RenderExtract",
                       "RenderSubmit",  "WaitForEndOfFrame", "EndOfFrame"};
  Lines expected = {"B.Start"};
  for (const std::string& step : frame)
    expected.push_back(step.starts_with("B.") ? step : step + "@1");
  for (int fixed = 0; fixed < 2; ++fixed)
    for (const char* step : {"B.FixedUpdate", "Physics@2", "WaitForFixedUpdate@2"})
      expected.push_back(step);
  for (const std::string& step : frame)
    expected.push_back(step.starts_with("B.") ? step : step + "@2");
  EXPECT_EQ(Recorder::Log(), expected);
}

TEST_F(Frames, TimeValuesPerFrameAndFixedStep) {
  std::vector<double> fixedTimes;
  std::vector<float> fixedDeltas;
  auto& recorder = GameObject::Create("B").AddComponent<Recorder>();
  recorder.On("FixedUpdate", [&] {
    // Inside a fixed step, time and deltaTime give the fixed clock's values. The flag must be off
    // again once the frame is over, which is checked after the run.
    EXPECT_TRUE(Time::inFixedTimeStep());
    fixedTimes.push_back(Time::timeAsDouble());
    fixedDeltas.push_back(Time::deltaTime());
  });
  EngineTest::Frames(1);
  EXPECT_EQ(Time::frameCount(), 1);
  EXPECT_EQ(Time::deltaTime(), 0.0f);  // the first frame starts the clock
  EXPECT_EQ(Time::unscaledDeltaTime(), 0.0f);
  EngineTest::Frames(6);  // 6/60 = 0.1 s: five fixed steps of 0.02
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 60.0f);
  EXPECT_FALSE(Time::inFixedTimeStep());
  ASSERT_EQ(fixedTimes.size(), 5u);
  for (size_t i = 0; i < fixedTimes.size(); ++i) {
    // The first fixed step already stands at 0.02 and not at 0, so step i is at 0.02 * (i + 1).
    EXPECT_NEAR(fixedTimes[i], 0.02 * double(i + 1), 1e-12);
    EXPECT_FLOAT_EQ(fixedDeltas[i], 0.02f);
  }
}

TEST_F(Frames, ManualClockTimeIsExact) {
  EngineTest::Frames(121);  // frame 1 at 0 s, frame 121 at 120/60 s
  // Compared exactly: adding 1/60 as a rounded double 120 times could miss 2.0 slightly, and a
  // missed boundary could cost a fixed step.
  EXPECT_EQ(Time::unscaledTimeAsDouble(), 2.0);
  EXPECT_EQ(Time::realtimeSinceStartupAsDouble(), 2.0);
  EXPECT_DOUBLE_EQ(Time::timeAsDouble(), 2.0);
  EXPECT_EQ(Time::frameCount(), 121);
  EXPECT_NEAR(engine().time().fixedTime, 2.0, 1e-9);  // 100 fixed steps, none lost to rounding
}

TEST_F(Frames, TimeScaleZeroStopsScaledTimeAndFixedSteps) {
  int fixedSteps = 0;
  auto& recorder = GameObject::Create("B").AddComponent<Recorder>();
  recorder.On("FixedUpdate", [&] { ++fixedSteps; });
  EngineTest::Frames(30);
  const double scaledBefore = Time::timeAsDouble();
  const int stepsBefore = fixedSteps;
  // Scale zero freezes time and deltaTime and stops the fixed steps, while the unscaled values
  // keep moving with the clock.
  Time::SetTimeScale(0);
  EngineTest::Frames(60);
  EXPECT_EQ(Time::timeAsDouble(), scaledBefore);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(fixedSteps, stepsBefore);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60.0f);
  // 90 frames have run, and the first one took no time, which leaves 89 steps of 1/60 s.
  EXPECT_DOUBLE_EQ(Time::unscaledTimeAsDouble(), 89.0 / 60.0);
  Time::SetTimeScale(2);
  EngineTest::Frames(3);
  // Three frames at double speed add 3 * 2/60 s. The 60 frozen frames are not made up for.
  EXPECT_NEAR(Time::timeAsDouble(), scaledBefore + 6.0 / 60.0, 1e-9);
  EXPECT_FLOAT_EQ(Time::deltaTime(), 2.0f / 60.0f);
}

TEST_F(Frames, LongFramesAreCappedByMaximumDeltaTime) {
  EngineTest::Frames(1);
  // Comes on top of the normal step, so the next frame sees 5 + 1/60 s of unscaled time.
  clock().Advance(5.0);
  EngineTest::Frames(1);
  EXPECT_NEAR(Time::unscaledDeltaTime(), 5.0f + 1.0f / 60.0f, 1e-4f);
  // Only the scaled delta is capped, at 1/3 s. Divided by 0.02 that is about 16.67, so 16 whole
  // steps run and the fixed clock stops at 0.32.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
  EXPECT_NEAR(engine().time().fixedTime, 0.32, 1e-9);  // 16 steps fit in 1/3 s
}

TEST_F(Frames, HookSubscriptionDetachesAndRunUntilStops) {
  int calls = 0;
  {
    engine::Subscription hook =
        engine().loop().AddHook(FramePhase::InputPlatform, [&] { ++calls; });
    EngineTest::Frames(2);
  }
  EngineTest::Frames(2);
  EXPECT_EQ(calls, 2);
  EXPECT_TRUE(engine().loop().RunUntil([] { return Time::frameCount() == 10; }, 100));
  EXPECT_EQ(Time::frameCount(), 10);
  EXPECT_FALSE(engine().loop().RunUntil([] { return false; }, 5));
  EXPECT_EQ(Time::frameCount(), 15);
}

TEST(EngineSequence, EnginesNestAndRestoreTheirPredecessor) {
  // This test has no fixture and thus no engine of its own. An engine left over from an earlier
  // test would make these checks fail.
  EXPECT_EQ(engine::Engine::currentOrNull(), nullptr);
  EXPECT_EQ(Time::state(), nullptr);
  EXPECT_EQ(engine::RoutineRunner::current(), nullptr);
  // Repeating the whole sequence shows that one round leaves nothing behind that disturbs the
  // next.
  for (int run = 0; run < 3; ++run) {
    engine::Engine outer;
    outer.loop().Run(2);
    {
      engine::Engine inner;
      EXPECT_EQ(&engine::Engine::current(), &inner);
      EXPECT_EQ(Time::state(), &inner.time());
      EXPECT_EQ(engine::RoutineRunner::current(), &inner.routines());
      // The inner engine starts its own count at 0, and the outer count of 2 must be back once the
      // inner one is gone.
      EXPECT_EQ(Time::frameCount(), 0);
      GameObject& object = GameObject::Create("Inner");
      EXPECT_EQ(&object.scene(), &inner.scene());
    }
    EXPECT_EQ(&engine::Engine::current(), &outer);
    EXPECT_EQ(Time::frameCount(), 2);
    EXPECT_EQ(engine::RoutineRunner::current(), &outer.routines());
  }
  EXPECT_EQ(engine::Engine::currentOrNull(), nullptr);
  EXPECT_EQ(Time::state(), nullptr);
}

TEST(EngineSequence, OutOfOrderTeardownKeepsTheNewestCurrent) {
  auto first = std::make_unique<engine::Engine>();
  auto second = std::make_unique<engine::Engine>();
  GameObject::Create("InSecond");
  // The older engine goes first. Its teardown must leave the current pointers alone, because they
  // already belong to the second engine.
  first.reset();
  EXPECT_EQ(&engine::Engine::current(), second.get());
  EXPECT_EQ(Time::state(), &second->time());
  // The object created in the second engine survives the first engine's teardown.
  EXPECT_EQ(second->scene().roots().size(), 1u);
  second.reset();
  EXPECT_EQ(engine::Engine::currentOrNull(), nullptr);
  EXPECT_EQ(Time::state(), nullptr);  // not the first engine's freed state
  EXPECT_EQ(engine::RoutineRunner::current(), nullptr);
}

TEST_F(Frames, AStepDuringAFrameIsRefusedWithAnError) {
  engine::LogCapture log;
  int nestedRan = 0;
  bool nesting = false;  // without the refusal, the nested frame would nest again
  auto hook = engine().loop().AddHook(FramePhase::Tweens, [&] {
    if (nesting)
      return;
    nesting = true;
    const int before = Time::frameCount();
    engine().loop().Step();
    nestedRan += Time::frameCount() - before;
    EXPECT_TRUE(engine().loop().inStep());
    nesting = false;
  });
  EngineTest::Frames(3);
  EXPECT_EQ(nestedRan, 0);
  EXPECT_EQ(Time::frameCount(), 3);
  EXPECT_FALSE(engine().loop().inStep());
  EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 3u);
  EXPECT_TRUE(log.Contains("Step called during a frame is refused"));
}

}  // namespace
}  // namespace sc::test
