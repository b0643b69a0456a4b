// The interaction weight curve: ends, straight segments, eased keys, steps and key edits.
#include "engine/ik/IKCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::IKCurve;
using engine::IKCurveKey;

TEST(IKCurveTest, EmptySingleAndClampedEnds) {
  EXPECT_EQ(IKCurve().Evaluate(0.3f), 0);
  // A single key gives its value at every time.
  EXPECT_EQ(IKCurve({{0.5f, 0.7f}}).Evaluate(2), 0.7f);
  const IKCurve curve = IKCurve::Linear({{0.2f, 0.1f}, {1, 0.9f}});
  // Outside the keys, the value of the nearest end is held.
  EXPECT_FLOAT_EQ(curve.Evaluate(-1), 0.1f);
  EXPECT_FLOAT_EQ(curve.Evaluate(5), 0.9f);
  // The duration is the time of the last key, not the 0.8 between first and last.
  EXPECT_FLOAT_EQ(curve.duration(), 1);
  EXPECT_EQ(IKCurve().duration(), 0);
}

TEST(IKCurveTest, LinearRunsStraightBetweenItsPoints) {
  const IKCurve curve = IKCurve::Linear({{1, 1}, {0, 0}, {1.5f, 0}});  // sorted on the way in
  struct Case {
    float time, value;
  };
  // After the peak the curve falls from 1 to 0 within 0.5, so time 1.4 gives 1 - 0.4 / 0.5 = 0.2.
  for (const Case c :
       {Case{0.25f, 0.25f}, Case{0.5f, 0.5f}, Case{1, 1}, Case{1.25f, 0.5f}, Case{1.4f, 0.2f}}) {
    SCOPED_TRACE(c.time);
    EXPECT_NEAR(curve.Evaluate(c.time), c.value, 1e-5f);
  }
}

TEST(IKCurveTest, FlatTangentsEaseAndInfiniteOnesStep) {
  // Keys given without tangents get flat ones.
  const IKCurve eased({{0, 0}, {1, 1}});
  EXPECT_NEAR(eased.Evaluate(0.5f), 0.5f, 1e-6f);
  // 3 * 0.0625 - 2 * 0.015625 = 0.15625, where a straight line would give 0.25.
  EXPECT_NEAR(eased.Evaluate(0.25f), 0.15625f, 1e-6f);  // 3s^2 - 2s^3
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite tangent holds the earlier value until the next key's time is reached.
  const IKCurve step({{0, 0, 0, inf}, {1, 1, inf, 0}});
  EXPECT_EQ(step.Evaluate(0.99f), 0);
  EXPECT_EQ(step.Evaluate(1), 1);
}

TEST(IKCurveTest, AddKeyKeepsTimeOrderAndReplacesAnEqualTime) {
  IKCurve curve;
  curve.AddKey({1, 1});
  curve.AddKey({0, 0});
  // Replaces the value at time 1, so the curve keeps two keys.
  curve.AddKey({1, 0.5f});
  ASSERT_EQ(curve.keys().size(), 2u);
  EXPECT_EQ(curve.keys()[0].time, 0);
  EXPECT_EQ(curve.keys()[1].value, 0.5f);
}

}  // namespace
