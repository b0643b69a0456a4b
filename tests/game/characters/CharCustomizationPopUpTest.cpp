/*
 * Checks the customization popup and the two-sided fills of its sliders. A fixture instantiates
 * the popup template; the tests then open it with a number of points, move sliders, advance engine
 * frames and read back the label, the slider values and the recorded static events. The popup
 * compares the sliders with its budget once per frame, so a test runs a frame between moving them
 * and looking at the result, while the fills follow a value change without one. The events are
 * static, so the recorder hears whichever popup instance raises them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/characters/CharCustomizationPopUp.h"
#include "game/characters/SliderSwitcher.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using game::CharCustomizationPopUp;

// Records the popup's static events as "Leg 0.5", "Arm 1", "FatFit 1", "Done".
class PopupEvents {
 public:
  // The callbacks capture this, so the recorder has to stay at one address while it is subscribed.
  // The fixture holds it as a plain member for that reason.
  PopupEvents() {
    _subscriptions.push_back(CharCustomizationPopUp::LegLenghtValueChanged.Add(
        [this](float v) { lines.push_back("Leg " + Text(v)); }));
    _subscriptions.push_back(CharCustomizationPopUp::ArmLenghtValueChanged.Add(
        [this](float v) { lines.push_back("Arm " + Text(v)); }));
    _subscriptions.push_back(CharCustomizationPopUp::FatFitValueChanged.Add(
        [this](float v) { lines.push_back("FatFit " + Text(v)); }));
    _subscriptions.push_back(
        CharCustomizationPopUp::CharCustomizationDone.Add([this] { lines.push_back("Done"); }));
  }
  // Hands over the recorded lines and leaves the list empty, so each check sees only what was
  // raised since the previous call.
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
  // Declared before the subscriptions, so it is built before them and destroyed after them: the
  // callbacks write into it.
  std::vector<std::string> lines;

 private:
  static std::string Text(float v) { return CharCustomizationPopUp::FormatPoints(v); }
  std::vector<engine::Subscription> _subscriptions;
};

using Lines = std::vector<std::string>;

class CharCustomizationPopUpTest : public EngineTest {
 protected:
  CharCustomizationPopUpTest() {
    const engine::GameObject* prefab = engine::Resources::Load("UI/CharCustomizationPopUp");
    EXPECT_TRUE(prefab) << engine::Resources::lastError();
    // A failed load leaves popup null rather than ending the test here, which is why the tests
    // that use the template start by asserting the pointer.
    if (prefab)
      popup = engine::Object::Instantiate(*prefab).GetComponent<CharCustomizationPopUp>();
  }
  void Open(int points) {
    popup->OpenPopup(std::make_shared<game::CharCustomizationPopUpParams>(
        "CharCustomization", points, framework::NavigationType::Queue, false, true));
  }
  std::string Label() const { return popup->SkillPointsText()->text(); }
  void SetSliders(float fatFit, float arm, float leg) {
    popup->FatFitSlider()->SetValue(fatFit);
    popup->ArmLenghtSlider()->SetValue(arm);
    popup->LegLenghtSlider()->SetValue(leg);
  }
  // A range of one cannot go over a budget of three with three sliders, since the highest total is
  // exactly 3. Widening to 2 leaves room for a value such as 1.5.
  void WidenSliders(float range) {
    for (engine::Slider* slider :
         {popup->FatFitSlider(), popup->ArmLenghtSlider(), popup->LegLenghtSlider()}) {
      slider->SetMinValue(-range);
      slider->SetMaxValue(range);
    }
  }

  CharCustomizationPopUp* popup = nullptr;
  // Initialised before the constructor body runs, so the recorder is already subscribed when the
  // template is instantiated.
  PopupEvents events;
};

TEST_F(CharCustomizationPopUpTest, TemplateHasThreeCentreZeroSlidersAndItsControls) {
  ASSERT_NE(popup, nullptr);
  for (const engine::Slider* slider :
       {popup->FatFitSlider(), popup->ArmLenghtSlider(), popup->LegLenghtSlider()}) {
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->minValue(), -1);
    EXPECT_FLOAT_EQ(slider->maxValue(), 1);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_NE(slider->gameObject().GetComponent<game::SliderSwitcher>(), nullptr);
  }
  EXPECT_NE(popup->FatFitSlider(), popup->ArmLenghtSlider());
  EXPECT_NE(popup->ArmLenghtSlider(), popup->LegLenghtSlider());
  ASSERT_NE(popup->SkillPointsText(), nullptr);
  ASSERT_NE(popup->ConfirmButton(), nullptr);
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

TEST_F(CharCustomizationPopUpTest, OpenResetsTheSlidersAndShowsTheBudget) {
  ASSERT_NE(popup, nullptr);
  Open(3);
  EXPECT_TRUE(popup->gameObject().activeSelf());
  EXPECT_EQ(popup->PointsToCustomization(), 3);
  EXPECT_EQ(Label(), "Skill Points : 3");
  // Points are spent by distance from zero, whatever the direction: 1 + 0.5 + 0.5 = 2, which
  // leaves 1 of the 3. Counting the signed sum would leave 2.
  SetSliders(1, -0.5f, 0.5f);
  Frames(1);
  EXPECT_EQ(Label(), "Skill Points : 1");
  popup->ClosePopupNow();
  // The second opening reuses the same instance, so values left from the first one would show up
  // here if opening did not reset the sliders.
  Open(2);
  EXPECT_FLOAT_EQ(popup->FatFitSlider()->value(), 0);
  EXPECT_FLOAT_EQ(popup->ArmLenghtSlider()->value(), 0);
  EXPECT_FLOAT_EQ(popup->LegLenghtSlider()->value(), 0);
  EXPECT_EQ(Label(), "Skill Points : 2");
}

TEST_F(CharCustomizationPopUpTest, WithinBudgetEveryFrameShowsPointsLeftAndRaisesAllThree) {
  ASSERT_NE(popup, nullptr);
  WidenSliders(2);
  Open(3);
  // Drops whatever opening may have recorded, so that the lists below hold only the events of the
  // counted frames.
  events.Take();
  // The cost is 2.5 of 3 points. The events come out as leg, arm, fat/fit, which is not the order
  // in which the sliders are set here.
  SetSliders(1, 1, 0.5f);
  Frames(1);
  EXPECT_EQ(Label(), "Skill Points : 0.5");
  EXPECT_EQ(events.Take(), (Lines{"Leg 0.5", "Arm 1", "FatFit 1"}));
  Frames(2);
  EXPECT_EQ(events.Take(), (Lines{"Leg 0.5", "Arm 1", "FatFit 1", "Leg 0.5", "Arm 1", "FatFit 1"}))
      << "raised every frame, changed or not";
}

TEST_F(CharCustomizationPopUpTest, OverBudgetSnapsBackToTheLastAcceptedValuesNextFrame) {
  ASSERT_NE(popup, nullptr);
  WidenSliders(2);
  Open(3);
  // This frame makes 1, 1 and 0.5 the accepted values, which the popup falls back to below.
  SetSliders(1, 1, 0.5f);
  Frames(1);
  events.Take();
  popup->LegLenghtSlider()->SetValue(1.5f);  // total 3.5
  Frames(1);
  EXPECT_FLOAT_EQ(popup->LegLenghtSlider()->value(), 0.5f);
  EXPECT_FLOAT_EQ(popup->ArmLenghtSlider()->value(), 1);
  EXPECT_FLOAT_EQ(popup->FatFitSlider()->value(), 1);
  EXPECT_EQ(events.Take(), Lines{}) << "no event in the frame that restores";
  EXPECT_EQ(Label(), "Skill Points : 0.5");
  // With the sliders back at 2.5 points, the next frame is an ordinary one and raises the three
  // events again.
  Frames(1);
  EXPECT_EQ(events.Take(), (Lines{"Leg 0.5", "Arm 1", "FatFit 1"}));
}

TEST_F(CharCustomizationPopUpTest, RestoringUsesEachSlidersMaximum) {
  ASSERT_NE(popup, nullptr);
  Open(2);
  // Spends 1 + 0.5 + 0 = 1.5 of 2 points.
  SetSliders(-1, 0.5f, 0);
  Frames(1);
  EXPECT_EQ(Label(), "Skill Points : 0.5");
  popup->ArmLenghtSlider()->SetMaxValue(2);  // the accepted fraction was 0.5 of 1
  popup->ArmLenghtSlider()->SetMinValue(-2);
  // The total becomes 1 + 0.5 + 1 = 2.5, over the budget of 2, so the popup restores. The arm
  // fraction 0.5 times the new maximum 2 gives 1, while the leg goes back to 0 and fat/fit to -1
  // times 1.
  popup->LegLenghtSlider()->SetValue(1);
  Frames(1);
  EXPECT_FLOAT_EQ(popup->ArmLenghtSlider()->value(), 1);
  EXPECT_FLOAT_EQ(popup->LegLenghtSlider()->value(), 0);
  EXPECT_FLOAT_EQ(popup->FatFitSlider()->value(), -1);
}

TEST_F(CharCustomizationPopUpTest, CloseRaisesDoneAndEndsTheFrameCheck) {
  ASSERT_NE(popup, nullptr);
  Open(3);
  Frames(1);
  events.Take();
  // Done arrives inside this call, before another frame runs. The object turns inactive only
  // later, so the frames that follow show that the check itself has ended.
  popup->Close();
  EXPECT_EQ(events.Take(), Lines{"Done"});
  Frames(3);
  EXPECT_EQ(events.Take(), Lines{});
  Seconds(0.5);
  EXPECT_FALSE(popup->gameObject().activeSelf()) << "closed after its animation";
}

TEST_F(CharCustomizationPopUpTest, MissingControlsAreLoggedOncePerOpening) {
  auto& object = engine::GameObject::Create("Bare");
  // Added in code without the template, so the popup has no sliders and no text to work with.
  // Three frames must still give a single error and no events.
  auto& bare = object.AddComponent<CharCustomizationPopUp>();
  engine::LogCapture log;
  bare.OpenPopup(std::make_shared<game::CharCustomizationPopUpParams>(
      "CharCustomization", 3, framework::NavigationType::Queue, false, true));
  Frames(3);
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            Lines{"CharCustomizationPopUp: a slider or the skill points text is missing"});
  EXPECT_EQ(events.Take(), Lines{});
}

TEST_F(CharCustomizationPopUpTest, OtherParametersGiveNoPoints) {
  ASSERT_NE(popup, nullptr);
  engine::LogCapture log;
  // The base parameter type carries no points, so the budget is 0 and the smallest move is already
  // over it. The slider returns from 0.5 to 0 within one frame.
  popup->OpenPopup(std::make_shared<framework::PopupParams>("CharCustomization"));
  EXPECT_TRUE(log.Contains("opened without CharCustomizationPopUpParams"));
  EXPECT_EQ(Label(), "Skill Points : 0");
  popup->FatFitSlider()->SetValue(0.5f);
  Frames(1);
  EXPECT_FLOAT_EQ(popup->FatFitSlider()->value(), 0);
}

TEST(CharCustomizationPopUpFormat, PointsUseTheShortestDecimalForm) {
  // Negative zero has its own row because plain float formatting would keep the sign, and 0.1
  // because it has no exact binary form.
  const struct {
    float points;
    const char* text;
  } cases[] = {{0.5f, "0.5"}, {3, "3"},      {1.25f, "1.25"}, {0, "0"},
               {-0.0f, "0"},  {0.1f, "0.1"}, {2.75f, "2.75"}, {10, "10"}};
  for (const auto& c : cases)
    EXPECT_EQ(CharCustomizationPopUp::FormatPoints(c.points), c.text) << c.points;
}

class SliderSwitcherTest : public CharCustomizationPopUpTest {
 protected:
  // Looks the image up by child name below the fat/fit slider. The result of Find is used
  // directly, so the name has to exist in the template.
  engine::Image* Fill(const char* name) const {
    return popup->FatFitSlider()
        ->transform()
        .Find(name)
        ->gameObject()
        .GetComponent<engine::Image>();
  }
};

TEST_F(SliderSwitcherTest, FillsGrowFromTheCentreOnTheValuesSide) {
  ASSERT_NE(popup, nullptr);
  Open(3);
  engine::Image* left = Fill("LeftFill");
  engine::Image* right = Fill("RightFill");
  const struct {
    float value;
    bool left, right;
    float amount;
  } cases[] = {{-0.5f, true, false, 0.5f},
               {0.25f, false, true, 0.25f},
               {0, false, false, 0},
               {-1, true, false, 1}};
  // No frame runs between setting a value and reading the fills, so they must update with the
  // change. Both images get the amount, the hidden one too: -0.5 shows the left fill and still
  // sets 0.5 on the right. Zero hides both.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    popup->FatFitSlider()->SetValue(c.value);
    EXPECT_EQ(left->enabled(), c.left);
    EXPECT_EQ(right->enabled(), c.right);
    EXPECT_FLOAT_EQ(left->fillAmount(), c.amount);
    EXPECT_FLOAT_EQ(right->fillAmount(), c.amount);
  }
}

TEST_F(SliderSwitcherTest, StopsListeningWhenDisabled) {
  ASSERT_NE(popup, nullptr);
  Open(3);
  auto* switcher = popup->FatFitSlider()->gameObject().GetComponent<game::SliderSwitcher>();
  switcher->SetEnabled(false);
  popup->FatFitSlider()->SetValue(0.75f);
  // Opening left the slider at 0 with both fills hidden, so a right fill that is still hidden at
  // 0.75 means the change was not heard.
  EXPECT_FALSE(Fill("RightFill")->enabled());
  switcher->SetEnabled(true);
  EXPECT_TRUE(Fill("RightFill")->enabled()) << "shows the current value when enabled again";
  EXPECT_FLOAT_EQ(switcher->FillAmount(), 0.75f);
}

}  // namespace
}  // namespace sc::test
