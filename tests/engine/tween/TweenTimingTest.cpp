// Per-frame timing of value tweens: first advance, delays, loops, speed, snapping, time scale,
// zero length, callbacks, kills.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/log/LogCapture.h"
#include "engine/time/Time.h"
#include "engine/tween/AnimationCurve.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace {

using engine::DOTween;
using engine::DOVirtual;
using engine::Ease;
using engine::LoopType;
using engine::Tween;
using sc::test::TweenTest;

// The getter and the setter both work on value, so it is the source of a tween's start as well as
// its output: whatever a test writes there before a tween starts becomes that tween's start. To is
// public because a component declared inside a test calls it through a FloatTweenTest pointer.
class FloatTweenTest : public TweenTest {
 public:
  float value = 0;
  Tween To(float end, float duration) {
    return DOTween::To([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
};

TEST_F(FloatTweenTest, LinearTweenMovesByOneFramePerFrameAndEndsExactly) {
  Tween tween = To(60, 1).SetEase(Ease::Linear);
  EXPECT_EQ(value, 0) << "nothing is written before the tween phase";
  // 60 units in 60 frames make one unit per frame, so the frame number doubles as the expected
  // value. The loop stops at 59 because the 60th frame also ends the tween.
  for (int frame = 1; frame <= 59; ++frame) {
    Frames(1);
    ASSERT_NEAR(value, frame, 1e-3) << "frame " << frame;
    ASSERT_TRUE(tween.IsActive());
  }
  Frames(1);
  // Exact comparison on purpose: the last frame has to land on the end value itself, not on a sum
  // of steps.
  EXPECT_EQ(value, 60);
  EXPECT_FALSE(tween.IsActive()) << "a completed tween is killed in the frame it ends";
}

TEST_F(FloatTweenTest, DefaultEaseIsOutQuad) {
  To(1, 1);
  Seconds(0.5);
  // Out-quad at half time is 1 - (1 - 0.5)^2 = 0.75, where a linear ease would give 0.5.
  EXPECT_NEAR(value, 0.75, 1e-5);
}

TEST_F(FloatTweenTest, StartValueIsReadWhenTheTweenStartsAfterItsDelay) {
  To(10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Frames(29);
  value = 4;  // changed during the delay: the tween starts from here
  Frames(1);  // 0.5 s: the delay is over, no time left over
  EXPECT_EQ(value, 4);
  Frames(30);
  // Half of the one second tween from 4 to 10: 4 + 6 * 0.5 = 7. A start read at creation would
  // give 5 here.
  EXPECT_NEAR(value, 7, 1e-4);
  Frames(30);
  EXPECT_EQ(value, 10);
}

TEST_F(FloatTweenTest, ElapsedCountsFromTheEndOfTheDelay) {
  Tween tween = To(1, 1).SetDelay(0.25f);
  Frames(10);
  EXPECT_EQ(tween.Elapsed(), 0);
  EXPECT_NEAR(tween.Delay(), 0.25, 1e-6);
  // 30 frames have now passed, 0.5 s in all. The delay took 0.25 s of them, which leaves 15 frames
  // of elapsed time.
  Frames(20);
  EXPECT_NEAR(tween.Elapsed(), 15.0 / 60, 1e-6);
}

TEST_F(FloatTweenTest, CustomCurveAndEaseParameters) {
  const engine::AnimationCurve curve(
      {engine::Keyframe(0, 0), engine::Keyframe(0.5f, 2), engine::Keyframe(1, 1)});
  To(10, 1).SetEase(curve);
  Seconds(0.5);
  // The key at 0.5 has the value 2, so the result is 0 + 10 * 2 = 20, beyond the end value: a
  // curve's output is not clamped to 1.
  EXPECT_NEAR(value, 20, 1e-3) << "the curve's value scales the change";
  Seconds(0.5);
  EXPECT_EQ(value, 10);

  // Back to 0, or the next tween would start from the 10 that the curve left behind.
  value = 0;
  To(1, 1).SetEase(Ease::OutBack, 0.0f);  // no overshoot: a plain out-cubic
  Seconds(0.5);
  // Out-cubic at half time: 1 - 0.5^3 = 0.875.
  EXPECT_NEAR(value, 0.875, 1e-4);
}

TEST_F(FloatTweenTest, TimeLeftOverFromTheDelayMovesTheTweenAtOnce) {
  clock().SetStep(0.25);
  Frames(1);
  To(1, 1).SetEase(Ease::Linear).SetDelay(0.1f);
  // One 0.25 s frame first uses up the 0.1 s delay and then spends the other 0.15 s on the tween.
  Frames(1);
  EXPECT_NEAR(value, 0.15, 1e-5);
}

TEST_F(FloatTweenTest, TweenMadeInUpdateAdvancesInThatFrameAndOneMadeInLateUpdateNextFrame) {
  // Makes one tween from either Update or LateUpdate, chosen by late. The made flag keeps later
  // frames from adding more, and test has to be set before the first frame runs.
  struct Maker : engine::MonoBehaviour {
    FloatTweenTest* test = nullptr;
    bool late = false;
    bool made = false;
    void Update() override {
      if (!late && !made)
        Make();
    }
    void LateUpdate() override {
      if (late && !made)
        Make();
    }
    void Make() {
      made = true;
      test->To(60, 1).SetEase(Ease::Linear);
    }
  };
  auto& maker = engine::GameObject::Create("maker").AddComponent<Maker>();
  maker.test = this;
  Frames(1);
  EXPECT_NEAR(value, 1, 1e-4) << "made in Update: a whole frame in the same tween phase";

  value = 0;
  // Removes the tween from the first half, which has 59 frames to go and would otherwise go on
  // writing value. The flags are changed only afterwards, so the next frame makes its tween in
  // LateUpdate.
  DOTween::Clear();
  maker.made = false;
  maker.late = true;
  Frames(1);
  EXPECT_EQ(value, 0) << "made in LateUpdate: after the tween phase";
  Frames(1);
  EXPECT_NEAR(value, 1, 1e-4);
}

struct LoopCase {
  LoopType type;
  int loops;
  std::vector<float> atHalfSeconds;  // value after each 0.5 s, 0.5 s loops of 0 -> 10 linear
  int stepCompletes;
};

TEST_F(FloatTweenTest, LoopsRestartYoyoIncremental) {
  // For Restart only the last entry is compared with the value, since the earlier loop ends
  // already show the start of the next loop.
  const std::vector<LoopCase> cases = {
      {LoopType::Restart, 3, {10, 10, 10}, 3},
      {LoopType::Yoyo, 3, {10, 0, 10}, 3},
      {LoopType::Yoyo, 2, {10, 0}, 2},
      {LoopType::Incremental, 3, {10, 20, 30}, 3},
  };
  for (const LoopCase& c : cases) {
    // The previous case leaves value at its own end, and each tween reads its start from there.
    value = 0;
    int steps = 0;
    int completes = 0;
    Tween tween = To(10, 0.5f)
                      .SetEase(Ease::Linear)
                      .SetLoops(c.loops, c.type)
                      .OnStepComplete([&] { ++steps; })
                      .OnComplete([&] { ++completes; });
    // Half of the first loop, where the three types still agree: 10 * 0.25 / 0.5 = 5.
    Frames(15);
    const float quarter = c.type == LoopType::Incremental ? 5.0f : 5.0f;
    EXPECT_NEAR(value, quarter, 1e-4) << int(c.type);
    for (size_t i = 0; i < c.atHalfSeconds.size(); ++i) {
      // 15 frames already ran above, so the first loop needs only 15 more; each later loop takes
      // the full 30.
      Frames(i == 0 ? 15 : 30);
      if (i + 1 < c.atHalfSeconds.size() && c.type == LoopType::Restart) {
        // A restart loop that just ended shows the start of the next one.
        EXPECT_NEAR(value, 0, 1e-4) << "restart, after loop " << i;
      } else {
        EXPECT_NEAR(value, c.atHalfSeconds[i], 1e-3) << int(c.type) << " after loop " << i;
      }
    }
    // The last loop counts as a step as well, so three loops give three steps but a single
    // completion.
    EXPECT_EQ(steps, c.stepCompletes) << int(c.type);
    EXPECT_EQ(completes, 1) << int(c.type);
    EXPECT_FALSE(tween.IsActive());
  }
}

TEST_F(FloatTweenTest, YoyoGoesBackwardsOnOddLoops) {
  To(10, 0.5f).SetEase(Ease::Linear).SetLoops(2, LoopType::Yoyo);
  // 45 frames are 0.75 s: 0.5 s up to 10, then 0.25 s back down to 5. Six more frames are 0.1 s, a
  // fifth of a loop, and take off another 2.
  Frames(30 + 15);  // a quarter into the way back
  EXPECT_NEAR(value, 5, 1e-4);
  Frames(6);
  EXPECT_NEAR(value, 3, 1e-4);
}

TEST_F(FloatTweenTest, InfiniteLoopsNeverCompleteAndCountEveryStep) {
  int steps = 0;
  bool completed = false;
  Tween tween =
      To(1, 0.25f).SetLoops(-1, LoopType::Yoyo).OnStepComplete([&] { ++steps; }).OnComplete([&] {
        completed = true;
      });
  Seconds(10);
  // 10 s of 0.25 s loops are 40 steps, each counted although the tween has no end.
  EXPECT_EQ(steps, 40);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(tween.IsActive());
  // A tween without an end reports -1 in place of a total length.
  EXPECT_EQ(tween.Duration(), -1);
  EXPECT_EQ(tween.CompletedLoops(), 40);
  tween.Complete();  // does nothing for infinite loops
  EXPECT_TRUE(tween.IsActive());
}

TEST_F(FloatTweenTest, ZeroDurationCompletesAtItsFirstAdvanceWithAllCallbacks) {
  Tween tween = To(5, 0)
                    .OnStart(Record("start"))
                    .OnUpdate(Record("update"))
                    .OnStepComplete(Record("step"))
                    .OnComplete(Record("complete"))
                    .OnKill(Record("kill"));
  // Even a tween of no length waits for the tween phase; creating it writes nothing.
  EXPECT_EQ(value, 0);
  Frames(1);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "update", "step", "complete", "kill"}));
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(FloatTweenTest, ZeroDurationInfiniteLoopIsCaughtAndPlaysOnce) {
  engine::LogCapture log;
  int steps = 0;
  // Each loop uses up no time, so one advance could go round forever. The tween is cut to a single
  // play and a line is logged, which is why the capture is set up before the frame runs.
  To(5, 0).SetLoops(-1).OnStepComplete([&] { ++steps; });
  Frames(1);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(value, 5);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().back().text,
            "Tween: an infinite loop of a tween that takes no time never ends; it plays once");
}

TEST_F(FloatTweenTest, CallbacksFireOnceEachInOrder) {
  int updates = 0;
  To(1, 0.1f)
      .OnStart(Record("start"))
      .OnUpdate([&] { ++updates; })
      .OnStepComplete(Record("step"))
      .OnComplete(Record("complete"))
      .OnKill(Record("kill"));
  // The tween ends after 6 frames; the other 14 show that nothing fires again afterwards.
  Frames(20);
  EXPECT_EQ(calls, (std::vector<std::string>{"start", "step", "complete", "kill"}));
  EXPECT_EQ(updates, 6) << "0.1 s on a 1/60 s clock is six frames";
}

TEST_F(FloatTweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
  value = 2;
  Tween tween = To(8, 3).SetSpeedBased().SetEase(Ease::Linear);  // 6 units at 3 per second
  // The duration depends on the start value, which is read when the tween starts, so it is checked
  // only after a first frame: (8 - 2) / 3 = 2 s.
  Frames(1);
  EXPECT_NEAR(tween.Duration(), 2, 1e-6);
  Frames(59);
  EXPECT_NEAR(value, 5, 1e-4);
  Frames(60);
  EXPECT_EQ(value, 8);
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(FloatTweenTest, SnappingWritesWholeUnits) {
  std::vector<float> seen;
  // The getter is constant and the setter only records, so seen holds exactly one entry for each
  // write.
  DOTween::To([] { return 0.0f; }, [&](float v) { seen.push_back(v); }, 10.0f, 1)
      .SetEase(Ease::Linear)
      .SetSnapping(true);
  Frames(60);
  ASSERT_EQ(seen.size(), 60u);
  for (float v : seen)
    EXPECT_EQ(v, std::round(v));
  EXPECT_EQ(seen[8], 2);  // 9/60 of 10 = 1.5 rounds away from zero
  EXPECT_EQ(seen.back(), 10);
}

// Each frame's written value of a tween that snaps is the rounded value of the same tween that
// does not, component by component, for every kind the per-frame path writes; colours never snap.
// Yoyo loops run the tweens through their loop turns (the full path) and back.
template <class V>
std::vector<float> SnapTestParts(const V& v) {
  std::vector<float> parts;
  for (int c = 0; c < V::length(); ++c)
    parts.push_back(v[c]);
  return parts;
}
std::vector<float> SnapTestParts(const engine::Color& v) {
  return {v.r, v.g, v.b, v.a};
}

class SnapTweenTest : public TweenTest {
 protected:
  template <class V>
  std::vector<std::vector<float>> Run(V start, V end, bool snapping) {
    std::vector<std::vector<float>> seen;
    V value = start;
    DOTween::To([&] { return value; },
                [&](V v) {
                  value = v;
                  seen.push_back(SnapTestParts(v));
                },
                end, 0.5f)
        .SetEase(Ease::InOutQuad)
        .SetLoops(3, LoopType::Yoyo)
        .SetSnapping(snapping);
    Frames(95);
    return seen;
  }
  template <class V>
  void ExpectSnappedIsRounded(V start, V end, bool snaps) {
    const auto plain = Run(start, end, false);
    const auto snapped = Run(start, end, true);
    ASSERT_EQ(plain.size(), 90u);
    ASSERT_EQ(snapped.size(), plain.size());
    int fractional = 0;
    for (size_t i = 0; i < plain.size(); ++i) {
      for (size_t c = 0; c < plain[i].size(); ++c) {
        const float p = plain[i][c];
        fractional += p != std::round(p);
        ASSERT_EQ(snapped[i][c], snaps ? std::round(p) : p) << "frame " << i << ", part " << c;
      }
    }
    EXPECT_GT(fractional, 0) << "the unsnapped run must write fractions for the check to bite";
  }
};

TEST_F(SnapTweenTest, SnappingRoundsEveryComponentOfEveryValueKind) {
  ExpectSnappedIsRounded(engine::Vector2(0.25f), engine::Vector2(7.3f, -4.6f), true);
  ExpectSnappedIsRounded(engine::Vector3(0.25f), engine::Vector3(7.3f, -4.6f, 11.1f), true);
  ExpectSnappedIsRounded(engine::Vector4(0.25f), engine::Vector4(7.3f, -4.6f, 11.1f, 2.5f), true);
  ExpectSnappedIsRounded(engine::Color(0.25f, 0.25f, 0.25f, 0.25f),
                         engine::Color(0.9f, 0.1f, 0.6f, 0.3f), false);
}

TEST_F(SnapTweenTest, SnappingTransformTweensWriteRoundedPoses) {
  engine::Transform& plain = engine::GameObject::Create("plain").transform();
  engine::Transform& snapped = engine::GameObject::Create("snapped").transform();
  const engine::Vector3 end(7.3f, -4.6f, 11.1f);
  engine::DOLocalMove(plain, end, 0.5f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
  engine::DOLocalMove(snapped, end, 0.5f, true).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
  engine::DOScale(plain, end, 0.5f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
  engine::DOScale(snapped, end, 0.5f)
      .SetEase(Ease::OutQuad)
      .SetLoops(2, LoopType::Yoyo)
      .SetSnapping(true);
  int fractional = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    for (int c = 0; c < 3; ++c) {
      fractional += plain.localPosition()[c] != std::round(plain.localPosition()[c]);
      ASSERT_EQ(snapped.localPosition()[c], std::round(plain.localPosition()[c])) << frame;
      ASSERT_EQ(snapped.localScale()[c], std::round(plain.localScale()[c])) << frame;
    }
  }
  EXPECT_GT(fractional, 0);
}

TEST_F(FloatTweenTest, RelativeAddsTheEndValueToTheStart) {
  value = 3;
  To(2, 0.5f).SetRelative();
  Seconds(1);
  // The end becomes 3 + 2 = 5, and the half second past the end does not add the 2 again.
  EXPECT_EQ(value, 5);
}

TEST_F(FloatTweenTest, UnscaledTweensIgnoreTimeScaleZero) {
  float scaled = 0;
  float unscaled = 0;
  DOTween::To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 1).SetEase(Ease::Linear);
  DOTween::To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 1)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  engine::Time::SetTimeScale(0);
  Frames(30);
  EXPECT_EQ(scaled, 0);
  EXPECT_NEAR(unscaled, 0.5, 1e-5);
  // At double speed 15 frames are 0.5 s of scaled time but still 0.25 s of real time, so one tween
  // goes from 0 to 0.5 and the other from 0.5 to 0.75.
  engine::Time::SetTimeScale(2);
  Frames(15);
  EXPECT_NEAR(scaled, 0.5, 1e-5);
  EXPECT_NEAR(unscaled, 0.75, 1e-5);
}

TEST_F(FloatTweenTest, DelayedCallRunsOnceOnRealTimeByDefault) {
  int calls = 0;
  engine::Time::SetTimeScale(0);
  DOVirtual::DelayedCall(0.5f, [&] { ++calls; });
  int scaledCalls = 0;
  // The last argument puts this call on scaled time, which stands still at time scale 0, so it
  // stays pending throughout the test.
  DOVirtual::DelayedCall(
      0.5f, [&] { ++scaledCalls; }, false);
  Frames(29);
  EXPECT_EQ(calls, 0);
  Frames(1);
  EXPECT_EQ(calls, 1);
  Frames(60);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(scaledCalls, 0);
}

TEST_F(FloatTweenTest, VirtualFloatHandsEachValueOn) {
  std::vector<float> seen;
  // 0.05 s are three frames, so each one moves the value by 10 / 3.
  DOVirtual::Float(10, 20, 0.05f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear);
  Frames(3);
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_NEAR(seen[0], 10 + 10.0 / 3, 1e-3);
  EXPECT_EQ(seen.back(), 20);
  // In-quad at half time is 0.5^2 = 0.25, a quarter of the way from 0 to 10.
  EXPECT_NEAR(DOVirtual::EasedValue(0, 10, 0.5f, Ease::InQuad), 2.5, 1e-6);
}

TEST_F(FloatTweenTest, IntTweenRoundsEachValue) {
  int count = 0;
  std::vector<int> seen;
  DOTween::To([&] { return count; }, [&](int v) { seen.push_back(count = v); }, 100, 1)
      .SetEase(Ease::Linear);
  Frames(60);
  EXPECT_EQ(seen[0], 2);  // 1.67
  EXPECT_EQ(seen[29], 50);
  EXPECT_EQ(count, 100);
}

TEST_F(FloatTweenTest, KillWithAndWithoutComplete) {
  Tween a = To(10, 1).OnComplete(Record("complete a")).OnKill(Record("kill a"));
  Frames(10);
  // A plain kill leaves the value where it is and skips the completion callback; only the kill
  // callback runs.
  a.Kill();
  const float frozen = value;
  Frames(10);
  EXPECT_EQ(value, frozen);
  EXPECT_EQ(calls, (std::vector<std::string>{"kill a"}));
  EXPECT_FALSE(a.IsActive());
  a.Kill();  // a dead handle is inert
  // Setters on a dead handle still chain but register nothing, so the list of calls does not grow.
  a.SetEase(Ease::InBack).OnComplete(Record("never"));
  EXPECT_EQ(calls.size(), 1u);

  calls.clear();
  Tween b = To(20, 1).OnComplete(Record("complete b")).OnKill(Record("kill b"));
  Frames(10);
  // Killing with completion jumps to the end value at once, without a frame, and reports
  // completion before the kill.
  b.Kill(true);
  EXPECT_EQ(value, 20);
  EXPECT_EQ(calls, (std::vector<std::string>{"complete b", "kill b"}));
}

TEST_F(FloatTweenTest, KillByTargetAndByIdHitOnlyTheirTweens) {
  auto& owner = engine::GameObject::Create("owner");
  auto& other = engine::GameObject::Create("other");
  float a = 0, b = 0, c = 0;
  DOTween::To([&] { return a; }, [&](float v) { a = v; }, 1.0f, 1).SetTarget(&owner);
  DOTween::To([&] { return b; }, [&](float v) { b = v; }, 1.0f, 1).SetTarget(&other);
  DOTween::To([&] { return c; }, [&](float v) { c = v; }, 1.0f, 1).SetId("c");
  EXPECT_TRUE(DOTween::IsTweening(owner));
  EXPECT_EQ(DOTween::TotalPlayingTweens(), 3);
  // The result is the number of tweens hit. The end value is written inside the call, as no frame
  // has run yet.
  EXPECT_EQ(DOTween::Kill(owner, true), 1);
  EXPECT_EQ(a, 1);
  EXPECT_FALSE(DOTween::IsTweening(owner));
  EXPECT_EQ(DOTween::Kill("c"), 1);
  Frames(30);
  EXPECT_EQ(c, 0);
  // Only this tween still runs; after half its time the default out-quad ease has brought it to
  // about 0.75.
  EXPECT_GT(b, 0.5f);
  EXPECT_EQ(DOTween::TotalPlayingTweens(), 1);
  EXPECT_EQ(DOTween::Complete(other), 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(DOTween::TotalActiveTweens(), 0);
}

TEST_F(FloatTweenTest, DestroyedTargetKillsTheTweenQuietly) {
  auto* owner = &engine::GameObject::Create("owner");
  Tween tween = To(10, 1).SetTarget(owner).OnKill(Record("kill")).OnUpdate(Record("update"));
  Frames(1);
  engine::Object::DestroyImmediate(owner);
  const float frozen = value;
  // Drops the update recorded in the first frame. What is checked is that the five frames after
  // the destroy add neither an update nor a kill.
  calls.clear();
  Frames(5);
  EXPECT_EQ(value, frozen);
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(tween.IsActive());
}

TEST_F(FloatTweenTest, PausePlayRestartGoto) {
  Tween tween = To(60, 1).SetEase(Ease::Linear);
  Frames(10);
  tween.Pause();
  EXPECT_FALSE(tween.IsPlaying());
  EXPECT_EQ(DOTween::TotalPlayingTweens(), 0);
  Frames(10);
  EXPECT_NEAR(value, 10, 1e-3);
  tween.Play();
  Frames(10);
  EXPECT_NEAR(value, 20, 1e-3);
  EXPECT_NEAR(tween.Elapsed(), 20.0 / 60, 1e-6);
  // Jumps to 0.75 * 60 = 45 at once and leaves the tween paused. Restart below writes the start
  // value at once too, but sets the tween running again.
  tween.Goto(0.75f);
  EXPECT_NEAR(value, 45, 1e-3);
  EXPECT_FALSE(tween.IsPlaying());
  tween.Restart();
  EXPECT_EQ(value, 0);
  Frames(30);
  EXPECT_NEAR(value, 30, 1e-3);
}

TEST_F(FloatTweenTest, CallbackMayKillAndMakeTweensWhileTheyRun) {
  float other = 0;
  // Declared before it is assigned, because the callback captures it by reference and needs the
  // finished handle when it runs.
  Tween self;
  self = To(10, 1).OnUpdate([&] {
    self.Kill();
    DOTween::To([&] { return other; }, [&](float v) { other = v; }, 1.0f, 0.1f)
        .SetEase(Ease::Linear);
  });
  Frames(1);
  EXPECT_FALSE(self.IsActive());
  EXPECT_EQ(other, 0) << "made during the tween phase: first advance next frame";
  Frames(6);
  EXPECT_EQ(other, 1);
}

TEST_F(FloatTweenTest, PoolSlotsAreRecycledAndOldHandlesStayDead) {
  engine::TweenManager& manager = *engine::TweenManager::current();
  Tween first = To(1, 0);
  Frames(1);
  const size_t pool = manager.poolSize();
  // Each tween ends in the frame it runs in, so at most one is alive at a time and a pool that
  // reuses its slots has no reason to grow.
  for (int i = 0; i < 5000; ++i) {
    To(1, 0);
    Frames(1);
  }
  EXPECT_EQ(manager.poolSize(), pool);
  EXPECT_FALSE(first.IsActive());
}

TEST(TweenEngineLifetimeTest, HandlesDieWithTheirEngine) {
  // The handle and the value are declared outside the block so that they outlive the engine the
  // tween runs on.
  Tween tween;
  float value = 0;
  {
    engine::Engine engine;
    tween = DOTween::To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 10);
    EXPECT_TRUE(tween.IsActive());
  }
  EXPECT_FALSE(tween.IsActive());
  engine::Engine next;
  EXPECT_FALSE(tween.IsActive()) << "a new engine's scheduler does not know the old handle";
  // Killing the old handle while another engine runs has to be harmless.
  tween.Kill();
}

TEST(TweenEngineLifetimeTest, WithoutAnEngineADeadHandleComesBack) {
  engine::LogCapture log;
  // Without an engine there is nothing to schedule on, so the call logs a line and returns an
  // inactive handle instead of failing.
  Tween tween = DOTween::To([] { return 0.0f; }, [](float) {}, 1.0f, 1);
  EXPECT_FALSE(tween.IsActive());
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().back().text, "DOTween: no engine is running; make an engine::Engine first");
}

}  // namespace
