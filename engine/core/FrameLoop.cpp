#include "engine/core/FrameLoop.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/log/Debug.h"
#include "engine/routines/RoutineRunner.h"

namespace engine {
namespace {

// Fixed steps accept a sliver of rounding so that exact multiples land on the step.
constexpr double kFixedStepTolerance = 1e-9;

}  // namespace

FrameLoop::FrameLoop(Engine& engine) : _engine(engine) {}

void FrameLoop::Step() {
  // A frame run from inside a frame would nest in it, and destroys asked for meanwhile would no
  // longer be deferred to the outer frame's end.
  if (_inStep) {
    Debug::LogError("FrameLoop: Step called during a frame is refused");
    return;
  }
  TimeState& time = _engine.time();
  Scene& scene = _engine.scene();
  RoutineRunner& routines = _engine.routines();
  _inStep = true;

  const double now = _engine.clock().BeginFrame();
  time.unscaledDeltaTime = std::max(0.0, now - time.unscaledTime);
  time.unscaledTime = now;
  time.deltaTime = std::min(time.unscaledDeltaTime, time.maximumDeltaTime) * time.timeScale;
  time.time += time.deltaTime;
  ++time.frameCount;

  scene.RunPendingStarts();
  _fixedAccumulator += time.deltaTime;
  RunFixedSteps();

  RunHooks(FramePhase::Input);
  scene.RunUpdate();
  routines.ResumeUpdate();
  RunHooks(FramePhase::Tweens);
  scene.RunLateUpdate();
  RunHooks(FramePhase::Render);
  routines.ResumeEndOfFrame();
  RunHooks(FramePhase::EndOfFrame);
  scene.FlushDestroys(time.time);
  _inStep = false;
}

void FrameLoop::RunFixedSteps() {
  TimeState& time = _engine.time();
  Scene& scene = _engine.scene();
  RoutineRunner& routines = _engine.routines();
  if (!(time.fixedDeltaTime > 0))
    return;  // a step of 0 would never end the loop
  while (_fixedAccumulator >= time.fixedDeltaTime - kFixedStepTolerance) {
    _fixedAccumulator -= time.fixedDeltaTime;
    time.inFixedTimeStep = true;
    time.fixedTime += time.fixedDeltaTime;
    time.fixedUnscaledTime = time.unscaledTime;
    scene.RunFixedUpdate();
    RunHooks(FramePhase::Physics);
    routines.ResumeFixedUpdate();
    time.inFixedTimeStep = false;
  }
}

void FrameLoop::Run(int frames) {
  for (int i = 0; i < frames; ++i)
    Step();
}

bool FrameLoop::RunUntil(const std::function<bool()>& done, int64_t maxFrames) {
  for (int64_t i = 0; i < maxFrames; ++i) {
    if (done())
      return true;
    Step();
  }
  return done();
}

Subscription FrameLoop::AddHook(FramePhase phase, std::function<void()> hook) {
  return _hooks[size_t(phase)].Add(std::move(hook));
}

}  // namespace engine
