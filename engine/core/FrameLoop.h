#pragma once
// FrameLoop: runs one frame in Unity's order, each phase split into the sub-phases of FramePhase.
//
//   1. Start for components enabled since the last frame;
//      fixed steps: as many as the accumulated scaled time allows (fixedDeltaTime 0.02 s); each
//      runs FixedUpdate, then Physics, then routines waiting for WaitForFixedUpdate;
//   2. InputPlatform, InputNetwork;
//   3. Update; then routines waiting for the next frame, for seconds or for a condition;
//   4. Animation, Tweens; LateUpdate;
//   5. RenderCamera, RenderExtract, RenderSubmit; routines waiting for WaitForEndOfFrame;
//      EndOfFrame; deferred destroys.
//
// In each sub-phase the engine's subsystems that name it run first, in slot order, then the hooks
// added with AddHook, in the order they were added (kept for as long as their Subscription).
// A Step called during a frame is refused with a logged error.
//
// Time: unscaledDeltaTime is the clock's advance since the last frame (the first frame's is the
// clock's reading, 0 on a manual clock); deltaTime is min(unscaled, maximumDeltaTime) times
// timeScale. Fixed steps use the scaled time accumulated since the last step.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/FramePhase.h"

namespace engine {

class Engine;
class Subsystem;

class FrameLoop {
 public:
  explicit FrameLoop(Engine& engine);
  void Step();
  void Run(int frames);  // Step `frames` times
  // Steps until `done` returns true or `maxFrames` ran; returns whether `done` became true.
  bool RunUntil(const std::function<bool()>& done, int64_t maxFrames);

  [[nodiscard]] Subscription AddHook(FramePhase phase, std::function<void()> hook);

  bool inStep() const { return _inStep; }

  // The engine hands over its slots once they are made (and an empty list before they go).
  void Schedule(std::span<const std::unique_ptr<Subsystem>> slots);
  // "Phase: Subsystem" for every subsystem run of a frame, in the order they run.
  std::vector<std::string> ScheduleText() const;
  // Appends "Phase: Subsystem" to `trace` as each subsystem runs (null: off), for tests.
  void SetTrace(std::vector<std::string>* trace) { _trace = trace; }

 private:
  void RunFixedSteps();
  void RunPhase(FramePhase phase);

  Engine& _engine;
  std::array<std::vector<Subsystem*>, kFramePhaseCount> _scheduled;
  std::array<Event<>, kFramePhaseCount> _hooks;
  std::vector<std::string>* _trace = nullptr;
  double _fixedAccumulator = 0;
  bool _inStep = false;
};

}  // namespace engine
