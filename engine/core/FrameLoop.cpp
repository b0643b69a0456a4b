#include "engine/core/FrameLoop.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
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
  // The facades (Time, DOTween, GameObject::Create...) serve the engine whose frame this is.
  const Engine::CurrentScope current(_engine);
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

  RunPhase(FramePhase::InputPlatform);
  RunPhase(FramePhase::InputNetwork);
  scene.RunUpdate();
  routines.ResumeUpdate();
  RunPhase(FramePhase::Animation);
  RunPhase(FramePhase::Tweens);
  scene.RunLateUpdate();
  RunPhase(FramePhase::RenderCamera);
  RunPhase(FramePhase::RenderExtract);
  RunPhase(FramePhase::RenderSubmit);
  routines.ResumeEndOfFrame();
  RunPhase(FramePhase::EndOfFrame);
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
    RunPhase(FramePhase::Physics);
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
    // Checked before each step, so a condition that already holds runs no frame; the check after
    // the loop covers the last step.
    if (done())
      return true;
    Step();
  }
  return done();
}

void FrameLoop::RunPhase(FramePhase phase) {
  for (Subsystem* subsystem : _scheduled[size_t(phase)]) {
    if (_trace)
      _trace->push_back(std::string(FramePhaseName(phase)) + ": " + std::string(subsystem->name()));
    subsystem->Run(phase);
  }
  _hooks[size_t(phase)].Invoke();
}

void FrameLoop::Schedule(std::span<const std::unique_ptr<Subsystem>> slots) {
  for (auto& scheduled : _scheduled)
    scheduled.clear();
  for (const auto& subsystem : slots)
    if (subsystem)
      for (FramePhase phase : subsystem->phases())
        _scheduled[size_t(phase)].push_back(subsystem.get());
}

std::vector<std::string> FrameLoop::ScheduleText() const {
  std::vector<std::string> text;
  for (size_t phase = 0; phase < kFramePhaseCount; ++phase)
    for (const Subsystem* subsystem : _scheduled[phase])
      text.push_back(std::string(FramePhaseName(FramePhase(phase))) + ": " +
                     std::string(subsystem->name()));
  return text;
}

Subscription FrameLoop::AddHook(FramePhase phase, std::function<void()> hook) {
  return _hooks[size_t(phase)].Add(std::move(hook));
}

std::string_view FramePhaseName(FramePhase phase) {
  switch (phase) {
    case FramePhase::Physics:
      return "Physics";
    case FramePhase::InputPlatform:
      return "InputPlatform";
    case FramePhase::InputNetwork:
      return "InputNetwork";
    case FramePhase::Animation:
      return "Animation";
    case FramePhase::Tweens:
      return "Tweens";
    case FramePhase::RenderCamera:
      return "RenderCamera";
    case FramePhase::RenderExtract:
      return "RenderExtract";
    case FramePhase::RenderSubmit:
      return "RenderSubmit";
    case FramePhase::EndOfFrame:
      return "EndOfFrame";
  }
  return "?";
}

}  // namespace engine
