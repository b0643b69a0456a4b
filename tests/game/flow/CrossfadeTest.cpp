/*
 * Tests the full-screen fade that covers the view before a change and uncovers it afterwards.
 * BeginTransition activates the object and raises the image's alpha from 0 to 1; EndTransition
 * lowers it again and hides the object. Each reports completion through a callback, which the
 * tests turn into a flag and time in frames of 1/60 s. The ranges allow one frame either way for
 * rounding.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/flow/CrossfadeBehaviour.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

using Lines = std::vector<std::string>;

// The three colour parts differ from each other and from 0, so a fade that changed more than alpha
// would show.
const engine::Color Covering{0.1f, 0.2f, 0.3f, 1};

class Crossfade : public sc::test::EngineTest {
 protected:
  Crossfade() { Frames(1); }  // past the first frame, which takes no time

  // A fade object built inactive, as a scene holds it before it is placed.
  CrossfadeBehaviour& MakeFade(bool withImage = true, bool activate = true) {
    // Kept inactive until the durations are set. Passing activate = false leaves it that way, for
    // a fade that is begun before its object has ever been active.
    engine::GameObject& object = engine::GameObject::Create("Fade");
    object.SetActive(false);
    object.AddComponent<engine::Canvas>();
    if (withImage)
      object.AddComponent<engine::Image>().SetColor(Covering);
    auto& fade = object.AddComponent<CrossfadeBehaviour>();
    fade.CrossfadeIn = 0.5f;
    fade.CrossfadeOut = 1.0f;
    if (activate)
      object.SetActive(true);
    return fade;
  }
  static engine::Color ColorOf(CrossfadeBehaviour& fade) {
    return fade.GetComponent<engine::Image>()->color();
  }
  // Frames until `flag` is set, at most `limit`; the count it took, or -1.
  int FramesUntil(const bool& flag, int limit) {
    // Takes the flag by reference because a callback sets it during Frames(1). The check comes
    // before the step, so a flag that is already set returns 0, and one set by the last permitted
    // frame still counts.
    for (int frame = 0; frame <= limit; ++frame) {
      if (flag)
        return frame;
      Frames(1);
    }
    return -1;
  }
  // Runs a full fade-in.
  void Cover(CrossfadeBehaviour& fade) {
    bool covered = false;
    fade.BeginTransition([&] { covered = true; });
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_GE(FramesUntil(covered, 40), 0);
  }
};

TEST_F(Crossfade, HidesItselfWhenCreatedAndTheFirstIsTheInstance) {
  CrossfadeBehaviour& first = MakeFade();
  EXPECT_FALSE(first.gameObject().activeSelf());
  EXPECT_EQ(CrossfadeBehaviour::Instance(), &first);

  // Held through a Ref, which can be compared with null after the duplicate has been destroyed; a
  // plain reference could not.
  engine::Ref<CrossfadeBehaviour> second(&MakeFade());
  Frames(1);
  EXPECT_EQ(second, nullptr);
  EXPECT_EQ(CrossfadeBehaviour::Instance(), &first);
}

TEST_F(Crossfade, AFadeBegunBeforeItsObjectWasActiveStaysShown) {
  CrossfadeBehaviour& fade = MakeFade(true, false);
  bool covered = false;
  fade.BeginTransition([&] { covered = true; });  // activates it: Awake sees the fade-in
  EXPECT_TRUE(fade.gameObject().activeSelf());
  EXPECT_EQ(CrossfadeBehaviour::Instance(), &fade);
  EXPECT_GE(FramesUntil(covered, 40), 0);
}

TEST_F(Crossfade, BeginCoversFromClearOverCrossfadeInOfRealTime) {
  CrossfadeBehaviour& fade = MakeFade();
  engine::Time::SetTimeScale(0);  // real time: a paused game still fades
  engine::LogCapture log;
  bool covered = false;
  fade.BeginTransition([&] { covered = true; });
  EXPECT_EQ(log.Texts(engine::LogType::Info), Lines{"Begin TRANSITION"});
  EXPECT_TRUE(fade.gameObject().activeSelf());
  EXPECT_TRUE(fade.triggered());
  EXPECT_EQ(ColorOf(fade), engine::Color(0.1f, 0.2f, 0.3f, 0));

  Frames(15);
  EXPECT_FALSE(covered);
  // 15 frames are 0.25 s, half of the 0.5 s fade-in, so alpha is near 0.5. The other 15 or so
  // follow below.
  EXPECT_NEAR(ColorOf(fade).a, 0.5f, 0.02f);
  EXPECT_NEAR(ColorOf(fade).b, 0.3f, 1e-6f);
  const int rest = FramesUntil(covered, 20);
  EXPECT_GE(rest, 14);
  EXPECT_LE(rest, 16);
  EXPECT_EQ(ColorOf(fade), Covering);
}

TEST_F(Crossfade, EndUncoversOverCrossfadeOutThenHidesAndCallsBack) {
  CrossfadeBehaviour& fade = MakeFade();
  Cover(fade);
  engine::LogCapture log;
  bool done = false;
  fade.EndTransition([&] {
    EXPECT_FALSE(fade.gameObject().activeSelf());  // hidden before the callback
    done = true;
  });
  EXPECT_EQ(log.Texts(engine::LogType::Info), Lines{"End TRANSITION"});
  const int frames = FramesUntil(done, 80);
  // CrossfadeOut is 1 s, which is 60 frames.
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 61);
  EXPECT_EQ(ColorOf(fade).a, 0);
}

TEST_F(Crossfade, AFadeOutFromHalfCoveredTakesHalfOfCrossfadeOut) {
  CrossfadeBehaviour& fade = MakeFade();
  Cover(fade);
  auto* image = fade.GetComponent<engine::Image>();
  // Sets the starting alpha by hand. The duration scales with the cover that is left: 0.5 of 1 s
  // is about 30 frames.
  image->SetColor(engine::Color(0.1f, 0.2f, 0.3f, 0.5f));
  bool done = false;
  fade.EndTransition([&] { done = true; });
  const int frames = FramesUntil(done, 80);
  EXPECT_GE(frames, 29);
  EXPECT_LE(frames, 31);
}

TEST_F(Crossfade, ANewTransitionCompletesTheRunningOne) {
  CrossfadeBehaviour& fade = MakeFade();
  Cover(fade);
  bool uncovered = false;
  fade.EndTransition([&] { uncovered = true; });
  // Only 10 of the 60 fade-out frames, so the fade-out is still running when the next transition
  // begins.
  Frames(10);
  bool covered = false;
  fade.BeginTransition([&] { covered = true; });
  EXPECT_TRUE(uncovered);  // the fade-out was completed, its callback ran
  EXPECT_TRUE(fade.gameObject().activeSelf());
  EXPECT_EQ(ColorOf(fade).a, 0);  // and the fade-in starts from clear
  // A full fade-in of about 30 frames shows that it did not start from the partly covered state.
  EXPECT_GE(FramesUntil(covered, 40), 29);
}

TEST_F(Crossfade, WithoutAnImageTransitionsAreInstantAndStillCallBack) {
  CrossfadeBehaviour& fade = MakeFade(false);
  engine::LogCapture log;
  bool covered = false;
  bool uncovered = false;
  fade.BeginTransition([&] { covered = true; });
  // No frame has been stepped, so the callback ran inside BeginTransition itself.
  EXPECT_TRUE(covered);
  EXPECT_TRUE(fade.gameObject().activeSelf());
  fade.EndTransition([&] { uncovered = true; });
  EXPECT_TRUE(uncovered);
  EXPECT_FALSE(fade.gameObject().activeSelf());
  // Two transitions ran, yet the warning is expected just once.
  EXPECT_EQ(log.Texts(engine::LogType::Warning),
            Lines{"CrossfadeBehaviour: no Image on 'Fade'; transitions are instant"});
}

}  // namespace
}  // namespace game::test
