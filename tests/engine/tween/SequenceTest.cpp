// Sequences: layout (append, join, insert, intervals, callbacks, nesting), timing without drift,
// loops, kills.
#include <gtest/gtest.h>

#include "engine/log/LogCapture.h"
#include "tests/engine/tween/TweenTestSupport.h"

namespace {

using engine::DOTween;
using engine::Ease;
using engine::LoopType;
using engine::Sequence;
using engine::Tween;
using sc::test::TweenTest;

// Three floats serve as tween targets. The factories make linear tweens, so a value at a given
// moment is plain proportion: halfway in time is halfway in value.
class SequenceTest : public TweenTest {
 protected:
  float a = 0, b = 0, c = 0;
  // The end is fixed here but the start is not passed in: the tween fetches it through the getter.
  // Two tweens of the same float can therefore follow each other in one sequence.
  Tween ToA(float end, float duration) {
    return DOTween::To([this] { return a; }, [this](float v) { a = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
  Tween ToB(float end, float duration) {
    return DOTween::To([this] { return b; }, [this](float v) { b = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
  Tween ToC(float end, float duration) {
    return DOTween::To([this] { return c; }, [this](float v) { c = v; }, end, duration)
        .SetEase(Ease::Linear);
  }
};

TEST_F(SequenceTest, LayoutGivesTheTotalDuration) {
  Sequence s = DOTween::Sequence();
  s.Append(ToA(1, 0.5f))        // 0 .. 0.5
      .Join(ToB(1, 1))          // 0 .. 1
      .AppendInterval(0.25f)    // 1 .. 1.25
      .Append(ToC(1, 0.5f))     // 1.25 .. 1.75
      .Insert(2, ToA(5, 0.5f))  // 2 .. 2.5
      .PrependInterval(0.5f);   // everything 0.5 later
  // The last step ends at 2.5, and the interval put in front moves everything by 0.5.
  EXPECT_NEAR(s.Duration(), 3.0, 1e-6);
  Seconds(1);  // sequence at 1.0: a done, b halfway, c not reached
  EXPECT_EQ(a, 1);
  EXPECT_NEAR(b, 0.5, 1e-4);
  EXPECT_EQ(c, 0);
  Seconds(1);  // 2.0: c (1.75 .. 2.25) halfway
  EXPECT_NEAR(c, 0.5, 1e-4);
  EXPECT_EQ(a, 1) << "the second tween of a is not reached before 2.5";
  Seconds(0.75);  // 2.75: the second tween of a halfway, from 1 to 5
  EXPECT_NEAR(a, 3, 1e-3);
  // This reaches 3.0, the full duration, so the sequence finishes and is no longer active.
  Seconds(0.25);
  EXPECT_EQ(a, 5);
  EXPECT_EQ(c, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, ChainedTweensHandOnLeftoverTimeWithoutDrift) {
  // Ten tweens of 0.1 s one after another on a 1/60 s clock end on frame 60, not 70.
  Sequence s = DOTween::Sequence();
  // The callbacks capture frame by reference and record its value at the moment they fire, not
  // when they are built.
  std::vector<int> endFrames;
  int frame = 0;
  for (int i = 0; i < 10; ++i)
    s.Append(ToA(float(i + 1), 0.1f).OnComplete([&] { endFrames.push_back(frame); }));
  bool done = false;
  s.OnComplete([&] { done = true; });
  // The loop has to count with the outer frame variable, because the callbacks read that one. A
  // loop variable of its own would leave them all recording 0.
  for (frame = 1; frame <= 60; ++frame)
    Frames(1);
  EXPECT_TRUE(done);
  // Stops the test if the count is wrong, since the loop below indexes all ten entries.
  ASSERT_EQ(endFrames.size(), 10u);
  // 0.1 s is 6 frames of 1/60 s, so tween i ends on frame 6 * (i + 1). Losing the leftover of a
  // frame at each handover would push the later ones back.
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(endFrames[i], 6 * (i + 1)) << "tween " << i;
  EXPECT_EQ(a, 10);
}

TEST_F(SequenceTest, LaterTweenReadsItsStartWhenReached) {
  Sequence s = DOTween::Sequence();
  // Both tweens are built while a is 0. Had the second taken its start then, it would run from 0
  // to 0, and the check after 45 frames would find 0 instead of 5.
  s.Append(ToA(10, 0.5f)).Append(ToA(0, 0.5f));
  Frames(15);
  EXPECT_NEAR(a, 5, 1e-4) << "the second tween does not write before it is reached";
  Frames(30);
  EXPECT_NEAR(a, 5, 1e-4);
  Frames(15);
  EXPECT_EQ(a, 0);
}

TEST_F(SequenceTest, CallbacksFireInTimelineOrderOnce) {
  Sequence s = DOTween::Sequence();
  s.OnStart(Record("seq start"));
  s.AppendCallback(Record("at 0"));
  s.Append(ToA(1, 0.5f).OnStart(Record("a start")).OnComplete(Record("a complete")));
  // Inserted after the tween was appended, yet it fires during it: position on the timeline
  // decides, not the order of calls. It also lies before the current end, so the next append still
  // lands at 0.5.
  s.InsertCallback(0.25f, Record("at 0.25"));
  s.AppendCallback(Record("at 0.5"));
  s.Append(ToB(1, 0.5f).OnComplete(Record("b complete")));
  s.OnComplete(Record("seq complete")).OnKill(Record("seq kill"));
  // The timeline is only 1 s long; the second extra second would reveal callbacks that fire again.
  Seconds(2);
  EXPECT_EQ(calls,
            (std::vector<std::string>{"seq start", "at 0", "a start", "at 0.25", "a complete",
                                      "at 0.5", "b complete", "seq complete", "seq kill"}));
}

TEST_F(SequenceTest, NestedSequencesRunInsideTheirParent) {
  Sequence inner = DOTween::Sequence();
  // The inner sequence is 1 s long, with its callback at its end. Appended at 0.5 it covers 0.5 to
  // 1.5 of the outer one, which makes 0.5 + 1 + 0.5 = 2 in all.
  inner.Append(ToB(1, 0.5f)).Append(ToB(2, 0.5f)).AppendCallback(Record("inner end"));
  Sequence outer = DOTween::Sequence();
  outer.Append(ToA(1, 0.5f)).Append(inner).Append(ToC(1, 0.5f)).OnComplete(Record("outer end"));
  EXPECT_NEAR(outer.Duration(), 2, 1e-6);
  Seconds(1);
  EXPECT_EQ(a, 1);
  EXPECT_NEAR(b, 1, 1e-5);
  Seconds(0.5);
  EXPECT_NEAR(b, 2, 1e-5);
  EXPECT_NEAR(c, 0, 1e-5);
  Seconds(0.5);
  EXPECT_EQ(c, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"inner end", "outer end"}));
  // The nested sequence does not outlive its parent.
  EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, YoyoSequenceRunsBackwardsAndRestartRewinds) {
  Sequence yoyo = DOTween::Sequence();
  // One pass takes 1 s and the second runs backwards, so after 1.25 s the position is 0.75 and
  // after 1.75 s it is 0.25. On the way back b is undone before a.
  yoyo.Append(ToA(10, 0.5f)).Append(ToB(10, 0.5f)).SetLoops(2, LoopType::Yoyo);
  Seconds(1.25);  // back a quarter: b at 5, a untouched at 10
  EXPECT_NEAR(b, 5, 1e-3);
  EXPECT_EQ(a, 10);
  Seconds(0.5);
  EXPECT_EQ(b, 0);
  EXPECT_NEAR(a, 5, 1e-3);
  Seconds(0.25);
  EXPECT_EQ(a, 0);
  EXPECT_FALSE(yoyo.IsActive());

  int steps = 0;
  Sequence restart = DOTween::Sequence();
  // Three loops of 0.5 s. After 0.75 s the second loop is halfway, and by 1.5 s the step callback
  // has fired once per loop, the last one included.
  restart.Append(ToC(10, 0.5f)).SetLoops(3).OnStepComplete([&] { ++steps; });
  Seconds(0.75);
  EXPECT_NEAR(c, 5, 1e-3) << "the second loop starts again from 0";
  Seconds(0.75);
  EXPECT_EQ(c, 10);
  EXPECT_EQ(steps, 3);
}

TEST_F(SequenceTest, SequenceDelayAndUnscaledTime) {
  Sequence s = DOTween::Sequence();
  s.Append(ToA(1, 0.5f)).SetDelay(0.5f).SetUpdate(true);
  // With scaled time stopped only an unscaled sequence can move. Of the 0.75 s of real time the
  // delay takes 0.5, which leaves 0.25 s, half of the tween.
  engine::Time::SetTimeScale(0);
  Seconds(0.75);
  EXPECT_NEAR(a, 0.5, 1e-4);
}

TEST_F(SequenceTest, KillingTheSequenceKillsItsTweensAndCompleteFinishesThem) {
  Sequence s = DOTween::Sequence();
  Tween first = ToA(1, 0.5f);
  Tween second = ToB(1, 0.5f).OnComplete(Record("b complete"));
  s.Append(first).Append(second).OnKill(Record("seq kill"));
  Frames(10);
  // Frame 10 is a third into the first tween and the second has not begun. Completing still
  // carries both to their ends and fires the second's callback before the kill callback.
  s.Kill(true);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"b complete", "seq kill"}));
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(second.IsActive());
}

TEST_F(SequenceTest, RefusedAdditionsAreLogged) {
  engine::LogCapture log;
  Sequence s = DOTween::Sequence();
  Tween t = ToA(1, 0.5f);
  s.Append(t);
  Sequence other = DOTween::Sequence();
  // The tween stays with the sequence that took it first, which is why killing it directly is
  // refused below.
  other.Append(t);
  EXPECT_EQ(log.lines().back().text, "Sequence: a tween can belong to one Sequence only");
  t.Kill();
  EXPECT_EQ(log.lines().back().text,
            "Tween: a tween inside a Sequence is driven by it; kill the Sequence instead");
  // One frame starts the sequence and so closes it for further steps.
  Frames(1);
  s.Append(ToB(1, 1));
  EXPECT_EQ(log.lines().back().text,
            "Sequence: steps cannot be added once the Sequence has started; build it in the "
            "frame it is made");
  Sequence fresh = DOTween::Sequence();
  // An endless child would leave the parent without a finite duration, so it counts as one pass of
  // 0.1 s.
  fresh.Append(ToC(1, 0.1f).SetLoops(-1));
  EXPECT_EQ(log.lines().back().text,
            "Sequence: infinite loops cannot be nested; the tween plays once");
  EXPECT_NEAR(fresh.Duration(), 0.1, 1e-6);
}

TEST_F(SequenceTest, EmptyOrCallbackOnlySequencesCompleteAtOnce) {
  Sequence s = DOTween::Sequence();
  s.AppendCallback(Record("call")).OnComplete(Record("complete"));
  Frames(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"call", "complete"}));
  // A sequence with no steps is also over after one frame instead of staying active forever.
  Sequence empty = DOTween::Sequence();
  Frames(1);
  EXPECT_FALSE(empty.IsActive());
}

TEST_F(SequenceTest, ChildTargetDestroyedMidSequenceIsSkippedQuietly) {
  auto* owner = &engine::GameObject::Create("owner");
  Sequence s = DOTween::Sequence();
  s.Append(ToA(1, 0.5f).SetTarget(owner)).Append(ToB(1, 0.5f));
  // The first tween is a third done when its target goes away.
  Frames(10);
  engine::Object::DestroyImmediate(owner);
  const float frozen = a;
  // 10 frames and 1 s pass the 1 s timeline, so the second tween has finished although the first
  // was skipped.
  Seconds(1);
  EXPECT_EQ(a, frozen);
  EXPECT_EQ(b, 1);
}

TEST_F(SequenceTest, GotoAndRestartReplayTheTimeline) {
  // This local counter hides the fixture's list of recorded calls inside this test.
  int calls = 0;
  Sequence s = DOTween::Sequence();
  s.Append(ToA(10, 0.5f)).AppendCallback([&] { ++calls; }).Append(ToB(10, 0.5f));
  // The jump passes the callback at 0.5 and still fires it, finishes a and puts b halfway.
  s.Goto(0.75f);
  EXPECT_EQ(a, 10);
  EXPECT_NEAR(b, 5, 1e-3);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s.IsPlaying()) << "Goto pauses unless asked to play";
  s.Goto(0.25f);  // backwards: b back to its start, a halfway
  EXPECT_EQ(b, 0);
  EXPECT_NEAR(a, 5, 1e-3);
  // Restart resumes play as well as rewinding; without that the paused sequence would not move in
  // the second below. Going from 0.25 to 0 does not cross the callback.
  s.Restart();
  EXPECT_EQ(a, 0);
  Seconds(1);
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 10);
  EXPECT_EQ(calls, 3) << "once forward, once passed backwards, once after the restart";
}

}  // namespace
