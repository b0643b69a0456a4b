// Clip sampling at exact times: key values, linear and Hermite in-betweens, clamping.
#include <gtest/gtest.h>

#include "engine/animation/AnimationClip.h"

namespace sc::test {
namespace {

using engine::AnimationClip;
using engine::AnimationClipData;
using engine::ClipCurve;
using engine::HumanBodyBones;
using engine::Quat;
using engine::Vector3;

// Builds a clip of length 2 through the same checks as a loaded one, so key times must lie in 0 to
// 2. A refused clip fails the test with the loader's message, but the test goes on.
AnimationClip Make(const std::string& interpolation, std::vector<ClipCurve> curves) {
  AnimationClipData data;
  data.name = "Test";
  data.length = 2;
  data.interpolation = interpolation;
  data.curves = std::move(curves);
  AnimationClip clip;
  std::string error;
  EXPECT_TRUE(AnimationClip::FromData(data, clip, error)) << error;
  return clip;
}

// The x steps are uneven (1, then 3) and y stands still in the second half, so a sample taken from
// the wrong segment shows up. BadClipsAreRefusedWithTheField also uses it as its valid starting
// point.
ClipCurve HipsPath() {
  ClipCurve curve;
  curve.bone = "Hips";
  curve.position = {{0, {0, 0, 0}}, {1, {1, 2, 0}}, {2, {4, 2, 0}}};
  return curve;
}

TEST(AnimationClipTest, LinearPositionsAtExactTimes) {
  const AnimationClip clip = Make("Linear", {HipsPath()});
  const auto& curve = *clip.Curve(HumanBodyBones::Hips);
  // Between keys the value is a plain blend: at 1.5, x is 1 + 0.5 * (4 - 1) = 2.5. The times -1
  // and 3 lie outside the keys and give the first and last key instead of extrapolating.
  const std::vector<std::pair<float, Vector3>> cases = {
      {-1, {0, 0, 0}}, {0, {0, 0, 0}},       {0.25f, {0.25f, 0.5f, 0}},
      {1, {1, 2, 0}},  {1.5f, {2.5f, 2, 0}}, {2, {4, 2, 0}},
      {3, {4, 2, 0}}};
  for (const auto& [time, expected] : cases) {
    SCOPED_TRACE(time);
    const Vector3 value = clip.SamplePosition(curve, time);
    EXPECT_NEAR(value.x, expected.x, 1e-6);
    EXPECT_NEAR(value.y, expected.y, 1e-6);
  }
}

// Linear sampling would give x 0.5 and 2.5 at the two in-between times, so the expected 0.25 and
// 2.75 tell the modes apart. For y at 1.5 the same weights give 0.5 * 2 + 0.125 * 1 + 0.5 * 2 =
// 2.125.
TEST(AnimationClipTest, HermiteUsesNeighbourSlopesAndFlatEnds) {
  const AnimationClip clip = Make("Hermite", {HipsPath()});
  const auto& curve = *clip.Curve(HumanBodyBones::Hips);
  // x keys 0, 1, 4: slope 2 at the middle key, 0 at both ends.
  // t = 0.5: h00 0.5, h10 0.125, h01 0.5, h11 -0.125 -> 0.5 * 1 + (-0.125) * 2 = 0.25.
  // t = 1.5: 0.5 * 1 + 0.125 * 2 + 0.5 * 4 = 2.75.
  EXPECT_NEAR(clip.SamplePosition(curve, 0.5f).x, 0.25, 1e-6);
  EXPECT_NEAR(clip.SamplePosition(curve, 1.5f).x, 2.75, 1e-6);
  EXPECT_NEAR(clip.SamplePosition(curve, 1).x, 1, 1e-6);
  // y keys 0, 2, 2: slope 1 at the middle key, so the curve overshoots 2 after it.
  EXPECT_GT(clip.SamplePosition(curve, 1.5f).y, 2.0f);
}

TEST(AnimationClipTest, LinearRotationsSlerpEulerAndQuaternionKeys) {
  ClipCurve arm;
  arm.bone = "LeftUpperArm";
  // Keys in either form can be mixed in one curve. The middle quaternion is a turn of 90 degrees
  // about y (sine and cosine of 45 degrees), so the three keys stand at yaw 0, 90 and 180.
  arm.rotation = {{0, std::vector<float>{0, 0, 0}, std::nullopt},
                  {1, std::nullopt, std::vector<float>{0, 0.7071068f, 0, 0.7071068f}},
                  {2, std::vector<float>{0, 180, 0}, std::nullopt}};
  const AnimationClip clip = Make("Linear", {arm});
  const auto& curve = *clip.Curve(HumanBodyBones::LeftUpperArm);
  const std::vector<std::pair<float, float>> cases = {
      {0, 0}, {0.5f, 45}, {1, 90}, {1.5f, 135}, {2, 180}};
  for (const auto& [time, yaw] : cases) {
    SCOPED_TRACE(time);
    EXPECT_LT(Quat::Angle(clip.SampleRotation(curve, time), Quat::Euler(0, yaw, 0)), 0.01f);
  }
  // A bone without a curve gives null, so the result must be checked before use unless the bone is
  // known to be in the clip.
  EXPECT_EQ(clip.Curve(HumanBodyBones::Head), nullptr);
}

TEST(AnimationClipTest, HermiteRotationsStayNormalisedAndHitTheKeys) {
  ClipCurve arm;
  arm.bone = "Spine";
  arm.rotation = {{0, std::vector<float>{0, 0, 0}, std::nullopt},
                  {1, std::vector<float>{40, 0, 0}, std::nullopt},
                  {2, std::vector<float>{0, 0, 0}, std::nullopt}};
  const AnimationClip clip = Make("Hermite", {arm});
  const auto& curve = *clip.Curve(HumanBodyBones::Spine);
  EXPECT_LT(Quat::Angle(clip.SampleRotation(curve, 1), Quat::Euler(40, 0, 0)), 0.01f);
  // The middle key's neighbours are equal, so its slope is 0 like that of the ends. Halfway, both
  // keys then weigh 0.5, which gives 20 of the 40 degrees.
  const engine::Quaternion half = clip.SampleRotation(curve, 0.5f);
  // A weighted sum of two different unit quaternions is generally not of unit length, so this
  // holds only if the sample is normalised.
  EXPECT_NEAR(glm::length(half), 1, 1e-5);
  EXPECT_LT(Quat::Angle(half, Quat::Euler(20, 0, 0)), 0.5f);  // flat ends, symmetric keys
}

TEST(AnimationClipTest, BadClipsAreRefusedWithTheField) {
  struct Case {
    std::function<void(AnimationClipData&)> change;
    std::string error;
  };
  // The position keys stand at 0, 1 and 2 in a clip of length 2. Moving the last to 0.5 breaks the
  // order, moving it to 3 leaves the clip. Renaming the bone to Head keeps its position keys,
  // which only Hips may have. Of two curves for one bone, the second is blamed.
  const std::vector<Case> cases = {
      {[](AnimationClipData& d) { d.length = 0; },
       "field 'length': the length must be a positive number of seconds"},
      {[](AnimationClipData& d) { d.interpolation = "Cubic"; },
       "field 'interpolation': expected \"Linear\" or \"Hermite\", found \"Cubic\""},
      {[](AnimationClipData& d) { d.curves[0].bone = "Tail"; },
       "field 'curves[0].bone': 'Tail' is not a human bone name"},
      {[](AnimationClipData& d) { d.curves[0].bone = "Head"; },
       "field 'curves[0].position': only the Hips curve may move"},
      {[](AnimationClipData& d) { d.curves[0].position[2].time = 0.5f; },
       "field 'curves[0].position[2].time': key times must increase"},
      {[](AnimationClipData& d) { d.curves[0].position[2].time = 3; },
       "field 'curves[0].position[2].time': the time must lie in [0, length]"},
      {[](AnimationClipData& d) {
         d.curves[0].position[1].value = {1, 2};
       },
       "field 'curves[0].position[1].value': expected 3 numbers"},
      {[](AnimationClipData& d) {
         d.curves[0].rotation = {{0, std::nullopt, std::nullopt}};
       },
       "field 'curves[0].rotation[0]': a rotation key needs either 'euler' or 'quaternion'"},
      {[](AnimationClipData& d) {
         d.curves[0].rotation = {{0, std::nullopt, std::vector<float>{0, 0, 0, 0}}};
       },
       "field 'curves[0].rotation[0].quaternion': the quaternion has no length"},
      {[](AnimationClipData& d) { d.curves.push_back(d.curves[0]); },
       "field 'curves[1].bone': the bone Hips has two curves"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    AnimationClipData data;
    data.length = 2;
    data.curves = {HipsPath()};
    // The change goes into a newly built valid clip, so the expected error can come only from this
    // one edit.
    c.change(data);
    AnimationClip clip;
    std::string error;
    EXPECT_FALSE(AnimationClip::FromData(data, clip, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace sc::test
