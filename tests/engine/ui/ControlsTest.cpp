// Button, Slider and Mask driven through the event system, as a finger would.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Button;
using engine::PointerInput;
using engine::Slider;
using engine::Vector2;

// Each helper queues one event for pointer 0 and then runs a frame, so its effect can be checked
// on the next line. A tap therefore takes two frames, one for the press and one for the release.
class ControlsTest : public EngineTest {
 protected:
  void Press(Vector2 at) {
    input.Down(0, at);
    Frames(1);
  }
  void MoveTo(Vector2 at) {
    input.Move(0, at);
    Frames(1);
  }
  void Release(Vector2 at) {
    input.Up(0, at);
    Frames(1);
  }
  void Tap(Vector2 at) {
    Press(at);
    Release(at);
  }

  PointerInput& input = PointerInput::For(engine());
  engine::GameObject& canvas = MakeCanvas("Canvas");
};

class ButtonTest : public ControlsTest {
 protected:
  // The button is 200 x 100 around the centre, so points up to 100 to the side and 50 up or down
  // are on it.
  ButtonTest() {
    engine::Image& image = MakeImage("Button", canvas.transform(), {0, 0}, {200, 100});
    button = &image.gameObject().AddComponent<Button>();
    button->SetTargetGraphic(&image);
    subscription = button->onClick.Add([this] { ++clicks; });
  }
  // Points into the scene and does not own the button; it dangles once a test destroys the object.
  Button* button = nullptr;
  int clicks = 0;
  engine::Subscription subscription;
};

TEST_F(ButtonTest, ReleaseInsideClicksOnce) {
  Press(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(button->isPointerDown());
  EXPECT_EQ(button->currentSelectionState(), Slider::SelectionState::Pressed);
  MoveTo(Screen({60, 30}));  // still on the button, past the drag threshold: no drag handler
  Release(Screen({60, 30}));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isPointerDown());
  Frames(3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressDragOffAndReleaseOutsideDoesNotClick) {
  Press(Screen({0, 0}));
  // 300 is well beyond the half width of 100, so the pointer leaves the button while still held.
  MoveTo(Screen({300, 0}));
  EXPECT_FALSE(button->isPointerInside());
  Release(Screen({300, 0}));
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->currentSelectionState(), Slider::SelectionState::Normal);
}

TEST_F(ButtonTest, SlidingOffAndBackBeforeReleasingStillClicks) {
  // As in Unity: what counts is where the press began and where it ends.
  Press(Screen({0, 0}));
  MoveTo(Screen({300, 0}));
  MoveTo(Screen({10, 0}));
  EXPECT_TRUE(button->isPointerInside());
  Release(Screen({10, 0}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressOutsideAndReleaseInsideDoesNotClick) {
  Press(Screen({300, 0}));
  MoveTo(Screen({0, 0}));
  Release(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, NonInteractableOrDisabledButtonsNeverClick) {
  button->SetInteractable(false);
  Tap(Screen({0, 0}));
  // Pressing from code is refused too, and the return value says so.
  EXPECT_FALSE(button->Press());
  EXPECT_EQ(button->currentSelectionState(), Slider::SelectionState::Disabled);
  // Made interactable again first, so that the disabled component alone accounts for the next tap
  // being ignored.
  button->SetInteractable(true);
  button->SetEnabled(false);
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  button->SetEnabled(true);
  Tap(Screen({0, 0}));
  // Exactly one click: the two ignored taps left nothing behind that fires later.
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ATapQueuedInOneGoClicksOverTwoFrames) {
  // Press and release are queued together but handled one per frame: the first frame presses, the
  // second releases and clicks.
  input.Tap(0, Screen({0, 0}));
  Frames(1);
  EXPECT_EQ(clicks, 0);
  Frames(1);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, HandlerMayDestroyTheButtonWhileClicking) {
  // The handler destroys the button whose event is being raised, so raising it must cope with its
  // owner going away halfway. From then on the test no longer uses the button pointer.
  auto destroy =
      button->onClick.Add([this] { engine::Object::DestroyImmediate(&button->gameObject()); });
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(engine::Object::FindObjectOfType<Button>(), nullptr);
  Tap(Screen({0, 0}));  // nothing left to hit
  EXPECT_EQ(clicks, 1);
}

class SliderTest : public ControlsTest {
 protected:
  // 400 px wide, centred: its left edge is at screen x 340, its right edge at 740.
  SliderTest() {
    engine::Image& image = MakeImage("Slider", canvas.transform(), {0, 0}, {400, 40});
    slider = &image.gameObject().AddComponent<Slider>();
    subscription = slider->onValueChanged.Add([this](float v) { values.push_back(v); });
  }
  // Takes raw screen pixels, at half the height of 1920. A press at x stands for (x - 340) / 400
  // of the slider's length.
  static Vector2 At(float x) { return {x, 960}; }

  Slider* slider = nullptr;
  // One entry for each notification, so its length shows which sets were silent.
  std::vector<float> values;
  engine::Subscription subscription;
};

TEST_F(SliderTest, ValueIsClampedAndRaisedOnlyOnChange) {
  slider->SetMinValue(-1);
  slider->SetMaxValue(1);
  struct Step {
    float set;
    float expected;
  };
  // The second 0.5 repeats the value, and 7 clamps to the same 1 as 3 did, so six sets raise only
  // four notifications.
  for (const Step& step : {Step{0.5f, 0.5f}, Step{0.5f, 0.5f}, Step{3, 1}, Step{7, 1}, Step{-2, -1},
                           Step{0.25f, 0.25f}}) {
    SCOPED_TRACE(step.set);
    slider->SetValue(step.set);
    EXPECT_EQ(slider->value(), step.expected);
  }
  EXPECT_EQ(values, (std::vector<float>{0.5f, 1, -1, 0.25f}));
  // The place of 0.25 in the range from -1 to 1: 1.25 / 2 = 0.625.
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.625f);
  slider->SetValueWithoutNotify(-0.5f);
  EXPECT_EQ(slider->value(), -0.5f);
  EXPECT_EQ(values.size(), 4u);
}

TEST_F(SliderTest, WholeNumbersRoundHalvesToEven) {
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  struct Step {
    float set;
    float expected;
  };
  // 2.5 goes to 2 and 3.5 to 4, where rounding halves up would give 3 and 4. 2.5 and 12 end on the
  // value already set and raise nothing, so only 2, 4 and 10 are recorded.
  for (const Step& step :
       {Step{2.4f, 2}, Step{2.5f, 2}, Step{3.5f, 4}, Step{9.7f, 10}, Step{12, 10}}) {
    SCOPED_TRACE(step.set);
    slider->SetValue(step.set);
    EXPECT_EQ(slider->value(), step.expected);
  }
  EXPECT_EQ(values, (std::vector<float>{2, 4, 10}));
}

TEST_F(SliderTest, NarrowingTheRangeReclampsAndNotifies) {
  slider->SetMaxValue(10);
  slider->SetValue(8);
  // 8 no longer fits, so the setter itself pulls the value down to 5 and notifies.
  slider->SetMaxValue(5);
  EXPECT_EQ(slider->value(), 5);
  slider->SetMinValue(-2);
  slider->SetValue(-1.5f);
  slider->SetWholeNumbers(true);  // -1.5 rounds to -2
  EXPECT_EQ(slider->value(), -2);
  // The range shrinks to the single point 5. The value moves from -2 to 5, and the normalized
  // value is then defined as 0 instead of dividing by a width of zero.
  slider->SetMinValue(5);
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(values, (std::vector<float>{8, 5, -1.5f, -2, 5}));
  EXPECT_EQ(slider->normalizedValue(), 0);  // min == max
}

TEST_F(SliderTest, PressAndDragMapThePointerAlongTheRect) {
  slider->SetMinValue(0);
  slider->SetMaxValue(100);
  Press(At(440));  // a quarter along
  EXPECT_FLOAT_EQ(slider->value(), 25);
  // 100 units on 400 px are 0.25 per pixel, so 2 px give 0.5.
  MoveTo(At(442));  // the slider drags from the first pixel (no threshold)
  EXPECT_FLOAT_EQ(slider->value(), 25.5f);
  MoveTo(At(640));
  EXPECT_FLOAT_EQ(slider->value(), 75);
  MoveTo(At(2000));  // beyond the right edge: clamped
  EXPECT_FLOAT_EQ(slider->value(), 100);
  MoveTo(At(0));
  EXPECT_FLOAT_EQ(slider->value(), 0);
  // The release repeats the last position, so it adds no entry to values.
  Release(At(0));
  MoveTo(At(540));  // released: moves no longer count
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EXPECT_EQ(values, (std::vector<float>{25, 25.5f, 75, 100, 0}));
}

TEST_F(SliderTest, DirectionsAndHandleOffset) {
  slider->SetDirection(Slider::Direction::RightToLeft);
  Press(At(440));
  // 440 is a quarter along from the left, which counts as 1 - 0.25 when the slider runs from right
  // to left.
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  Release(At(440));

  // A press on the handle keeps the offset between finger and handle centre.
  slider->SetDirection(Slider::Direction::LeftToRight);
  // Puts the handle's centre at x 540 before the press; the offsets below are measured from there.
  slider->SetValue(0.5f);
  engine::GameObject& handle = MakeRect("Handle", slider->transform(), {0, 0}, {40, 40});
  engine::RectTransform& handleRect = *handle.GetComponent<engine::RectTransform>();
  slider->SetHandleRect(&handleRect);
  // Setting the handle places it at once: both x anchors sit at the value, and the y anchors span
  // the full height.
  EXPECT_EQ(handleRect.anchorMin(), Vector2(0.5f, 0));
  EXPECT_EQ(handleRect.anchorMax(), Vector2(0.5f, 1));
  Press(At(550));  // 10 px right of the handle's centre
  EXPECT_FLOAT_EQ(slider->value(), 0.5f);
  // The 10 px offset is taken off first: (650 - 10 - 340) / 400 = 0.75.
  MoveTo(At(650));
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_EQ(handleRect.anchorMin().x, 0.75f);
}

// The handle sits in a slide area inset by its own width (as authored sliders are): the
// pointer maps along that area, so the handle's centre stays under the finger.
TEST_F(SliderTest, TheHandleStaysUnderTheFingerInAnInsetSlideArea) {
  slider->SetMinValue(-1);
  slider->SetMaxValue(1);
  engine::GameObject& area = MakeRect("HandleArea", slider->transform(), {0, 0}, {0, 0});
  engine::RectTransform& areaRect = *area.GetComponent<engine::RectTransform>();
  areaRect.SetAnchors({0, 0}, {1, 1});
  areaRect.SetSizeDelta({-40, 0});  // 360 px: from screen x 360 to 720
  engine::GameObject& handle = MakeRect("Handle", area.transform(), {0, 0}, {40, 40});
  engine::RectTransform& handleRect = *handle.GetComponent<engine::RectTransform>();
  slider->SetHandleRect(&handleRect);
  EXPECT_EQ(&slider->DragArea(), &areaRect);
  Press(At(540));  // on the handle's centre
  struct Step {
    float x;
    float expected;
  };
  for (const Step& step :
       {Step{630, 0.5f}, Step{720, 1}, Step{740, 1}, Step{450, -0.5f}, Step{360, -1}}) {
    SCOPED_TRACE(step.x);
    MoveTo(At(step.x));
    EXPECT_FLOAT_EQ(slider->value(), step.expected);
    EXPECT_NEAR(handleRect.screenRect().center().x, std::clamp(step.x, 360.0f, 720.0f), 0.01f);
  }
}

TEST_F(SliderTest, FillFollowsTheValue) {
  engine::GameObject& fill = MakeRect("Fill", slider->transform());
  engine::RectTransform& fillRect = *fill.GetComponent<engine::RectTransform>();
  slider->SetFillRect(&fillRect);
  slider->SetValue(0.3f);
  EXPECT_EQ(fillRect.anchorMin(), Vector2(0, 0));
  // Only the far x anchor follows the value; the near one stays at 0, so the fill grows from the
  // left edge.
  EXPECT_EQ(fillRect.anchorMax(), Vector2(0.3f, 1));
}

TEST_F(SliderTest, NonInteractableSliderIgnoresThePointer) {
  slider->SetInteractable(false);
  Press(At(440));
  MoveTo(At(640));
  Release(At(640));
  EXPECT_EQ(slider->value(), 0);
  EXPECT_TRUE(values.empty());
}

class MaskTest : public ControlsTest {};

TEST_F(MaskTest, ChildrenOutsideTheMaskAreNotHit) {
  // A 200 x 200 mask at the centre holding a 600 px wide strip; a click counter on the strip.
  engine::Image& maskImage = MakeImage("Mask", canvas.transform(), {0, 0}, {200, 200});
  engine::Mask& mask = maskImage.gameObject().AddComponent<engine::Mask>();
  engine::Image& strip = MakeImage("Strip", maskImage.transform(), {0, 0}, {600, 50});
  Button& button = strip.gameObject().AddComponent<Button>();
  int clicks = 0;
  auto counting = button.onClick.Add([&] { ++clicks; });

  // 50 lies within the mask's half width of 100. 250 is outside it but still within the strip's
  // half width of 300, so only the mask can stop that tap.
  Tap(Screen({50, 0}));
  EXPECT_EQ(clicks, 1);
  Tap(Screen({250, 0}));  // on the strip, outside the mask
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(engine::EventSystem::current()->RaycastAll(Screen({250, 0})).empty());

  // A strip that is not maskable ignores the mask, so the same point now hits.
  strip.SetMaskable(false);
  Tap(Screen({250, 0}));
  EXPECT_EQ(clicks, 2);
  // Maskable again before the mask goes off, so the third click is down to the disabled mask
  // alone.
  strip.SetMaskable(true);
  mask.SetEnabled(false);
  Tap(Screen({250, 0}));
  EXPECT_EQ(clicks, 3);
}

TEST_F(MaskTest, MasksDoNotReachIntoAnOverridingCanvas) {
  engine::Image& maskImage = MakeImage("Mask", canvas.transform(), {0, 0}, {200, 200});
  maskImage.gameObject().AddComponent<engine::Mask>();
  engine::GameObject& popup = MakeRect("Popup", maskImage.transform(), {0, 0}, {1000, 1000});
  // The override ends the reach of the mask above: 300 is outside the 200 wide mask but inside the
  // 800 wide image, which is the only hit.
  popup.AddComponent<engine::Canvas>().SetOverrideSorting(true);
  MakeImage("Inside", popup.transform(), {0, 0}, {800, 800});
  const auto hits = engine::EventSystem::current()->RaycastAll(Screen({300, 0}));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject->name(), "Inside");
}

}  // namespace
}  // namespace sc::test
