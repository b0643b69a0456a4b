#pragma once
// Tween: a small copyable handle to a pooled tween (or sequence) of the current engine's
// TweenManager. A handle outlives its tween safely: once the tween is dead (completed, killed, its
// target destroyed, its engine gone) every call is a no-op and IsActive() reads false.
//
// Timing rules:
// - A tween advances once per frame in the frame's tween phase (after Update and the update
//   routines, before LateUpdate), by Time's deltaTime, or by its unscaledDeltaTime after
//   SetUpdate(true). A tween made before that phase of a frame (in Update, in a routine, between
//   frames) advances in that very phase by the whole frame's delta; one made later (LateUpdate, a
//   tween callback) first advances in the next frame.
// - Start values are read when the tween starts: at its first advance after its delay.
//   Leftover time of a frame that ends the delay moves the tween on at once.
// - A tween that completes is killed: OnUpdate, OnStepComplete, OnComplete, OnKill run in that
//   order in the frame it ends; then the handle is inert.
// - Zero-length tweens complete at their first advance. An infinite loop of a zero-length tween
//   is refused (logged) and plays once.
// - When its target (SetTarget, or the transform/image/text of a shortcut) is destroyed, the tween
//   is killed quietly at its next advance: no callback runs, nothing is written.
//
// Setter rules: set a tween up in the frame it is made (before it starts); a tween inside a
// Sequence is set up before it is added and is then driven by the Sequence (its own Kill, Pause,
// Play, Goto are refused with a log line).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
class AnimationCurve;
class TweenManager;

enum class LoopType {
  Restart,     // each loop starts again from the start value
  Yoyo,        // loops go forward and backward in turn
  Incremental  // each loop continues from where the last one ended
};

class Tween {
 public:
  Tween() = default;  // inert

  // -- Settings (chainable). --
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, float overshootOrAmplitude);
  Tween& SetEase(Ease ease, float amplitude, float period);
  Tween& SetEase(const AnimationCurve& curve);  // copies the curve; sets Ease::Custom
  Tween& SetDelay(float seconds);
  // loops: number of plays (1 = once); -1 plays forever.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The duration given at creation becomes a speed in units per second: length = distance / speed.
  Tween& SetSpeedBased(bool speedBased = true);
  Tween& SetSnapping(bool snapping = true);  // values written are rounded to whole units
  Tween& SetUpdate(bool ignoreTimeScale);    // true: real time (unscaled)
  Tween& SetRelative(bool relative = true);  // the end value is added to the start value
  Tween& SetTarget(Object* target);          // killed with it; found by Kill(target)
  Tween& SetId(std::string id);
  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);  // after each loop
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);

  // -- Control. --
  // complete = true first goes to the end (firing what that fires); OnKill runs in both cases.
  void Kill(bool complete = false);
  void Complete();  // goes to the end and is killed; does nothing for infinite loops
  void Pause();
  void Play();
  void Restart(bool includeDelay = true);
  // Jumps to `position` seconds (loops included, delay excluded); pauses unless andPlay.
  void Goto(float position, bool andPlay = false);

  // -- State. --
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;  // only for a tween inside a Sequence (others die when complete)
  // Seconds played (delay excluded); includeLoops = false gives the position in the current loop.
  float Elapsed(bool includeLoops = true) const;
  // One loop's length, or all loops' (-1 for infinite loops); 0 for a dead tween.
  float Duration(bool includeLoops = true) const;
  int CompletedLoops() const;
  float Delay() const;

  bool operator==(const Tween& other) const = default;

 protected:
  friend class TweenManager;
  Tween(uint32_t slot, uint32_t uid) : _slot(slot), _uid(uid) {}

  uint32_t _slot = 0;
  uint32_t _uid = 0;  // 0: never a live tween
};

}  // namespace engine
