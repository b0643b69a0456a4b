#pragma once
// FrameLoop: runs one frame in Unity's order.
//
//   1. Start for components enabled since the last frame;
//      fixed steps: as many as the accumulated scaled time allows (fixedDeltaTime 0.02 s); each
//      runs FixedUpdate, then the Physics hooks (physics step and trigger callbacks), then
//      routines waiting for WaitForFixedUpdate;
//   2. Input hooks (pointer events routed to the UI and handler components);
//   3. Update; then routines waiting for the next frame, for seconds or for a condition;
//   4. Tween hooks; LateUpdate;
//   5. Render hooks (desktop only); routines waiting for WaitForEndOfFrame; deferred destroys.
//
// Later subsystems (physics, input, tweens, network pump, renderer) attach to a phase with
// AddHook and keep the Subscription for as long as they are attached.
//
// Time: unscaledDeltaTime is the clock's advance since the last frame (the first frame's is the
// clock's reading, 0 on a manual clock); deltaTime is min(unscaled, maximumDeltaTime) times
// timeScale. Fixed steps use the scaled time accumulated since the last step.
#include <array>
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"

namespace engine {

class Engine;

enum class FramePhase {
  Physics,     // once per fixed step, after FixedUpdate
  Input,       // before Update
  Tweens,      // after the update routines, before LateUpdate
  Render,      // after LateUpdate
  EndOfFrame,  // after WaitForEndOfFrame routines, before deferred destroys
};

class FrameLoop {
 public:
  explicit FrameLoop(Engine& engine);
  void Step();
  void Run(int frames);  // Step `frames` times
  // Steps until `done` returns true or `maxFrames` ran; returns whether `done` became true.
  bool RunUntil(const std::function<bool()>& done, int64_t maxFrames);

  [[nodiscard]] Subscription AddHook(FramePhase phase, std::function<void()> hook);

  bool inStep() const { return _inStep; }

 private:
  void RunFixedSteps();
  void RunHooks(FramePhase phase) { _hooks[size_t(phase)].Invoke(); }

  Engine& _engine;
  std::array<Event<>, 5> _hooks;
  double _fixedAccumulator = 0;
  bool _inStep = false;
};

}  // namespace engine
