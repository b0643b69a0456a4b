#pragma once
// EaseManager: evaluates an Ease at a point of a tween's course.
//
// Rules:
// - `t` is the course position in [0, 1]; the result is 0 at t = 0 and 1 at t = 1 for every ease
//   but the flash family (which may end elsewhere) and may leave [0, 1] in between (back,
//   elastic).
// - Unset evaluates as OutQuad; Custom (no curve at hand) as Linear.
#include "engine/tween/Ease.h"

namespace engine {

class AnimationCurve;

class EaseManager {
 public:
  static constexpr float kDefaultOvershoot = 1.70158f;
  static constexpr float kDefaultPeriod = 0.0f;

  static float Evaluate(Ease ease, float t, float overshootOrAmplitude = kDefaultOvershoot,
                        float period = kDefaultPeriod);
  // Ease::Custom with its curve; other eases ignore `curve`.
  static float Evaluate(Ease ease, const AnimationCurve* curve, float t, float overshoot,
                        float period);
  // The same as Evaluate, with the eases most tweens use inlined for the scheduler's per-frame
  // walk; the others go through Evaluate. Held against Evaluate by a test over every ease.
  static float EvaluateQuick(Ease ease, float t, float overshootOrAmplitude, float period);
  static bool IsFlash(Ease ease);
};

inline float EaseManager::EvaluateQuick(Ease ease, float t, float overshootOrAmplitude,
                                        float period) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad: {
      if (t < 0.5f)
        return 2 * t * t;
      const float u = 2 * t - 2;
      return 1 - 0.5f * u * u;
    }
    default:
      return Evaluate(ease, t, overshootOrAmplitude, period);
  }
}

}  // namespace engine
