// How the contest is decided: the first of a finished pile or a played-out faint, by count on a
// pile (a tie goes to the rival), and the result delays (2 s for a pile, 0 for a faint).
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/ik/InteractionSystem.h"
#include "game/flow/LevelBehaviour.h"
#include "tests/game/flow/TouchScreen.h"
#include "tests/game/minigames/EatingTestKit.h"

namespace sc::test {
namespace {

class EatingGameOutcomeTest : public EatingLevelTest {
 protected:
  EatingGameOutcomeTest() {
    _completed = game::LevelBehaviour::Completed.Add([this](bool success) {
      results.push_back(success);
      completedAt = frame;
    });
  }
  void ShowTable() {
    contest->RealTable()->SetActive(true);
    contest->Rival()->SetActive(true);
    Step(1);
  }
  void Touch() { touch.Tap({540, 700}); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) {
      Frames(1);
      ++frame;
      if (contest && contest->Ended() && !endedAt)
        endedAt = frame;
    }
  }
  bool StepUntil(const std::function<bool()>& done, double maxSeconds) {
    for (int i = 0; i < int(maxSeconds * 60); ++i) {
      if (done())
        return true;
      Step(1);
    }
    return done();
  }
  // Touches (one bite each, digestion 0) until the player faints.
  void FeedPlayerUntilFaint() {
    player().StartToEat(-1.0f);
    Step(30);
    while (!player().Fainted()) {
      Touch();
      const int bites = player().Bites();
      ASSERT_TRUE(StepUntil(
          [&] {
            return player().Fainted() ||
                   (player().Bites() > bites && player().IsDrinking() &&
                    player().Interactions()->IsPaused(engine::FullBodyBipedEffector::LeftHand));
          },
          4));
    }
  }
  double Delay() const { return (completedAt - *endedAt) / 60.0; }

  TouchScreen touch{engine()};
  std::vector<bool> results;
  int frame = 0;
  std::optional<int> endedAt;
  int completedAt = 0;
  engine::Subscription _completed;
};

TEST_F(EatingGameOutcomeTest, AFaintPlayedOutFirstLosesAtOnceAndALaterPileChangesNothing) {
  Load(1);
  TrimPile("RivalPile", 1);
  ShowTable();
  FeedPlayerUntilFaint();
  EXPECT_EQ(player().Bites(), 5);
  // The rival would reach its only item 3.5 s from now, after the faint has played out.
  Step(150);
  rival().StartToEat(1.0f);
  ASSERT_TRUE(StepUntil([&] { return contest->Ended(); }, 2));
  EXPECT_FALSE(contest->PlayerWon());
  Step(120);
  EXPECT_EQ(rival().Bites(), 0) << "an ended rival reaches for nothing more";
  ASSERT_EQ(results, std::vector<bool>{false});
  EXPECT_LE(Delay(), 2 / 60.0);
  EXPECT_TRUE(player().IsGameEnded());
  EXPECT_TRUE(rival().IsGameEnded());
}

TEST_F(EatingGameOutcomeTest, APileFinishedDuringTheFaintDecidesByCount) {
  Load(1);
  TrimPile("RivalPile", 1);
  ShowTable();
  FeedPlayerUntilFaint();
  // The rival takes its last item 1 s from now, while the player's faint still plays.
  rival().StartToEat(1.0f);
  ASSERT_TRUE(StepUntil([&] { return contest->Ended(); }, 2));
  EXPECT_FALSE(player().IsGameEnded() && !player().Fainted());
  EXPECT_TRUE(contest->PlayerWon()) << "5 taken against 1, although fainting";
  Step(60 * 4);  // the faint ends meanwhile: nothing more
  ASSERT_EQ(results, std::vector<bool>{true});
  EXPECT_NEAR(Delay(), 2.0, 2 / 60.0);
}

TEST_F(EatingGameOutcomeTest, EqualCountsWhenAPileEmptiesGoToTheRival) {
  Load(1);
  TrimPile("PlayerPile", 1);
  TrimPile("RivalPile", 2);
  ShowTable();
  rival().StartToEat(1.0f);
  player().StartToEat(1.0f);
  Step(36);  // 0.6 s: the player's food comes 0.5 s after the touch, after the rival's at 1 s
  Touch();
  ASSERT_TRUE(StepUntil([&] { return contest->Ended(); }, 2));
  EXPECT_EQ(player().Bites(), 1);
  EXPECT_EQ(rival().Bites(), 1);
  EXPECT_FALSE(contest->PlayerWon());
  Step(60 * 3);
  ASSERT_EQ(results, std::vector<bool>{false});
  EXPECT_NEAR(Delay(), 2.0, 2 / 60.0);
  // The end: the rival plays its win, the player its loss; no one reaches again.
  EXPECT_EQ(rival().Bites(), 1);
  EXPECT_FALSE(rival().Interactions()->IsInInteraction(engine::FullBodyBipedEffector::RightHand));
}

TEST_F(EatingGameOutcomeTest, MoreFoodWhenAPileEmptiesWins) {
  Load(1);
  TrimPile("PlayerPile", 2);
  ShowTable();
  rival().StartToEat(1.0f);
  player().StartToEat(1.0f);
  Touch();
  ASSERT_TRUE(StepUntil([&] { return player().IsDrinking(); }, 3));
  ASSERT_TRUE(StepUntil(
      [&] { return player().Interactions()->IsPaused(engine::FullBodyBipedEffector::LeftHand); },
      2));
  Touch();
  ASSERT_TRUE(StepUntil([&] { return contest->Ended(); }, 3));
  EXPECT_EQ(player().Bites(), 2);
  EXPECT_LT(rival().Bites(), 2);
  EXPECT_TRUE(contest->PlayerWon());
  Step(60 * 3);
  EXPECT_EQ(results, std::vector<bool>{true});
}

}  // namespace
}  // namespace sc::test
