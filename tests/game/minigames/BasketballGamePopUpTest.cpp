// The slam-dunk timing popup from its UI template, opened directly: the green sticks by leg
// length, the exclusive zone, the pin's sweep and how it stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/minigames/slamdunk/BasketballAnimationController.h"
#include "game/minigames/slamdunk/BasketballGameController.h"
#include "game/minigames/slamdunk/BasketballGamePopUp.h"
#include "game/minigames/slamdunk/BasketballGamePopUpParams.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/OwnedEventTestSeams.h"

namespace sc::test {
namespace {

using game::BasketballGamePopUp;
using game::BasketballGamePopUpParams;

// Holds a popup instantiated from the UI template and records each PinStopped report. Tests call
// Open themselves, move time on with Frames or Seconds, and then read the popup and the recorded
// reports.
class BasketballGamePopUpTest : public EngineTest {
 protected:
  BasketballGamePopUpTest() {
    const engine::GameObject* asset = engine::Resources::Load("UI/BasketballGamePopUp");
    EXPECT_NE(asset, nullptr) << engine::Resources::lastError();
    popup = engine::Object::Instantiate(*asset).GetComponent<BasketballGamePopUp>();
    EXPECT_NE(popup, nullptr);
    // The event belongs to the class and not to one popup. The first flag says whether the pin
    // stopped in the green zone, the second whether it reached the end of its sweep.
    stops = BasketballGamePopUp::PinStopped.Add(
        [this](bool correct, bool ended) { reports.emplace_back(correct, ended); });
  }
  void Open(float leg) {
    popup->Open(
        std::shared_ptr<framework::PopupParams>(std::make_shared<BasketballGamePopUpParams>(leg)));
  }
  engine::Color StickColor(int i) const { return popup->Sticks()[size_t(i)]->color(); }
  // Palette entry 0 is the green one; a stick with any other colour counts as not green.
  bool IsGreen(int i) const { return StickColor(i) == popup->Colors()[0]; }

  BasketballGamePopUp* popup = nullptr;
  std::vector<std::pair<bool, bool>> reports;
  engine::Subscription stops;
};

TEST(BasketballGamePopUpParamsTest, QueuesTheTimingPopupWithTheLegFactor) {
  const BasketballGamePopUpParams params(0.7f);
  EXPECT_EQ(params.ContentType, "BasketballGamePopUp");
  EXPECT_EQ(params.NavigationType, framework::NavigationType::Queue);
  EXPECT_FALSE(params.ForceShow);
  EXPECT_FLOAT_EQ(params.PointsToCustomization, 0.7f);
}

// One leg factor with the number of green sticks and the zone end it must give. The end is 6.75 +
// 0.7 for one stick and 1 more for each further stick, so three sticks end at 9.45.
struct SticksCase {
  float leg;
  int green;
  float zoneEnd;
};

class BasketballGreenSticksTest : public BasketballGamePopUpTest,
                                  public ::testing::WithParamInterface<SticksCase> {};

TEST_P(BasketballGreenSticksTest, LongerLegsColourMoreSticksGreen) {
  const SticksCase c = GetParam();
  Open(c.leg);
  ASSERT_EQ(popup->Sticks().size(), 12u);
  EXPECT_EQ(popup->GreenStickCount(), c.green);
  EXPECT_FLOAT_EQ(popup->GreenZoneMin(), 6.75f);
  EXPECT_FLOAT_EQ(popup->GreenZoneMax(), c.zoneEnd);
  for (int i = 0; i < 12; ++i) {
    // Green sticks form one unbroken run from index 7: with two of them, sticks 7 and 8.
    const bool green = i >= 7 && i < 7 + c.green;
    EXPECT_EQ(IsGreen(i), green) << "stick " << i;
    if (!green) {
      const auto& colors = popup->Colors();
      // The search starts after entry 0, so a green stick outside the run would fail too.
      EXPECT_NE(std::find(colors.begin() + 1, colors.end(), StickColor(i)), colors.end())
          << "stick " << i << " has a colour from outside the palette";
    }
  }
}

// The values sit on and beside each step: up to 0 gives one stick, above 0 two, from 0.5 three and
// from 1 four. Factors of -1 and 1.5 show that the count is held between one and four.
INSTANTIATE_TEST_SUITE_P(ByLegLength, BasketballGreenSticksTest,
                         ::testing::Values(SticksCase{-1, 1, 7.45f}, SticksCase{0, 1, 7.45f},
                                           SticksCase{0.01f, 2, 8.45f}, SticksCase{0.49f, 2, 8.45f},
                                           SticksCase{0.5f, 3, 9.45f}, SticksCase{0.7f, 3, 9.45f},
                                           SticksCase{0.99f, 3, 9.45f}, SticksCase{1, 4, 10.45f},
                                           SticksCase{1.5f, 4, 10.45f}));

TEST_F(BasketballGamePopUpTest, TheOtherSticksAreDrawnFromEveryNonGreenColour) {
  std::vector<bool> seen(popup->Colors().size(), false);
  // With leg 0 only stick 7 is green, so each round colours 11 others, 220 in all, which makes it
  // very unlikely that a palette colour is missed by chance.
  for (int round = 0; round < 20; ++round) {
    Open(0);
    for (int i = 0; i < 12; ++i)
      for (size_t c = 0; c < popup->Colors().size(); ++c)
        if (i != 7 && StickColor(i) == popup->Colors()[c])
          seen[c] = true;
  }
  EXPECT_FALSE(seen[0]) << "a non-green stick was coloured green";
  for (size_t c = 1; c < seen.size(); ++c)
    EXPECT_TRUE(seen[c]) << "colour " << c << " never drawn";
}

TEST_F(BasketballGamePopUpTest, WithoutItsParametersNothingIsColoured) {
  engine::LogCapture log;
  // The colours are copied before Open, so any recolouring shows up as a difference.
  std::vector<engine::Color> before;
  for (const auto& stick : popup->Sticks())
    before.push_back(stick->color());
  // The base parameter type carries the right content name but no leg factor, so the popup has
  // nothing to work out the sticks from.
  popup->Open(std::make_shared<framework::PopupParams>(std::string("BasketballGamePopUp")));
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_EQ(popup->Sticks()[i]->color(), before[i]) << "stick " << i;
  EXPECT_EQ(popup->GreenStickCount(), 0);
  EXPECT_TRUE(log.Contains("opened without BasketballGamePopUpParams"));
}

TEST_F(BasketballGamePopUpTest, TheZoneExcludesBothBounds) {
  Open(0);
  struct Probe {
    float value;
    bool inside;
  };
  // Probes lie on each bound and just inside it, for the one-stick zone from 6.75 to 7.45, and at
  // both ends of the sweep.
  for (const Probe p : {Probe{6.75f, false}, Probe{6.76f, true}, Probe{7.1f, true},
                        Probe{7.44f, true}, Probe{7.45f, false}, Probe{0, false}, Probe{12, false}})
    EXPECT_EQ(popup->IsInGreenZone(p.value), p.inside) << p.value;
}

TEST_F(BasketballGamePopUpTest, ATapStopsThePinAndReportsTheZoneOnce) {
  struct Case {
    float leg;
    float value;
    bool inside;
  };
  for (const Case c : {Case{0, 6.75f, false}, Case{0, 7.0f, true}, Case{0, 7.45f, false},
                       Case{1, 10.44f, true}, Case{1, 10.45f, false}, Case{0.3f, 8.0f, true}}) {
    reports.clear();
    Open(c.leg);
    Frames(1);
    popup->PinSlider()->SetValue(c.value);
    RaiseForTest(game::BasketballAnimationController::Tapped);
    ASSERT_EQ(reports.size(), 1u) << c.value;
    EXPECT_EQ(reports[0], std::make_pair(c.inside, false)) << c.value;
    EXPECT_FALSE(popup->IsPinMoving());
    EXPECT_FALSE(popup->PinSlider()->interactable());
    const float stoppedAt = popup->PinValue();
    RaiseForTest(game::BasketballAnimationController::Tapped);
    Seconds(6);
    EXPECT_EQ(reports.size(), 1u) << "a stopped pin reported again";
    EXPECT_FLOAT_EQ(popup->PinValue(), stoppedAt);
  }
}

TEST_F(BasketballGamePopUpTest, ThePinSweepsToTwelveInFiveSecondsAndTheZoneOpensAt2_8125s) {
  Open(0);
  EXPECT_FLOAT_EQ(popup->PinValue(), 0);
  // 6.75 / 12 x 5 s = 2.8125 s; one green stick stays open 0.7 / 12 x 5 s = 0.29 s.
  // Frames are counted from the pin's first step (the tween starts on the frame after Open).
  int firstStep = -1;
  int firstInside = -1;
  int lastInside = -1;
  // Five seconds at 60 frames each, plus five spare frames for the late start of the tween.
  for (int frame = 1; frame <= 5 * 60 + 5; ++frame) {
    Frames(1);
    if (firstStep < 0 && popup->PinValue() > 0)
      firstStep = frame;
    if (popup->IsInGreenZone(popup->PinValue())) {
      if (firstInside < 0)
        firstInside = frame;
      lastInside = frame;
    }
  }
  ASSERT_GT(firstStep, 0);
  // A steady sweep moves 12 / 300 = 0.04 per frame, so the pin first passes 6.75 on step 169, or
  // 2.817 s. The + 1 counts the first step itself, and the tolerance of one frame covers this
  // rounding.
  EXPECT_NEAR((firstInside - firstStep + 1) / 60.0, 2.8125, 1.0 / 60 + 1e-6);
  // Steps 169 to 186 lie inside the zone, which is 18 frames or 0.3 s, within a frame of 0.29 s.
  EXPECT_NEAR((lastInside - firstInside + 1) / 60.0, 0.29, 1.0 / 60 + 1e-6);
  EXPECT_FLOAT_EQ(popup->PinValue(), 12);
  EXPECT_TRUE(popup->IsSliderEnded());
  // At the end of its run the pin is out of the zone: both reports, in this order.
  EXPECT_EQ(reports, (std::vector<std::pair<bool, bool>>{{false, false}, {false, true}}));
}

TEST_F(BasketballGamePopUpTest, EachFurtherGreenStickKeepsTheZoneOpen0_42sLonger) {
  std::vector<double> open;
  // These factors give one, two, three and four green sticks. Each sweep runs to its end before
  // the popup is opened again, so the pin has to start over from 0.
  for (float leg : {0.0f, 0.3f, 0.7f, 1.0f}) {
    Open(leg);
    int inside = 0;
    for (int frame = 0; frame < 5 * 60 + 5; ++frame) {
      Frames(1);
      if (popup->IsInGreenZone(popup->PinValue()))
        ++inside;
    }
    open.push_back(inside / 60.0);
  }
  // One stick is 1 / 12 of a five-second sweep, or 25 frames: the counts go 18, 43, 68, 93. Two
  // frames of tolerance allow for either count being off by one.
  for (size_t k = 1; k < open.size(); ++k)
    EXPECT_NEAR(open[k] - open[k - 1], 1.0 / 12 * 5, 2.0 / 60) << k + 1 << " sticks";
}

TEST_F(BasketballGamePopUpTest, TheLevelResultClosesItAndOnlyTheOpenPopupListens) {
  Open(0);
  Frames(30);
  {
    // The contest reports the player's result (a bare one: no level to complete, it says so).
    engine::LogCapture log;
    engine::GameObject& contest = engine::GameObject::Create("Contest");
    contest.SetActive(false);
    contest.AddComponent<game::BasketballGameController>().FinishLevel(true);
    EXPECT_TRUE(log.Contains("no LevelBehaviour to complete"));
  }
  Seconds(0.5);
  EXPECT_FALSE(popup->gameObject().activeSelf());
  EXPECT_FALSE(popup->IsPinMoving());
  RaiseForTest(game::BasketballAnimationController::Tapped);
  EXPECT_TRUE(reports.empty()) << "a closed popup still stops its pin";
}

}  // namespace
}  // namespace sc::test
