/*
 * Turns a course position t into an eased value with plain float formulas that keep no state. The
 * overload with a curve handles Custom and leaves the rest to the switch in the other one, which
 * works out short curves in place and hands bounce, elastic and flash to the helpers above it. The
 * polynomial InOut curves double t and join two halves at 0.5. Callers keep t in [0, 1], since the
 * circular curves would take the root of a negative number outside it.
 */
#include "engine/tween/EaseManager.h"

#include <cmath>

#include "engine/tween/AnimationCurve.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi * 0.5f;
constexpr float kTwoPi = kPi * 2.0f;

float OutBounce(float t) {
  if (t < 1 / 2.75f)
    return 7.5625f * t * t;
  if (t < 2 / 2.75f) {
    t -= 1.5f / 2.75f;
    return 7.5625f * t * t + 0.75f;
  }
  if (t < 2.5f / 2.75f) {
    t -= 2.25f / 2.75f;
    return 7.5625f * t * t + 0.9375f;
  }
  t -= 2.625f / 2.75f;
  return 7.5625f * t * t + 0.984375f;
}

float InBounce(float t) {
  return 1 - OutBounce(1 - t);
}

// Elastic phase shift for amplitude a and period p (DOTween's: amplitudes below 1 become 1).
float ElasticShift(float& amplitude, float period) {
  // The caller's amplitude is raised too: asin(1 / amplitude) has no real result below 1, and the
  // wave must use the amplitude its shift was worked out for. The shift makes the sine -1 /
  // amplitude at t = 0 of OutElastic, so that curve starts at -1 + 1 = 0.
  if (amplitude < 1) {
    amplitude = 1;
    return period / 4;
  }
  return period / kTwoPi * std::asin(1 / amplitude);
}

float InElastic(float t, float a, float p) {
  // The ends return early because the formula only comes near 0 here: its factor 2^-10 still
  // leaves about 0.001.
  if (t == 0)
    return 0;
  if (t == 1)
    return 1;
  if (p == 0)
    p = 0.3f;
  const float s = ElasticShift(a, p);
  t -= 1;
  return -(a * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p));
}

float OutElastic(float t, float a, float p) {
  if (t == 0)
    return 0;
  if (t == 1)
    return 1;
  if (p == 0)
    p = 0.3f;
  const float s = ElasticShift(a, p);
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) + 1;
}

float InOutElastic(float t, float a, float p) {
  if (t == 0)
    return 0;
  // Doubled, t ends at 2, hence the test below; both halves later subtract 1 and meet at 0.5.
  t *= 2;
  if (t == 2)
    return 1;
  if (p == 0)
    p = 0.3f * 1.5f;
  const float s = ElasticShift(a, p);
  // The period counts in the half-length units of the doubled t, as DOTween's.
  if (t < 1) {
    t -= 1;
    return -0.5f * (a * std::pow(2.0f, 10 * t) * std::sin((t - s) * kTwoPi / p));
  }
  t -= 1;
  return a * std::pow(2.0f, -10 * t) * std::sin((t - s) * kTwoPi / p) * 0.5f + 1;
}

// DOTween's flash family: `flashes` back-and-forth stretches; period weights them.
float FlashWeighted(float flashes, float period, int step, float direction, float res) {
  float eased = 0;
  float finalDecimals = 0;
  // An odd step uses the previous index so that the last stretch is not clamped.
  if (direction > 0 && int(flashes) % 2 == 0)
    ++step;
  else if (direction < 0 && int(flashes) % 2 != 0)
    ++step;
  // With an even count, a rising stretch and the falling one after it now share a step, so both
  // sides of a peak get the same weight: 4 flashes with period 1 scale the first peak by (4 - 2) /
  // 4 and the second by 0.
  if (period > 0) {
    const float truncated = std::trunc(flashes);
    finalDecimals = flashes - truncated;
    if (std::fmod(truncated, 2.0f) > 0)
      finalDecimals = 1 - finalDecimals;
    finalDecimals = finalDecimals * float(step) / flashes;
    eased = res * (flashes - float(step)) / flashes;
  } else if (period < 0) {
    period = -period;
    eased = res * float(step) / flashes;
  }
  res += (eased - res) * period + finalDecimals;
  return res > 1 ? 1 : res;
}

float FlashEase(Ease ease, float t, float flashes, float period) {
  // Finds the stretch t lies in and turns each even one round. With 4 flashes, t = 0.3125 is in
  // step 2 and becomes 0.0625, then -0.1875, then 0.1875, so plain Flash gives 0.75 on the way
  // down. An even count therefore ends at 0.
  const int step = int(std::ceil(t * flashes));
  const float stepLength = 1 / flashes;
  t -= stepLength * float(step - 1);
  const float direction = step % 2 != 0 ? 1.0f : -1.0f;
  if (direction < 0)
    t -= stepLength;
  t *= direction;
  float res = 0;
  switch (ease) {
    case Ease::InFlash:
      t /= stepLength;
      res = t * t;
      break;
    case Ease::OutFlash:
      t /= stepLength;
      res = -t * (t - 2);
      break;
    case Ease::InOutFlash:
      t /= stepLength * 0.5f;
      if (t < 1) {
        res = 0.5f * t * t;
      } else {
        t -= 1;
        res = -0.5f * (t * (t - 2) - 1);
      }
      break;
    default:
      res = t / stepLength;
      break;
  }
  return FlashWeighted(flashes, period, step, direction, res);
}

}  // namespace

bool EaseManager::IsFlash(Ease ease) {
  return ease == Ease::Flash || ease == Ease::InFlash || ease == Ease::OutFlash ||
         ease == Ease::InOutFlash;
}

float EaseManager::Evaluate(Ease ease, const AnimationCurve* curve, float t, float overshoot,
                            float period) {
  if (ease == Ease::Custom && curve)
    return curve->Evaluate(t);
  return Evaluate(ease, t, overshoot, period);
}

float EaseManager::Evaluate(Ease ease, float t, float s, float period) {
  switch (ease) {
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return -std::cos(t * kHalfPi) + 1;
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1);
    case Ease::InQuad:
      return t * t;
    case Ease::Unset:
    case Ease::OutQuad:
      return -t * (t - 2);
    case Ease::InOutQuad:
      t *= 2;
      if (t < 1)
        return 0.5f * t * t;
      t -= 1;
      return -0.5f * (t * (t - 2) - 1);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic:
      t -= 1;
      return t * t * t + 1;
    case Ease::InOutCubic:
      t *= 2;
      if (t < 1)
        return 0.5f * t * t * t;
      t -= 2;
      return 0.5f * (t * t * t + 2);
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart:
      t -= 1;
      return -(t * t * t * t - 1);
    case Ease::InOutQuart:
      t *= 2;
      if (t < 1)
        return 0.5f * t * t * t * t;
      t -= 2;
      return -0.5f * (t * t * t * t - 2);
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint:
      t -= 1;
      return t * t * t * t * t + 1;
    case Ease::InOutQuint:
      t *= 2;
      if (t < 1)
        return 0.5f * t * t * t * t * t;
      t -= 2;
      return 0.5f * (t * t * t * t * t + 2);
    case Ease::InExpo:
      // 2^-10 is not 0, so the start has to be pinned.
      return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return t == 1 ? 1 : -std::pow(2.0f, -10 * t) + 1;
    case Ease::InOutExpo:
      if (t == 0)
        return 0;
      if (t == 1)
        return 1;
      t *= 2;
      if (t < 1)
        return 0.5f * std::pow(2.0f, 10 * (t - 1));
      t -= 1;
      return 0.5f * (-std::pow(2.0f, -10 * t) + 2);
    case Ease::InCirc:
      return -(std::sqrt(1 - t * t) - 1);
    case Ease::OutCirc:
      t -= 1;
      return std::sqrt(1 - t * t);
    case Ease::InOutCirc:
      t *= 2;
      if (t < 1)
        return -0.5f * (std::sqrt(1 - t * t) - 1);
      t -= 2;
      return 0.5f * (std::sqrt(1 - t * t) + 1);
    case Ease::InElastic:
      return InElastic(t, s, period);
    case Ease::OutElastic:
      return OutElastic(t, s, period);
    case Ease::InOutElastic:
      return InOutElastic(t, s, period);
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    case Ease::OutBack:
      t -= 1;
      // t now runs from -1 to 0, and the s term lifts the curve past 1: an incoming t of 0.5 with
      // s = 1.70158 gives about 1.088.
      return t * t * ((s + 1) * t + s) + 1;
    case Ease::InOutBack:
      s *= 1.525f;
      t *= 2;
      if (t < 1)
        return 0.5f * (t * t * ((s + 1) * t - s));
      t -= 2;
      return 0.5f * (t * t * ((s + 1) * t + s) + 2);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? InBounce(t * 2) * 0.5f : OutBounce(t * 2 - 1) * 0.5f + 0.5f;
    case Ease::Flash:
    case Ease::InFlash:
    case Ease::OutFlash:
    case Ease::InOutFlash:
      // FlashEase divides by the count and expects it whole, so 3.9 becomes 3 and anything below 1
      // becomes 1.
      return FlashEase(ease, t, s < 1 ? 1.0f : std::trunc(s), period);
  }
  return t;
}

}  // namespace engine
