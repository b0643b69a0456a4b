#pragma once
// FramePhase: the sub-phases of one frame in the order FrameLoop::Step runs them. Each engine
// subsystem runs in the sub-phases it names, in slot order; hooks added with FrameLoop::AddHook
// run after the subsystems of their sub-phase, in the order they were added.
//
//   fixed step (as often as the scaled time allows, after FixedUpdate):
//     Physics        the physics step and its trigger and collision callbacks
//   input (before Update):
//     InputPlatform  window, pointer and key events, routed to the UI and handler components
//     InputNetwork   the network pump: finished requests complete here
//   after Update and the update routines:
//     Animation      animators (state machines and clips write their bones)
//     Tweens         tweens, after animation, so a tween of a bone has the last word
//   after LateUpdate:
//     RenderCamera   the camera brain picks the live camera's pose
//     RenderExtract  the scene becomes a draw list
//     RenderSubmit   the draw list goes to the GPU (front ends with one)
//   after the WaitForEndOfFrame routines, before deferred destroys:
//     EndOfFrame
#include <cstddef>
#include <string_view>

namespace engine {

enum class FramePhase {
  Physics,
  InputPlatform,
  InputNetwork,
  Animation,
  Tweens,
  RenderCamera,
  RenderExtract,
  RenderSubmit,
  EndOfFrame,
};
inline constexpr size_t kFramePhaseCount = size_t(FramePhase::EndOfFrame) + 1;

std::string_view FramePhaseName(FramePhase phase);

}  // namespace engine
