// Whole eating contests through the game's own scene and level templates on the manual clock,
// played with a finger on the screen: confirm the body, then hold to eat and let go to drink.
// Each ends in LevelBehaviour::Completed with the contest's result and delay.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/input/PointerInput.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/navigation/Nav.h"
#include "framework/stats/PlayerStats.h"
#include "game/characters/CharCustomizationPopUp.h"
#include "game/flow/CreativeController.h"
#include "game/flow/GameController.h"
#include "game/flow/InGameController.h"
#include "game/flow/LevelBehaviour.h"
#include "game/flow/PlayerData.h"
#include "game/flow/TutorialController.h"
#include "game/minigames/eating/EatingAnimController.h"
#include "game/minigames/eating/EatingGameController.h"
#include "game/minigames/eating/FoodPileController.h"
#include "tests/game/minigames/GameSceneTest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace sc::test {
namespace {

using engine::Vector2;
using game::EatingAnimController;
using game::EatingGameController;

// Plays eating contests with a simulated finger: down means eat, up means drink. A test loads its
// levels, confirms the body and then hands Play a rule that is asked each frame whether to hold.
// Play turns the answers into presses and releases until a new result arrives or time runs out.
// AfterFrame notes when the contest ended and the subscription notes when the level completed,
// which together give the delay between the two.
class EatingContestTest : public GameSceneTest {
 protected:
  EatingContestTest() {
    completed = game::LevelBehaviour::Completed.Add([this](bool success) {
      results.push_back(success);
      completedAt = frame;
    });
  }
  // Loads the game's scene with the level list `levels`; the level loop starts inside.
  void StartGame(std::vector<std::string> levels) {
    ASSERT_NO_FATAL_FAILURE(LoadGame(std::move(levels)));
    ASSERT_TRUE(RunUntil([this] { return Contest() != nullptr; }, 5));
  }
  void AfterFrame() override {
    // Polls for the end and keeps only the first frame that shows it. The contest may not exist
    // yet while the scene loads, hence the null check.
    if (EatingGameController* contest = Contest(); contest && contest->Ended() && !endedAt)
      endedAt = frame;
  }
  EatingGameController* Contest() const {
    return engine::Object::FindObjectOfType<EatingGameController>();
  }
  // Press and Release keep `down` in step with the input, so Play can send changes only.
  void Press() {
    input().Down(0, tapPoint);
    down = true;
  }
  void Release() {
    input().Up(0, tapPoint);
    down = false;
  }

  // Confirms the body as it is, then waits for the fade to clear and both to start eating.
  void ConfirmBodyAndWaitForTheTable() {
    game::CharCustomizationPopUp* popup = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (popup = SettledCustomizationPopUp()) != nullptr; }, 10));
    Step(30);
    // The position is read once so that press and release land on the same point even if the popup
    // moves in between.
    const Vector2 at = Centre(*popup->ConfirmButton());
    input().Down(0, at);
    Step(1);
    input().Up(0, at);
    ASSERT_TRUE(RunUntil([this] { return Contest()->Eating(); }, 5)) << "the contest never started";
  }

  // Plays until the result is out (or maxSeconds): each frame `hold` says whether the finger
  // should be down.
  void Play(const std::function<bool()>& hold, double maxSeconds) {
    // Stops at the first result beyond those already there. The limit is counted in frames: 120 s
    // allow 7200 steps.
    const size_t before = results.size();
    for (int i = 0; i < int(maxSeconds * 60) && results.size() == before; ++i) {
      // hold() comes first in the condition, so it runs on each frame, even after the end; rules
      // that keep state or watch the scene rely on that. Once the contest has ended the finger is
      // lifted whatever the rule says.
      const bool want = hold() && !Contest()->Ended();
      if (want && !down)
        Press();
      else if (!want && down)
        Release();
      Step(1);
    }
    // Leaves the finger up even after a timeout, so the next call starts from a known state.
    if (down)
      Release();
  }
  // The bot's rule: eat while the stomach is below `high`, drink down to `low`.
  std::function<bool()> Strategy(float high, float low) {
    // `eating` lives inside the returned function and persists between frames, so each call to
    // Strategy starts afresh. With 0.6 and 0.15 it eats until the fill reaches 0.6, keeps drinking
    // at 0.3 and eats again at 0.15 or less. `low` must be below `high`, or the finger would flip
    // from frame to frame.
    return [this, high, low, eating = true]() mutable {
      const float fill = Contest()->PlayerEater()->StomachFill();
      if (eating && fill >= high)
        eating = false;
      else if (!eating && fill <= low)
        eating = true;
      return eating;
    };
  }
  // An end at frame 600 and completion at 720 give 2.0. If no end was seen, the fallback makes the
  // delay 0.
  double Delay() const { return (completedAt - endedAt.value_or(completedAt)) / 60.0; }

  const Vector2 tapPoint{540, 700};
  std::vector<bool> results;
  engine::Subscription completed;
  int completedAt = 0;
  std::optional<int> endedAt;
  bool down = false;
};

TEST_F(EatingContestTest, AfterTheBodyTheRealTableAndTheHoldHintAppear) {
  StartGame({"Eating_1"});
  EXPECT_TRUE(Contest()->TempTable()->activeSelf());
  EXPECT_FALSE(Contest()->Rival()->activeSelf());
  ConfirmBodyAndWaitForTheTable();
  EXPECT_FALSE(Contest()->TempTable()->activeSelf());
  EXPECT_TRUE(Contest()->RealTable()->activeSelf());
  EXPECT_TRUE(Contest()->Rival()->activeSelf());
  EXPECT_TRUE(Contest()->PlayerEater()->StatusBar()->activeInHierarchy());
  game::TutorialController* hints = game::TutorialController::Instance();
  ASSERT_NE(hints, nullptr);
  ASSERT_NE(hints->activeTutorial(), nullptr);
  EXPECT_EQ(hints->activeTutorial()->Text->text(), "Hold to Eat & Release to Drink");
}

TEST_F(EatingContestTest, APlayerWhoNeverTouchesLosesWhenTheRivalEmptiesItsPile) {
  StartGame({"Eating_1"});
  ConfirmBodyAndWaitForTheTable();
  // The rule never holds, so the rival alone brings the contest to an end.
  Play([] { return false; }, 120);
  ASSERT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(Contest()->PlayerWon());
  EXPECT_EQ(Contest()->PlayerEater()->Bites(), 0);
  EXPECT_EQ(Contest()->RivalEater()->Bites(), 10);
  EXPECT_FALSE(Contest()->RivalEater()->Fainted());
  EXPECT_NEAR(Delay(), 2.0, 2 / 60.0);
}

TEST_F(EatingContestTest, APlayerWhoKeepsHoldingFaintsAndLosesAtOnce) {
  StartGame({"Eating_1"});
  ConfirmBodyAndWaitForTheTable();
  std::optional<int> faintedAt;
  // The rule doubles as a probe: being asked each frame, it can note the first frame that shows
  // the faint while always holding.
  Play(
      [&] {
        if (Contest()->PlayerEater()->Fainted() && !faintedAt)
          faintedAt = frame;
        return true;
      },
      60);
  ASSERT_EQ(results, std::vector<bool>{false});
  EatingAnimController& player = *Contest()->PlayerEater();
  EXPECT_TRUE(player.Fainted());
  // In the eater tests a bite adds 0.2 to the fill, so five bites fill a stomach that digests
  // nothing; digestion along the way leaves room for up to two more.
  EXPECT_GE(player.Bites(), 5);
  EXPECT_LE(player.Bites(), 7);
  // The rival still has food left, so the loss comes from the faint and not from an emptied pile.
  EXPECT_LT(Contest()->RivalEater()->Bites(), 10);
  ASSERT_TRUE(faintedAt && endedAt);
  EXPECT_NEAR((*endedAt - *faintedAt) / 60.0, 3.0, 3 / 60.0) << "the faint plays 3 s";
  // The faint has already played out, so completion follows within two frames instead of after the
  // usual 2 s.
  EXPECT_LE(Delay(), 2 / 60.0);
}

class EatingContestLevelTest : public EatingContestTest,
                               public ::testing::WithParamInterface<int> {};

TEST_P(EatingContestLevelTest, EatingAndDrinkingByTheBarBeatsTheRival) {
  // Capturing starts before the scene loads, so errors logged during loading also fail the test.
  engine::LogCapture log;
  StartGame({"Eating_" + std::to_string(GetParam())});
  ConfirmBodyAndWaitForTheTable();
  // Read before play so that both eaters are measured against the full pile.
  const int pile = int(Contest()->PlayerEater()->FoodPile()->Foods().size());
  // Stopping at 0.6 leaves room for a bite already under way: 0.59 plus 0.2 is 0.79, still short
  // of fainting.
  Play(Strategy(0.6f, 0.15f), 180);
  ASSERT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(Contest()->PlayerWon());
  EXPECT_FALSE(Contest()->PlayerEater()->Fainted());
  EXPECT_EQ(Contest()->PlayerEater()->Bites(), pile);
  EXPECT_LT(Contest()->RivalEater()->Bites(), pile);
  EXPECT_NEAR(Delay(), 2.0, 2 / 60.0);
  EXPECT_TRUE(log.Texts(engine::LogType::Error).empty())
      << testing::PrintToString(log.Texts(engine::LogType::Error));
  EXPECT_TRUE(log.Texts(engine::LogType::Exception).empty());
}

// The parameter becomes the level's number, so this plays Eating_1 and Eating_2.
INSTANTIATE_TEST_SUITE_P(Levels, EatingContestLevelTest, ::testing::Values(1, 2));

TEST_F(EatingContestTest, WithThePlayerBarOffTheBarsStayHiddenAndTheContestPlays) {
  game::CreativeController::IsPlayerBarActive = false;
  StartGame({"Eating_1"});
  ConfirmBodyAndWaitForTheTable();
  for (EatingAnimController* eater : {Contest()->PlayerEater(), Contest()->RivalEater()}) {
    EXPECT_FALSE(eater->StatusBar()->activeInHierarchy()) << eater->name();
    // The bite count is not part of the bar and stays visible when the bar is off.
    EXPECT_TRUE(eater->EatAmountText()->gameObject().activeInHierarchy()) << eater->name();
  }
  Play(Strategy(0.6f, 0.15f), 180);
  ASSERT_EQ(results, std::vector<bool>{true});
  // The stomach rule reads the eater directly, so the contest can be won without the bar, and the
  // shown count must still match the bites.
  EXPECT_EQ(Contest()->PlayerEater()->EatAmountText()->text(),
            std::to_string(Contest()->PlayerEater()->Bites()));
}

}  // namespace
}  // namespace sc::test
