/*
 * Checks the finger, the gestures played through it and the screen queries used to aim it, all
 * against a real button on a canvas. A gesture is filled first and then played with one PlayFrame
 * call per engine frame; the engine turns the pointer state into touches and clicks, which the
 * fixture counts.
 */
#include <gtest/gtest.h>

#include "app/headless/BotFinger.h"
#include "app/headless/BotGesture.h"
#include "app/headless/BotScreen.h"
#include "engine/input/Input.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace app {
namespace {

class BotFingerTest : public sc::test::EngineTest {
 protected:
  // The button is 200 by 100 around the canvas centre, so it reaches from -100 to 100 across; the
  // points in the tests are chosen against these edges.
  BotFingerTest() : finger(engine::PointerInput::For(engine())) {
    canvas = &sc::test::MakeCanvas("Canvas");
    buttonImage = &sc::test::MakeImage("Button", canvas->transform(), {0, 0}, {200, 100});
    button = &buttonImage->gameObject().AddComponent<engine::Button>();
    clicks = button->onClick.Add([this] { ++clickCount; });
  }

  // Plays the gesture to its end, one step per frame.
  void Play(BotGesture& gesture) {
    // PlayFrame tells whether it made a step in this call, not whether more steps remain, so each
    // true result needs an engine frame after it.
    while (gesture.PlayFrame(finger))
      Frames(1);
    Frames(1);
  }

  BotFinger finger;
  engine::GameObject* canvas = nullptr;
  engine::Image* buttonImage = nullptr;
  engine::Button* button = nullptr;
  int clickCount = 0;
  engine::Subscription clicks;
};

TEST_F(BotFingerTest, TapIsAPressAndAReleaseOnTheNextFrame) {
  BotGesture gesture;
  gesture.Tap(sc::test::Screen({10, 5}));
  ASSERT_TRUE(gesture.PlayFrame(finger));
  Frames(1);
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Began);
  EXPECT_TRUE(finger.isDown());
  // The release needs a PlayFrame call of its own after a full frame, otherwise the engine would
  // not see Began and Ended as separate phases.
  ASSERT_TRUE(gesture.PlayFrame(finger));
  Frames(1);
  ASSERT_EQ(engine::Input::touchCount(), 1);
  EXPECT_EQ(engine::Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  EXPECT_FALSE(gesture.PlayFrame(finger));
  EXPECT_EQ(clickCount, 1);
  EXPECT_EQ(finger.presses(), 1);
}

TEST_F(BotFingerTest, DragOffTheButtonIsNoClick) {
  BotGesture gesture;
  // The end point at 400 lies far beyond the button's edge at 100, so the release there must not
  // count as a click.
  gesture.Drag(sc::test::Screen({0, 0}), sc::test::Screen({400, 0}), 5, 1);
  Play(gesture);
  EXPECT_EQ(clickCount, 0);
  EXPECT_FALSE(finger.isDown());
  EXPECT_EQ(finger.position(), sc::test::Screen({400, 0}));
}

TEST_F(BotFingerTest, ClearLiftsTheFingerWithoutAClick) {
  BotGesture gesture;
  // The drag would end at 5, still on the button, where a normal release could click; Clear has to
  // lift the finger without that.
  gesture.Drag(sc::test::Screen({0, 0}), sc::test::Screen({5, 0}), 3, 5);
  gesture.PlayFrame(finger);
  Frames(1);
  gesture.Clear(finger);
  Frames(2);
  EXPECT_TRUE(gesture.empty());
  EXPECT_FALSE(finger.isDown());
  EXPECT_EQ(clickCount, 0);
}

TEST_F(BotFingerTest, PointsAreKeptOnTheScreen) {
  finger.Press({-50, 5000});
  // Both coordinates are clamped: -50 becomes 0 and 5000 becomes 1919, the last row of a screen
  // 1920 high.
  EXPECT_EQ(finger.position(), engine::Vector2(0, float(1920 - 1)));
}

TEST_F(BotFingerTest, TouchesSeesOnlyTheTopmostElement) {
  Frames(1);
  const engine::Vector2 centre = sc::test::Screen({0, 0});
  engine::Vector2 point;
  ASSERT_TRUE(BotScreen::Center(*button, point));
  EXPECT_EQ(point, centre);
  EXPECT_TRUE(BotScreen::Touches(centre, button->gameObject()));
  EXPECT_TRUE(BotScreen::TouchesComponent<engine::Button>(centre));
  EXPECT_FALSE(BotScreen::Touches(sc::test::Screen({300, 0}), button->gameObject()));
  // A later sibling is drawn on top and takes the touch.
  sc::test::MakeImage("Cover", canvas->transform(), {50, 0}, {100, 100});
  // The cover spans 0 to 100 across, so it hides the button at 60 but not at -80.
  EXPECT_FALSE(BotScreen::Touches(sc::test::Screen({60, 0}), button->gameObject()));
  EXPECT_TRUE(BotScreen::Touches(sc::test::Screen({-80, 0}), button->gameObject()));
}

TEST_F(BotFingerTest, CollapsedElementHasNoCentre) {
  button->transform().SetLocalScale({0, 0, 0});
  engine::Vector2 point;
  EXPECT_FALSE(BotScreen::Center(*button, point));
}

}  // namespace
}  // namespace app
