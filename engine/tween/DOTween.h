#pragma once
// DOTween: makes and manages tweens of the current engine (engine::Engine::current()).
// DOVirtual: tweens with no target: delayed calls and a virtual float.
//
// Rules:
// - To(getter, setter, end, duration) reads the start value through `getter` when the tween starts
//   and writes every frame through `setter` (after snapping, when set). Keep captured state alive
//   for the tween's life or give the tween a target (SetTarget) that dies with it.
// - The end value's type picks the overload: write 1.0f for a float tween (1 makes an int tween).
// - Kill/Complete/IsTweening by target look at top-level tweens and sequences whose target (the
//   transform, image... of a shortcut, or SetTarget) is `target`. They return how many they hit.
// - Clear kills everything without callbacks.
// - Every call needs a running engine; with none a dead handle comes back (logged).
#include <functional>
#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;

class DOTween {
 public:
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                  float duration);
  static Tween To(std::function<int()> getter, std::function<void(int)> setter, int endValue,
                  float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                  Vector2 endValue, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                  Vector3 endValue, float duration);
  static Tween To(std::function<Vector4()> getter, std::function<void(Vector4)> setter,
                  Vector4 endValue, float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                  float duration);

  static engine::Sequence Sequence();

  static int Kill(const Object* target, bool complete = false);
  static int Kill(const Object& target, bool complete = false) { return Kill(&target, complete); }
  static int Kill(std::string_view id, bool complete = false);
  static int KillAll(bool complete = false);
  static int Complete(const Object* target);
  static int Complete(const Object& target) { return Complete(&target); }
  static bool IsTweening(const Object* target);
  static bool IsTweening(const Object& target) { return IsTweening(&target); }
  static int TotalPlayingTweens();
  static int TotalActiveTweens();
  static void Clear();
};

class DOVirtual {
 public:
  // `callback` runs once `delay` seconds have passed (real time unless ignoreTimeScale is false).
  static Tween DelayedCall(float delay, std::function<void()> callback,
                           bool ignoreTimeScale = true);
  // Tweens a float from `from` to `to`, handing each value to onVirtualUpdate.
  static Tween Float(float from, float to, float duration,
                     std::function<void(float)> onVirtualUpdate);
  // `from` + (`to` - `from`) * ease(t), t in [0, 1].
  static float EasedValue(float from, float to, float t, Ease ease);
};

}  // namespace engine
