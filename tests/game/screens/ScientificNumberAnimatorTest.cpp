/*
 * Checks an animator that counts a text label from its present number to a target over game time.
 * A manual clock drives it: UpdateValue starts a count, Frames advances it, and the tests look at
 * the shown text, the current value and the completion handlers. Handlers wait in a queue that
 * outlives an interrupted count, so much of the file is about when that queue is run. Fixed frame
 * counts make the timing repeatable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "game/screens/Extensions.h"
#include "game/screens/ScientificNumberAnimator.h"
#include "tests/support/EngineFixture.h"

namespace game {
namespace {

class ScientificNumberAnimatorTest : public sc::test::EngineTest {
 protected:
  // This initializer runs right after the base class is constructed and before SetUp, so each test
  // finds the label ready.
  engine::Text& label = engine::GameObject::Create("Label").AddComponent<engine::Text>();
};

TEST_F(ScientificNumberAnimatorTest, ConstructionShowsTheValueWithTheDefaultOrGivenFormat) {
  ScientificNumberAnimator animator(label, ScientificFloat(1.5f, 3));
  EXPECT_EQ(label.text(), "1.5k");
  EXPECT_EQ(animator.GetValue(), ScientificFloat(1.5f, 3));
  // Changing the format redraws the current value at once, without a new count.
  animator.SetFormat([](const ScientificFloat& value) { return "<" + value.ToString() + ">"; });
  EXPECT_EQ(label.text(), "<1.5E+3>");

  ScientificNumberAnimator custom(label, ScientificFloat(2, 0),
                                  [](const ScientificFloat& value) { return value.ToString(); });
  EXPECT_EQ(label.text(), "2E+0");
}

TEST_F(ScientificNumberAnimatorTest, CountsOverTheGivenGameTimeAndEndsOnTheTarget) {
  ScientificNumberAnimator animator(label, ScientificFloat(1, 3));
  std::vector<std::string> shown;
  std::vector<double> values;
  // Replacing SetText captures each shown text along with the value held at that moment.
  animator.SetText = [&](const std::string& text) {
    shown.push_back(text);
    values.push_back(double(animator.GetValue()));
  };
  int completed = 0;
  animator.UpdateValue(ScientificFloat(2, 3), 1.0f, [&] { ++completed; });
  EXPECT_TRUE(shown.empty());  // the first step is the next frame's

  // 31 frames make 30 steps of 1/60 s, so half of the second has passed and the value is near
  // 1500. After 28 more frames 58 steps are done, still short of the end; 3 more pass it.
  Frames(31);  // the first frame of a manual clock lasts 0 s
  EXPECT_EQ(completed, 0);
  EXPECT_NEAR(double(animator.GetValue()), 1500.0, 20.0);
  Frames(28);
  EXPECT_EQ(completed, 0);
  Frames(3);
  EXPECT_EQ(completed, 1);
  // The exact comparison shows that the value is set to the target and not left where the last
  // step landed.
  EXPECT_EQ(animator.GetValue().Prefix(), 2.0f);
  EXPECT_EQ(animator.GetValue().Power(), 3);
  EXPECT_EQ(shown.back(), "2k");
  // Rising on the way; the last frame may overshoot before the value is set to the target.
  for (size_t i = 1; i + 1 < values.size(); ++i)
    EXPECT_LE(values[i - 1], values[i]) << "step " << i;
  EXPECT_GE(values.size(), 60u);
  Frames(10);
  EXPECT_EQ(completed, 1);
}

TEST_F(ScientificNumberAnimatorTest, InterruptedHandlersRunAtTheNextCompletionAndDisposeRunsAll) {
  ScientificNumberAnimator animator(label, ScientificFloat(1, 0));
  std::vector<std::string> order;
  animator.UpdateValue(ScientificFloat(5, 0), 1.0f, [&] { order.push_back("first"); });
  Frames(10);
  // The new count starts before the first has finished. The first handler is kept, and it runs
  // ahead of the second when the shorter count ends.
  animator.UpdateValue(ScientificFloat(9, 0), 0.5f, [&] { order.push_back("second"); });
  Frames(40);
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(label.text(), "9");

  animator.UpdateValue(ScientificFloat(1, 2), 1.0f, [&] { order.push_back("third"); });
  Frames(5);
  // Only 5 frames into a one-second count, Dispose still runs the waiting handler, and the later
  // check shows it does not run twice.
  animator.Dispose();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "third"}));
  const std::string afterDispose = label.text();
  Frames(90);
  EXPECT_EQ(label.text(), afterDispose);  // disposed: the count is stopped
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(ScientificNumberAnimatorTest, AZeroTimerCompletesAtOnce) {
  ScientificNumberAnimator animator(label, ScientificFloat(1, 0));
  int completed = 0;
  // No frame is run here: with a duration of 0 the target, the text and the handler are all dealt
  // with inside the call.
  animator.UpdateValue(ScientificFloat(3, 6), 0, [&] { ++completed; });
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(label.text(), "3m");
}

TEST_F(ScientificNumberAnimatorTest, ADestroyedTextEndsTheCountQuietly) {
  auto animator = std::make_unique<ScientificNumberAnimator>(label, ScientificFloat(1, 0));
  int completed = 0;
  animator->UpdateValue(ScientificFloat(3, 0), 1.0f, [&] { ++completed; });
  Frames(5);
  // The label disappears in the middle of a count. The count stops without calling its handler,
  // which stays queued for the next completion.
  engine::Object::DestroyImmediate(&label.gameObject());
  Frames(90);
  EXPECT_EQ(completed, 0);
  animator->UpdateValue(ScientificFloat(4, 0), 1.0f, [&] { ++completed; });
  EXPECT_EQ(completed, 2);  // no host: both waiting handlers run at the jump to the end
  EXPECT_EQ(animator->GetValue(), ScientificFloat(4, 0));
  // Destroys the animator while its label is already gone, which must work without touching the
  // label.
  animator.reset();
}

}  // namespace
}  // namespace game
