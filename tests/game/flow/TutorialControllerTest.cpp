/*
 * Checks that the controller runs one hint at a time and reports its end exactly once. Play shows
 * a hint and makes it the active one. A tap or StopActiveTutorial only marks it clicked; a
 * completion wait notices that on a later frame, hides the hint, clears the active one and then
 * runs the callback. Until that has happened a further Play is refused with an error.
 */
#include "game/flow/TutorialController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"
#include "tests/game/flow/TutorialFixture.h"

namespace sc::test {
namespace {

using engine::LogType;
using game::TutorialType;
using Texts = std::vector<std::string>;

class TutorialControllerTest : public TutorialFixture {};

TEST_F(TutorialControllerTest, PlayIsRefusedWhileAHintIsOnScreen) {
  controller->Play(TutorialType::Tap, countCompletion(), "Tap to Lift", 1);
  engine::LogCapture logs;
  controller->Play(TutorialType::Hold, nullptr, "Hold to Eat & Release to Drink", 1);
  // Comparing the whole list of errors also proves that the refusal is logged just once.
  EXPECT_EQ(logs.Texts(LogType::Error), Texts{"There is a tutorial which is currently running!"});
  EXPECT_FALSE(hold->gameObject().activeSelf());
  EXPECT_EQ(controller->activeTutorial(), tap);
}

// Dismissed but not yet noticed by its completion wait: still the active hint.
TEST_F(TutorialControllerTest, PlayIsRefusedUntilTheDismissedHintIsHidden) {
  controller->Play(TutorialType::Tap, countCompletion(), "Tap to Lift", 1);
  Frames(5);
  controller->StopActiveTutorial();
  engine::LogCapture logs;
  controller->Play(TutorialType::Hold, nullptr, "", 1);
  EXPECT_EQ(logs.Texts(LogType::Error), Texts{"There is a tutorial which is currently running!"});
  // One frame lets the completion wait see the dismissal, after which the same Play call is
  // accepted.
  Frames(1);
  EXPECT_EQ(completed, 1);
  controller->Play(TutorialType::Hold, nullptr, "", 1);
  EXPECT_EQ(controller->activeTutorial(), hold);
  // Still the single error from the refused call, so the second Play logged none.
  EXPECT_EQ(logs.Texts(LogType::Error).size(), 1u);
}

TEST_F(TutorialControllerTest, PlayWithoutAHintForTheTypeLogsTheType) {
  struct Case {
    TutorialType type;
    const char* error;
  };
  controller->tutorialDictionary().Remove(TutorialType::Drag);
  // Leaves the key in the dictionary with a reference to a destroyed object, unlike Drag above,
  // whose key is gone.
  engine::Object::DestroyImmediate(&hold->gameObject());  // a dead entry counts as none
  // The last case is a value outside the enumeration, which the message prints as its number.
  const Case cases[] = {
      {TutorialType::Drag, "There is not a tutorial with type: Drag"},
      {TutorialType::Hold, "There is not a tutorial with type: Hold"},
      {TutorialType(7), "There is not a tutorial with type: 7"},
  };
  for (const Case& c : cases) {
    engine::LogCapture logs;
    controller->Play(c.type, countCompletion(), "text", 1);
    EXPECT_EQ(logs.Texts(LogType::Error), Texts{c.error});
    EXPECT_EQ(controller->activeTutorial(), nullptr);
  }
  // A refused Play must drop its callback, so nothing may complete however many frames pass.
  Frames(10);
  EXPECT_EQ(completed, 0);
}

TEST_F(TutorialControllerTest, StopWithoutAnActiveHintWarns) {
  engine::LogCapture logs;
  controller->StopActiveTutorial();
  EXPECT_EQ(logs.Texts(LogType::Warning), Texts{"There is not an active tutorial!"});
  // The warning is the only line of any kind, so no error comes with it.
  EXPECT_EQ(logs.lines().size(), 1u);
}

// The level flow stops the hint when a level completes.
TEST_F(TutorialControllerTest, StopActiveTutorialEndsTheHintAtLevelEnd) {
  for (TutorialType type : {TutorialType::Tap, TutorialType::Hold, TutorialType::Drag}) {
    SCOPED_TRACE(game::ToString(type));
    completed = 0;
    controller->Play(type, countCompletion(), "", 1);
    // Kept in a local because the controller forgets the hint on completion, and the checks after
    // that still need it.
    game::TutorialBase* hint = controller->activeTutorial();
    ASSERT_NE(hint, nullptr);
    Frames(30);
    controller->StopActiveTutorial();
    EXPECT_TRUE(hint->IsClicked);
    EXPECT_EQ(controller->activeTutorial(), hint);  // cleared by the completion
    Frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(hint->gameObject().activeSelf());
    EXPECT_EQ(controller->activeTutorial(), nullptr);
    // With the hint already gone, a further tap must not run the old callback again.
    Tap();
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TutorialControllerTest, EmptyTextKeepsTheLastText) {
  const struct {
    const char* played;
    const char* shown;
  } steps[] = {{"Tap to Dunk", "Tap to Dunk"}, {"", "Tap to Dunk"}, {"Tap to Lift", "Tap to Lift"}};
  // The same hint is replayed three times. Each Tap dismisses it and runs the frames needed before
  // the next Play is accepted, and the label keeps its text while hidden, so an empty string
  // leaves "Tap to Dunk" in place.
  for (const auto& step : steps) {
    controller->Play(TutorialType::Tap, nullptr, step.played, 1);
    EXPECT_EQ(tap->Text->text(), step.shown);
    Tap();
  }
}

TEST_F(TutorialControllerTest, CompletionRunsAfterTheHintIsClearedAndMayPlayTheNext) {
  controller->Play(
      TutorialType::Tap,
      [this] {
        EXPECT_EQ(controller->activeTutorial(), nullptr);
        EXPECT_FALSE(tap->gameObject().activeSelf());
        // Playing from inside the callback works only because the active hint was cleared first;
        // otherwise this call would be refused like any Play during a running hint.
        controller->Play(TutorialType::Hold, countCompletion(), "Hold to Eat & Release to Drink",
                         1);
      },
      "Tap to Lift", 1);
  Tap();
  // The release that ends the first tap comes after the hold hint has appeared, and must not
  // dismiss it.
  EXPECT_EQ(controller->activeTutorial(), hold);
  EXPECT_TRUE(hold->gameObject().activeSelf());
  Tap();
  // Only the hold hint was given the counting callback, so one completion means that the second
  // hint ended too.
  EXPECT_EQ(completed, 1);
}

TEST_F(TutorialControllerTest, DestroyedHintStillCompletes) {
  controller->Play(TutorialType::Tap, countCompletion(), "Tap to Lift", 1);
  // The object is gone at once and tap dangles from here on, so the checks below go through the
  // controller alone.
  engine::Object::DestroyImmediate(&tap->gameObject());
  Frames(1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(controller->activeTutorial(), nullptr);
}

TEST_F(TutorialControllerTest, IsTheSceneSingleton) {
  EXPECT_EQ(game::TutorialController::Instance(), controller);
}

// The hints and their parts are authored fields: a copy of the scene refers to its own.
TEST_F(TutorialControllerTest, CopyOfTheSceneRefersToItsOwnHints) {
  engine::GameObject& root = engine::GameObject::Create("Root");
  // Canvas and controller are joined under one root so that a single Instantiate copies both,
  // along with the references between them.
  canvas->transform().SetParent(&root.transform());
  controller->transform().SetParent(&root.transform());
  engine::GameObject& copy = engine::Object::Instantiate(root);
  auto* copied = copy.GetComponentInChildren<game::TutorialController>(true);
  ASSERT_NE(copied, nullptr);
  ASSERT_EQ(copied->tutorialDictionary().Count(), 3u);
  // A missing part counts as not being in the copy, so a lost reference fails in the same way as
  // one that still points at the original.
  auto inCopy = [&](const engine::Component* part) {
    return part && part->transform().IsChildOf(copy.transform());
  };
  for (const auto& [type, hint] : copied->tutorialDictionary()) {
    SCOPED_TRACE(game::ToString(type));
    EXPECT_TRUE(inCopy(hint.get()));
    EXPECT_TRUE(inCopy(hint->HandImage.get()));
    EXPECT_TRUE(inCopy(hint->Text.get()));
  }
  // The dictionary holds base class references, and the ring exists only on the hold hint, hence
  // the cast.
  auto* ring =
      dynamic_cast<game::HoldTutorial*>(copied->tutorialDictionary()[TutorialType::Hold].get());
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(inCopy(ring->holdPoint.get()));
  auto* path =
      dynamic_cast<game::DragTutorial*>(copied->tutorialDictionary()[TutorialType::Drag].get());
  ASSERT_NE(path, nullptr);
  // The count is checked first, since the loop below would pass on an empty path.
  ASSERT_EQ(path->pathTransforms().size(), 3u);
  for (const auto& point : path->pathTransforms())
    EXPECT_TRUE(inCopy(point.get()));
}

// Without an input controller a hint only ends through StopActiveTutorial.
class TutorialWithoutInputTest : public TutorialFixture {
 protected:
  TutorialWithoutInputTest() : TutorialFixture(false) {}
};

TEST_F(TutorialWithoutInputTest, HintEndsOnlyWhenStopped) {
  engine::LogCapture logs;
  controller->Play(TutorialType::Tap, countCompletion(), "Tap to Dunk", 1);
  EXPECT_TRUE(logs.Contains("An instance of game::InputController is needed in the scene"));
  const size_t listeners = game::InputController::PointerDown.count();
  // The hint is shown but subscribes to nothing, so neither the tap nor the second of waiting
  // below can end it.
  EXPECT_EQ(listeners, 0u);
  Tap();
  Frames(60);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(tap->gameObject().activeSelf());
  controller->StopActiveTutorial();
  Frames(1);
  EXPECT_EQ(completed, 1);
}

}  // namespace
}  // namespace sc::test
