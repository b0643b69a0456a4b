// Every ease against its closed-form definition, the quick path against the full one, and the
// authored curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "engine/tween/AnimationCurve.h"
#include "engine/tween/EaseManager.h"

namespace {

using engine::AnimationCurve;
using engine::Ease;
using engine::EaseManager;
using engine::Keyframe;

constexpr double kPi = 3.14159265358979323846;
constexpr double kS = 1.70158;  // default back overshoot / elastic amplitude

// Four parabolas of equal steepness, each moved sideways and up so that neighbours meet at 1.
// Since n equals d squared, the first piece reaches n / (d * d) = 1 at x = 1 / d, and the second
// starts there at 0.25 + 0.75 = 1. The last piece ends at 0.015625 + 0.984375 = 1 for x = 1.
double OutBounce(double x) {
  const double n = 7.5625, d = 2.75;
  if (x < 1 / d)
    return n * x * x;
  if (x < 2 / d) {
    x -= 1.5 / d;
    return n * x * x + 0.75;
  }
  if (x < 2.5 / d) {
    x -= 2.25 / d;
    return n * x * x + 0.9375;
  }
  x -= 2.625 / d;
  return n * x * x + 0.984375;
}

// Penner's elastic with amplitude a >= 1 and period p (fractions of the length).
double ElasticShift(double a, double p) {
  // The shift makes a * sin(-s * 2 * pi / p) equal -1, so OutElastic meets 0 at x = 0 and
  // InElastic meets 1 at x = 1. An amplitude below 1 would put the argument of asin above 1 and
  // give NaN.
  return p / (2 * kPi) * std::asin(1 / a);
}
double InElastic(double x) {
  // At x = 0 the formula leaves a remainder of about 0.0007, far above the test's tolerance, so
  // the ends are returned as they are.
  if (x == 0 || x == 1)
    return x;
  const double p = 0.3, s = ElasticShift(kS, p);
  return -kS * std::pow(2, 10 * (x - 1)) * std::sin((x - 1 - s) * 2 * kPi / p);
}
double OutElastic(double x) {
  // Here the remainder is at x = 1: 2^-10 times the amplitude, about 0.0017.
  if (x == 0 || x == 1)
    return x;
  const double p = 0.3, s = ElasticShift(kS, p);
  return kS * std::pow(2, -10 * x) * std::sin((x - s) * 2 * kPi / p) + 1;
}
double InOutElastic(double x) {
  if (x == 0 || x == 1)
    return x;
  // The in-out form uses a longer period, 0.45 instead of 0.3.
  const double p = 0.45, s = ElasticShift(kS, p);
  // u runs from -1 to 1 with the joint at 0. Both halves give 0.5 there, because the shift turns
  // the amplitude times the sine into -1: the first yields -0.5 * -1 and the second 0.5 * -1 + 1.
  const double u = 2 * x - 1;
  if (u < 0)
    return -0.5 * kS * std::pow(2, 10 * u) * std::sin((u - s) * 2 * kPi / p);
  return 0.5 * kS * std::pow(2, -10 * u) * std::sin((u - s) * 2 * kPi / p) + 1;
}

// One ease with the formula it is held against; the name only labels failures.
struct EaseCase {
  Ease ease;
  const char* name;
  std::function<double(double)> formula;
};

std::vector<EaseCase> Cases() {
  // The in-out back ease uses a larger overshoot, 1.70158 * 1.525, about 2.595, in each of its
  // halves.
  const double c2 = kS * 1.525;
  return {
      {Ease::Linear, "Linear", [](double x) { return x; }},
      {Ease::InSine, "InSine", [](double x) { return 1 - std::cos(x * kPi / 2); }},
      {Ease::OutSine, "OutSine", [](double x) { return std::sin(x * kPi / 2); }},
      {Ease::InOutSine, "InOutSine", [](double x) { return -(std::cos(kPi * x) - 1) / 2; }},
      {Ease::InQuad, "InQuad", [](double x) { return x * x; }},
      {Ease::OutQuad, "OutQuad", [](double x) { return 1 - (1 - x) * (1 - x); }},
      {Ease::Unset, "Unset is OutQuad", [](double x) { return 1 - (1 - x) * (1 - x); }},
      {Ease::InOutQuad, "InOutQuad",
       [](double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; }},
      {Ease::InCubic, "InCubic", [](double x) { return x * x * x; }},
      {Ease::OutCubic, "OutCubic", [](double x) { return 1 - std::pow(1 - x, 3); }},
      {Ease::InOutCubic, "InOutCubic",
       [](double x) { return x < 0.5 ? 4 * x * x * x : 1 - std::pow(-2 * x + 2, 3) / 2; }},
      {Ease::InQuart, "InQuart", [](double x) { return std::pow(x, 4); }},
      {Ease::OutQuart, "OutQuart", [](double x) { return 1 - std::pow(1 - x, 4); }},
      {Ease::InOutQuart, "InOutQuart",
       [](double x) { return x < 0.5 ? 8 * std::pow(x, 4) : 1 - std::pow(-2 * x + 2, 4) / 2; }},
      {Ease::InQuint, "InQuint", [](double x) { return std::pow(x, 5); }},
      {Ease::OutQuint, "OutQuint", [](double x) { return 1 - std::pow(1 - x, 5); }},
      {Ease::InOutQuint, "InOutQuint",
       [](double x) { return x < 0.5 ? 16 * std::pow(x, 5) : 1 - std::pow(-2 * x + 2, 5) / 2; }},
      {Ease::InExpo, "InExpo", [](double x) { return x == 0 ? 0 : std::pow(2, 10 * x - 10); }},
      {Ease::OutExpo, "OutExpo", [](double x) { return x == 1 ? 1 : 1 - std::pow(2, -10 * x); }},
      {Ease::InOutExpo, "InOutExpo",
       [](double x) {
         // Without this x = 0 would give 2^-10 / 2, about 0.0005, and x = 1 would fall short of 1
         // by the same amount.
         if (x == 0 || x == 1)
           return x;
         return x < 0.5 ? std::pow(2, 20 * x - 10) / 2 : (2 - std::pow(2, -20 * x + 10)) / 2;
       }},
      {Ease::InCirc, "InCirc", [](double x) { return 1 - std::sqrt(1 - x * x); }},
      {Ease::OutCirc, "OutCirc", [](double x) { return std::sqrt(1 - (x - 1) * (x - 1)); }},
      {Ease::InOutCirc, "InOutCirc",
       [](double x) {
         // Each half is a quarter circle at half size. At x = 0.5 the second root is 0, so the
         // value there is 0.5.
         return x < 0.5 ? (1 - std::sqrt(1 - 4 * x * x)) / 2
                        : (std::sqrt(1 - std::pow(-2 * x + 2, 2)) + 1) / 2;
       }},
      {Ease::InElastic, "InElastic", InElastic},
      {Ease::OutElastic, "OutElastic", OutElastic},
      {Ease::InOutElastic, "InOutElastic", InOutElastic},
      {Ease::InBack, "InBack", [](double x) { return (kS + 1) * x * x * x - kS * x * x; }},
      {Ease::OutBack, "OutBack",
       [](double x) { return 1 + (kS + 1) * std::pow(x - 1, 3) + kS * std::pow(x - 1, 2); }},
      {Ease::InOutBack, "InOutBack",
       [c2](double x) {
         // The second half takes over at x = 0.5, where 2x - 2 is -1 and the sum is (-(c2 + 1) +
         // c2 + 2) / 2 = 0.5.
         return x < 0.5 ? (std::pow(2 * x, 2) * ((c2 + 1) * 2 * x - c2)) / 2
                        : (std::pow(2 * x - 2, 2) * ((c2 + 1) * (x * 2 - 2) + c2) + 2) / 2;
       }},
      {Ease::InBounce, "InBounce", [](double x) { return 1 - OutBounce(1 - x); }},
      {Ease::OutBounce, "OutBounce", OutBounce},
      {Ease::InOutBounce, "InOutBounce",
       [](double x) {
         // The first half is the bounce mirrored, the second the plain bounce, both at half
         // height. For x = 0.25, OutBounce(0.5) is 0.765625, so the result is 0.1171875.
         return x < 0.5 ? (1 - OutBounce(1 - 2 * x)) / 2 : (1 + OutBounce(2 * x - 1)) / 2;
       }},
      // One flash (the default overshoot truncates to 1) is the plain curve.
      {Ease::Flash, "Flash", [](double x) { return x; }},
      {Ease::InFlash, "InFlash", [](double x) { return x * x; }},
      {Ease::OutFlash, "OutFlash", [](double x) { return 1 - (1 - x) * (1 - x); }},
      {Ease::InOutFlash, "InOutFlash",
       [](double x) { return x < 0.5 ? 2 * x * x : 1 - std::pow(-2 * x + 2, 2) / 2; }},
      {Ease::Custom, "Custom without a curve is linear", [](double x) { return x; }},
  };
}

// Quarter points are exact in float and in double, so both sides get the same t. They take in both
// ends, where several formulas have special cases, and 0.5, where the in-out eases change halves.
TEST(EaseManagerTest, EveryEaseMatchesItsFormulaAtQuarterPoints) {
  for (const EaseCase& c : Cases()) {
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      EXPECT_NEAR(EaseManager::Evaluate(c.ease, float(t)), c.formula(t), 2e-5)
          << c.name << " at t = " << t;
    }
  }
}

// The scheduler's per-frame path eases through EvaluateQuick; it must give what Evaluate gives for
// every ease, every point of the course and every overshoot, amplitude and period.
TEST(EaseManagerTest, QuickPathMatchesTheFullOneForEveryEase) {
  struct Parameters {
    float overshoot, period;
  };
  const Parameters parameters[] = {{EaseManager::kDefaultOvershoot, EaseManager::kDefaultPeriod},
                                   {0.0f, 0.0f},
                                   {0.5f, 0.2f},
                                   {3.0f, 0.6f},
                                   {2.7f, -0.5f},
                                   {4.0f, 1.0f}};
  constexpr int kPoints = 4093;  // prime: most points are no binary fractions, whose sums are exact
  for (int e = int(Ease::Unset); e <= int(Ease::Custom); ++e) {
    const Ease ease = Ease(e);
    for (const Parameters& p : parameters) {
      float worst = 0, worstAt = 0;
      for (int i = 0; i <= kPoints; ++i) {
        const float t = float(i) / kPoints;
        const float full = EaseManager::Evaluate(ease, t, p.overshoot, p.period);
        const float quick = EaseManager::EvaluateQuick(ease, t, p.overshoot, p.period);
        // Relative to the larger of the value and 1: a unit in the last place of 1 at most.
        const float error = std::abs(quick - full) / std::max(1.0f, std::abs(full));
        if (!(error <= worst)) {
          worst = error;
          worstAt = t;
        }
      }
      EXPECT_LE(worst, std::numeric_limits<float>::epsilon())
          << "ease " << e << " (overshoot " << p.overshoot << ", period " << p.period
          << ") differs most at t = " << worstAt;
    }
  }
}

TEST(EaseManagerTest, BackOvershootIsAParameter) {
  // s = 0: InBack is a plain cubic.
  EXPECT_NEAR(EaseManager::Evaluate(Ease::InBack, 0.5f, 0.0f), 0.125, 1e-6);
  // With the default overshoot the value is 2.70158 * 0.015625 - 1.70158 * 0.0625, about -0.064.
  // OutBack at 0.75 is its mirror image, about 1.064.
  EXPECT_LT(EaseManager::Evaluate(Ease::InBack, 0.25f), 0.0f);   // dips below the start
  EXPECT_GT(EaseManager::Evaluate(Ease::OutBack, 0.75f), 1.0f);  // overshoots the end
}

TEST(EaseManagerTest, FlashCountsWholeFlashesAndReturnsOnEvenCounts) {
  // Two flashes go to the end and back: at the middle the value is at its peak, at the end 0.
  EXPECT_NEAR(EaseManager::Evaluate(Ease::Flash, 0.5f, 2.0f), 1.0, 1e-6);
  // Each of two flashes takes half the time, so 0.25 is halfway up the first.
  EXPECT_NEAR(EaseManager::Evaluate(Ease::Flash, 0.25f, 2.0f), 0.5, 1e-6);
  EXPECT_NEAR(EaseManager::Evaluate(Ease::Flash, 1.0f, 2.0f), 0.0, 1e-6);
  // 2.7 flashes count as 2.
  EXPECT_NEAR(EaseManager::Evaluate(Ease::Flash, 1.0f, 2.7f), 0.0, 1e-6);
  // Three flashes end at the end value.
  EXPECT_NEAR(EaseManager::Evaluate(Ease::Flash, 1.0f, 3.0f), 1.0, 1e-6);
}

TEST(EaseManagerTest, CustomEaseUsesTheCurve) {
  // The curve returns to 0 on purpose: a custom ease need not end at 1, and the value at t = 1
  // shows that the end is not forced. Both samples fall on keys, so tangents play no part.
  const AnimationCurve curve({Keyframe(0, 0), Keyframe(0.5f, 1), Keyframe(1, 0)});
  EXPECT_NEAR(EaseManager::Evaluate(Ease::Custom, &curve, 0.5f, 0, 0), 1.0, 1e-6);
  EXPECT_NEAR(EaseManager::Evaluate(Ease::Custom, &curve, 1.0f, 0, 0), 0.0, 1e-6);
  // Other eases ignore the curve.
  EXPECT_NEAR(EaseManager::Evaluate(Ease::Linear, &curve, 0.5f, 0, 0), 0.5, 1e-6);
}

TEST(AnimationCurveTest, HermiteBetweenKeysAndClampedOutside) {
  // The slope is 4 / 2 = 2, so 0.5 gives 1 and 1.5 gives 3. Outside the keys the end values 0 and
  // 4 hold; the line is not continued.
  const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 4);
  EXPECT_NEAR(line.Evaluate(0.5f), 1.0, 1e-6);
  EXPECT_NEAR(line.Evaluate(1.5f), 3.0, 1e-6);
  EXPECT_NEAR(line.Evaluate(-1), 0.0, 1e-6);
  EXPECT_NEAR(line.Evaluate(3), 4.0, 1e-6);

  const AnimationCurve smooth = AnimationCurve::EaseInOut(0, 0, 1, 1);
  EXPECT_NEAR(smooth.Evaluate(0.5f), 0.5, 1e-6);
  EXPECT_NEAR(smooth.Evaluate(0.25f), 3 * 0.0625 - 2 * 0.015625, 1e-6);  // smoothstep
  // A symmetric curve: 0.15625 at a quarter and 0.84375 at three quarters.
  EXPECT_NEAR(smooth.Evaluate(0.25f) + smooth.Evaluate(0.75f), 1.0, 1e-6);

  // Tangents: value 0 at both ends with slope 4 out of the first key and -4 into the last.
  const AnimationCurve hump({Keyframe(0, 0, 0, 4), Keyframe(1, 0, -4, 0)});
  // h10(0.5) = 0.125, h11(0.5) = -0.125: 0.125 * 4 + (-0.125) * (-4) = 1.
  EXPECT_NEAR(hump.Evaluate(0.5f), 1.0, 1e-6);
}

TEST(AnimationCurveTest, KeysStaySortedAndReplaceAtTheSameTime) {
  // The keys are given out of order, so the constructor has to sort them.
  AnimationCurve curve({Keyframe(1, 10), Keyframe(0, 0)});
  EXPECT_EQ(curve.keys().front().time, 0);
  EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 5)), 1);
  // A key at an existing time takes its place: the same index comes back and the length stays 3,
  // with value 7 instead of 5.
  EXPECT_EQ(curve.AddKey(Keyframe(0.5f, 7)), 1);
  EXPECT_EQ(curve.length(), 3);
  EXPECT_NEAR(curve.Evaluate(0.5f), 7.0, 1e-6);
  // With no keys the value is 0; with one key its value holds at all times, even before the key.
  EXPECT_EQ(AnimationCurve().Evaluate(0.3f), 0);
  EXPECT_EQ(AnimationCurve({Keyframe(2, 9)}).Evaluate(0), 9);
  // An infinite tangent is a step.
  const AnimationCurve step({Keyframe(0, 1, 0, INFINITY), Keyframe(1, 2, INFINITY, 0)});
  // The first key's value holds through the interval; a blend would be close to 2 here.
  EXPECT_EQ(step.Evaluate(0.9f), 1);
}

}  // namespace
