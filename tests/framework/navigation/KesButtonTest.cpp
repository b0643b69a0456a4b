/*
 * Checks when a KesButton counts a press as a click and how its scale follows the press. The first
 * fixture calls the pointer handlers directly, which fixes the exact order of events; the second
 * puts the button on a canvas and sends finger input, which takes effect as frames run. In both, a
 * click comes from a release that ends a live press, and leaving the button ends the press for
 * good. The scale goes between 1.0 and 0.9 over 0.2 s, which is 12 frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/input/PointerEventData.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/navigation/KesButton.h"
#include "tests/support/EngineFixture.h"

namespace {

using framework::KesButton;

class KesButtonTest : public sc::test::EngineTest {
 protected:
  // Subscribes in the body, after the members are built, then uses up the empty first frame so
  // that frame counts in the tests stand for real animation time.
  KesButtonTest() {
    clicks = button.onClick.Add([this] { ++clickCount; });
    Frames(1);  // the first frame of a manual clock lasts no time
  }

  // One axis is read to stand for the whole scale.
  float Scale() const { return button.transform().localScale().x; }
  void Enter() { button.OnPointerEnter(data); }
  void Exit() { button.OnPointerExit(data); }
  void Down() { button.OnPointerDown(data); }
  void Up() { button.OnPointerUp(data); }
  void Click() { button.OnPointerClick(data); }

  // The button has no canvas here, so nothing but the direct handler calls reaches it.
  KesButton& button = engine::GameObject::Create("Play").AddComponent<KesButton>();
  engine::PointerEventData data;
  int clickCount = 0;
  engine::Subscription clicks;
};

// The click is counted on the release itself. The toolkit's own click message comes after it and
// must not add a second.
TEST_F(KesButtonTest, PressShrinksAndReleaseInsideClicksOnceAndRestores) {
  Enter();
  Down();
  EXPECT_TRUE(button.isPressed);
  EXPECT_TRUE(button.isTargeted);
  // Six frames are 0.1 s, half the shrink, so the scale must lie strictly between 1.0 and 0.9.
  Frames(6);
  EXPECT_LT(Scale(), 1.0f);
  EXPECT_GT(Scale(), 0.9f);
  Frames(6);  // 0.2 s
  EXPECT_FLOAT_EQ(Scale(), 0.9f);
  EXPECT_EQ(clickCount, 0);

  Up();
  EXPECT_EQ(clickCount, 1);
  EXPECT_FALSE(button.isPressed);
  Click();  // the toolkit's click that follows the release is ignored
  Exit();
  EXPECT_EQ(clickCount, 1);
  Frames(12);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// Leaving clears both flags and starts the way back to full size, so the later release and click
// message find no press to finish.
TEST_F(KesButtonTest, DraggingOffAndReleasingOutsideDoesNotClick) {
  Enter();
  Down();
  Frames(12);
  Exit();  // the finger slides off
  EXPECT_FALSE(button.isPressed);
  EXPECT_FALSE(button.isTargeted);
  Up();
  Click();
  EXPECT_EQ(clickCount, 0);
  Frames(12);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// Coming back does not revive the press: the release happens over the button, yet there is no
// click without a new press.
TEST_F(KesButtonTest, DraggingOffAndBackBeforeReleasingDoesNotClick) {
  Enter();
  Down();
  Exit();
  Enter();  // back over the button, but the press was ended
  Up();
  EXPECT_EQ(clickCount, 0);
}

// Without a press and release the click message has no effect, so code that sends only that
// message cannot trigger the button.
TEST_F(KesButtonTest, TheToolkitClickAloneNeverClicks) {
  Enter();
  Click();
  EXPECT_EQ(clickCount, 0);
}

// The press is refused at the start: no flag is set and the button does not shrink, not only the
// click is missing.
TEST_F(KesButtonTest, ANonInteractableButtonIgnoresThePress) {
  button.SetInteractable(false);
  Enter();
  Down();
  EXPECT_FALSE(button.isPressed);
  Frames(12);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  Up();
  EXPECT_EQ(clickCount, 0);
}

// The interactable state counts at the release too, not just at the press. The release must still
// clear isPressed, or the button would stay held.
TEST_F(KesButtonTest, BecomingNonInteractableWhileHeldDoesNotClick) {
  Enter();
  Down();
  button.SetInteractable(false);
  Up();
  EXPECT_EQ(clickCount, 0);
  EXPECT_FALSE(button.isPressed);
}

// Three frames are 0.05 s, so the shrink is still running at the release. It must give way to the
// growth, or the button could end at 0.9.
TEST_F(KesButtonTest, AReleaseMidShrinkGoesBackToFullSize) {
  Enter();
  Down();
  Frames(3);
  Up();
  EXPECT_EQ(clickCount, 1);
  Frames(12);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

// The registry makes components from their type name, so the name reported by the button and the
// name it is registered under have to agree.
TEST_F(KesButtonTest, IsRegisteredUnderItsOwnName) {
  EXPECT_EQ(button.TypeName(), "KesButton");
  auto made = engine::ComponentRegistry::Create("KesButton");
  EXPECT_NE(dynamic_cast<KesButton*>(made.get()), nullptr);
}

}  // namespace

namespace {

// The same button under a real canvas, driven by fingers through the event system.
class KesButtonOnScreenTest : public sc::test::EngineTest {
 protected:
  // The button is 200 by 100 units and takes taps at the middle of the screen. A frame runs at the
  // end, so layout and clock are settled before the first input.
  KesButtonOnScreenTest() {
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    engine::RequireRectTransform(canvas);
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& object = engine::GameObject::Create("Play", canvas.transform());
    engine::RequireRectTransform(object).SetSizeDelta({200, 100});
    object.AddComponent<engine::Image>();
    button = &object.AddComponent<KesButton>();
    clicks = button->onClick.Add([this] { ++clickCount; });
    Frames(1);
  }
  engine::Vector2 Centre() const { return engine::Canvas::ScreenSize() * 0.5f; }
  float Scale() const { return button->transform().localScale().x; }

  engine::PointerInput& input = engine::PointerInput::For(engine());
  // A pointer, unlike the reference in the fixture above, because the object is built in the
  // constructor body once the canvas exists.
  KesButton* button = nullptr;
  int clickCount = 0;
  engine::Subscription clicks;
};

TEST_F(KesButtonOnScreenTest, TapInsideClicksOnce) {
  input.Down(0, Centre());
  // Input is handed over first and takes effect when a frame runs, so flags are read only after
  // this step.
  Frames(1);
  EXPECT_TRUE(button->isPressed);
  EXPECT_TRUE(button->isTargeted);
  Frames(12);
  EXPECT_FLOAT_EQ(Scale(), 0.9f);
  input.Up(0, Centre());
  Frames(1);
  EXPECT_EQ(clickCount, 1);
  EXPECT_FALSE(button->isPressed);
  // The way back needs 12 frames; the thirteenth is slack. The count is then checked again, to
  // catch a click that comes late.
  Frames(13);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_EQ(clickCount, 1);
}

TEST_F(KesButtonOnScreenTest, PressDragOffAndReleaseOutsideDoesNotClick) {
  input.Down(0, Centre());
  Frames(6);
  // The button reaches 50 units above its middle, so a point 400 higher is well outside it.
  const engine::Vector2 outside = Centre() + engine::Vector2(0, 400);
  input.Move(0, outside);
  Frames(1);
  EXPECT_FALSE(button->isTargeted);
  EXPECT_FALSE(button->isPressed);
  input.Up(0, outside);
  Frames(1);
  EXPECT_EQ(clickCount, 0);
  Frames(13);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

}  // namespace
