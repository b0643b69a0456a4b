// The engine's subsystems with every engine module linked in: slot order, the frame schedule, and
// objects that reach their own engine whichever engine is current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimatorManager.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/input/PointerInput.h"
#include "engine/net/WebRequestPump.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSettings.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/GraphicRegistry.h"

namespace sc::test {
namespace {

using engine::Engine;
using engine::FramePhase;
using Lines = std::vector<std::string>;

const Lines kSchedule = {"Physics: PhysicsWorld",        "InputPlatform: PointerInput",
                         "InputNetwork: WebRequestPump", "Animation: AnimatorManager",
                         "Tweens: TweenManager",         "RenderExtract: DrawExtractor",
                         "RenderSubmit: FrameSubmitter"};

std::unique_ptr<Engine> MakeEngine() {
  return std::make_unique<Engine>(std::make_unique<engine::ManualClock>(1.0 / 60.0));
}

TEST(EngineSubsystems, EveryEngineHasItsOwnSubsystemsInTheWrittenOrder) {
  auto first = MakeEngine();
  auto second = MakeEngine();
  EXPECT_EQ(first->loop().ScheduleText(), kSchedule);
  EXPECT_EQ(second->loop().ScheduleText(), kSchedule);
  EXPECT_NE(&engine::PhysicsWorld::Of(*first), &engine::PhysicsWorld::Of(*second));
  EXPECT_NE(&engine::TweenManager::Of(*first), &engine::TweenManager::Of(*second));
  EXPECT_NE(&engine::PointerInput::For(*first), &engine::PointerInput::For(*second));
  EXPECT_NE(&engine::GraphicRegistry::For(*first), &engine::GraphicRegistry::For(*second));
  EXPECT_EQ(engine::TweenManager::current(), &engine::TweenManager::Of(*second));
  EXPECT_EQ(&engine::RenderSettings::current(),
            &second->subsystem<engine::RenderSettings::State>());
  second.reset();
  EXPECT_EQ(engine::AnimatorManager::current(), &engine::AnimatorManager::Of(*first));
  EXPECT_EQ(&engine::WebRequestPump::ForCurrentEngine(),
            &first->subsystem<engine::WebRequestPump>());
}

// One frame with two fixed steps, recorded: the subsystems as they run, with a test hook at the
// end of every sub-phase.
Lines RecordFrame(Engine& engine) {
  Lines trace;
  std::vector<engine::Subscription> hooks;
  for (size_t phase = 0; phase < engine::kFramePhaseCount; ++phase)
    hooks.push_back(engine.loop().AddHook(FramePhase(phase), [&trace, phase] {
      trace.push_back(std::string(engine::FramePhaseName(FramePhase(phase))) + " hooks");
    }));
  engine.loop().SetTrace(&trace);
  engine.loop().Run(3);  // 2/60 s in all: one fixed step in the last frame
  engine.loop().SetTrace(nullptr);
  return trace;
}

TEST(EngineSubsystems, TheFrameOrderDoesNotDependOnWhichSubsystemWasUsedFirst) {
  Lines orders[2];
  for (int order = 0; order < 2; ++order) {
    auto engine = MakeEngine();
    engine::Transform& target = engine::GameObject::Create("Target").transform();
    // The old first-use registries ran tweens and animators, pointers and the network pump in
    // the order they were first touched; touch them in both orders.
    if (order == 0) {
      engine::DOMoveX(target, 1, 1);
      engine::PointerInput::For(*engine).Down(0, {1, 1});
      (void)engine::AnimatorManager::current();
      (void)engine::WebRequestPump::ForCurrentEngine();
    } else {
      (void)engine::WebRequestPump::ForCurrentEngine();
      (void)engine::AnimatorManager::current();
      engine::PointerInput::For(*engine).Down(0, {1, 1});
      engine::DOMoveX(target, 1, 1);
    }
    orders[order] = RecordFrame(*engine);
  }
  EXPECT_EQ(orders[0], orders[1]);
  Lines frame = {"InputPlatform: PointerInput",  "InputPlatform hooks",
                 "InputNetwork: WebRequestPump", "InputNetwork hooks",
                 "Animation: AnimatorManager",   "Animation hooks",
                 "Tweens: TweenManager",         "Tweens hooks",
                 "RenderCamera hooks",           "RenderExtract: DrawExtractor",
                 "RenderExtract hooks",          "RenderSubmit: FrameSubmitter",
                 "RenderSubmit hooks",           "EndOfFrame hooks"};
  Lines expected;
  for (int i = 0; i < 2; ++i)
    expected.insert(expected.end(), frame.begin(), frame.end());
  expected.insert(expected.end(), {"Physics: PhysicsWorld", "Physics hooks"});
  expected.insert(expected.end(), frame.begin(), frame.end());
  EXPECT_EQ(orders[0], expected);
}

class FrameCounter : public engine::MonoBehaviour {
 public:
  int resumed = 0;
  engine::Routine CountFrames() {
    for (;;) {
      co_yield nullptr;
      ++resumed;
    }
  }
};

TEST(EngineSubsystems, ABehavioursRoutineRunsOnItsOwnEngineWhicheverIsCurrent) {
  auto own = MakeEngine();
  auto& counter = engine::GameObject::Create("Counter").AddComponent<FrameCounter>();
  auto other = MakeEngine();  // now current
  counter.StartCoroutine(counter.CountFrames());
  EXPECT_EQ(own->routines().count(), 1u);
  EXPECT_EQ(other->routines().count(), 0u);
  own->loop().Run(5);
  EXPECT_EQ(counter.resumed, 5);
  other->loop().Run(5);
  EXPECT_EQ(counter.resumed, 5);
  counter.StopAllCoroutines();
  EXPECT_EQ(own->routines().count(), 0u);
  other.reset();
  own.reset();
}

TEST(EngineSubsystems, ABehaviourDestroyedWhileAnotherEngineIsCurrentStopsItsRoutines) {
  auto own = MakeEngine();
  auto& counter = engine::GameObject::Create("Counter").AddComponent<FrameCounter>();
  auto other = MakeEngine();
  counter.StartCoroutine(counter.CountFrames());
  engine::Object::Destroy(&counter.gameObject());
  own->loop().Run(1);  // the destroy happens at the end of own's frame
  EXPECT_EQ(own->routines().count(), 0u);
}

}  // namespace
}  // namespace sc::test
