/*
 * Checks the alpha helper and the gradient tween on a real Text component. The fixture advances
 * time with Seconds and Frames; a tween started in the test body writes into the text, whose
 * colour is then compared with the one expected at that moment. Samples sit on the keys and
 * halfway between them, so a wrong segment length shows up as a wrong colour.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Text.h"
#include "game/screens/ColorExtensions.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

using engine::Color;

// Compares per channel with a small tolerance, because interpolated colours carry float rounding.
void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4f);
  EXPECT_NEAR(actual.g, expected.g, 1e-4f);
  EXPECT_NEAR(actual.b, expected.b, 1e-4f);
  EXPECT_NEAR(actual.a, expected.a, 1e-4f);
}

TEST(ColorExtensionsTest, AlphaReplacesOnlyTheAlpha) {
  ExpectColor(ColorExtensions::Alpha(Color(0.2f, 0.4f, 0.6f, 1), 0.25f), {0.2f, 0.4f, 0.6f, 0.25f});
  ExpectColor(ColorExtensions::Alpha(Color::clear(), 1), {0, 0, 0, 1});
}

class GradientColorTest : public sc::test::EngineTest {
 protected:
  // The text member is initialised before this body runs, so the frame already includes the new
  // component.
  GradientColorTest() { Frames(1); }
  engine::Text& text = engine::GameObject::Create("Label").AddComponent<engine::Text>();
};

TEST_F(GradientColorTest, AFirstKeyAtZeroIsSetAtOnceAndEachKeyTakesItsShareOfTheDuration) {
  text.SetColor(Color::white());
  // Key times are fractions of the duration of 2: green at 0.25 gets a 0.5 s segment, blue the
  // remaining 1.5 s.
  Gradient gradient{{{Color::red(), 0}, {Color::green(), 0.25f}, {Color::blue(), 1}}};
  engine::Sequence sequence = ColorExtensions::DOGradientColor(text, gradient, 2);
  ExpectColor(text.color(), Color::red());
  EXPECT_NEAR(sequence.Duration(false), 2.0f, 1e-4f);
  EXPECT_TRUE(engine::DOTween::IsTweening(&text));  // the text is the sequence's target

  Seconds(0.25);  // halfway to the green key (0.5 s)
  ExpectColor(text.color(), Color::Lerp(Color::red(), Color::green(), 0.5f));
  Seconds(0.25);
  ExpectColor(text.color(), Color::green());
  Seconds(0.75);  // halfway through the last key's 1.5 s
  ExpectColor(text.color(), Color::Lerp(Color::green(), Color::blue(), 0.5f));
  Seconds(0.75);
  ExpectColor(text.color(), Color::blue());
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(GradientColorTest, WithoutAKeyAtZeroTheWalkStartsFromTheTextsOwnColour) {
  text.SetColor(Color::black());
  // White at 0.5 takes the first half second, fading in from black, so 0.25 s gives gray.
  Gradient gradient{{{Color::white(), 0.5f}, {Color::red(), 1}}};
  engine::Sequence sequence = ColorExtensions::DOGradientColor(text, gradient, 1);
  ExpectColor(text.color(), Color::black());
  Seconds(0.25);
  ExpectColor(text.color(), Color::gray());
  Seconds(0.25);
  ExpectColor(text.color(), Color::white());
  Seconds(0.5);
  ExpectColor(text.color(), Color::red());
  EXPECT_FALSE(sequence.IsActive());
}

TEST_F(GradientColorTest, KilledWithItsText) {
  Gradient gradient{{{Color::red(), 0}, {Color::blue(), 1}}};
  ColorExtensions::DOGradientColor(text, gradient, 1);
  // The sequence counts as one kill, and the text keeps the red set at creation instead of
  // reaching blue.
  EXPECT_EQ(engine::DOTween::Kill(&text), 1);
  Seconds(1);
  ExpectColor(text.color(), Color::red());
}

}  // namespace
}  // namespace game
