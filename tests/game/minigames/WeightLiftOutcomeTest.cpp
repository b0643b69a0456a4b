// The match's outcome rules on a level built in code: lift and drop reports in every order, the
// result handed to LevelBehaviour, and what completing does to both sides.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/tween/DOTween.h"
#include "game/flow/LevelBehaviour.h"
#include "game/minigames/lifting/WeightLiftAnimationController.h"
#include "game/minigames/lifting/WeightLiftGameController.h"
#include "game/minigames/lifting/WeightLiftOpponentController.h"
#include "game/minigames/lifting/WeightLiftPlayerController.h"
#include "tests/game/flow/TouchScreen.h"
#include "tests/game/minigames/WeightLiftTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/OwnedEventTestSeams.h"

namespace sc::test {
namespace {

using Status = game::WeightLiftGameController::Status;

enum class Report { PlayerLift, RivalLift, PlayerDrop, RivalDrop };

class WeightLiftOutcomeTest : public EngineTest {
 protected:
  void Build(int playerTotal, int rivalTotal) {
    playerBar = &MakeBar(playerTotal, {-1, 0.2f, 0}, "PlayerBar");
    rivalBar = &MakeBar(rivalTotal, {1, 0.2f, 0}, "RivalBar");
    engine::GameObject& fallPoint = engine::GameObject::Create("FallPoint");
    fallPoint.transform().SetPosition({0, 0.2f, 3});
    playerBar->SetStartFallPoint(&fallPoint.transform());
    rivalBar->SetStartFallPoint(&fallPoint.transform());

    engine::GameObject& playerObject = engine::GameObject::Create("Player");
    player = &playerObject.AddComponent<game::WeightLiftPlayerController>();
    player->SetBarbell(playerBar);
    playerObject.AddComponent<game::WeightLiftAnimationController>();
    engine::GameObject& rivalObject = engine::GameObject::Create("Rival");
    rival = &rivalObject.AddComponent<game::WeightLiftOpponentController>();
    rival->SetBarbell(rivalBar);
    rivalObject.AddComponent<game::WeightLiftAnimationController>();

    engine::GameObject& level = engine::GameObject::Create("Level");
    level.AddComponent<game::LevelBehaviour>();
    controller = &level.AddComponent<game::WeightLiftGameController>();
    controller->SetContestants(&playerObject, &rivalObject);
    completed =
        game::LevelBehaviour::Completed.Add([this](bool success) { results.push_back(success); });
    Frames(2);  // Start subscribes; the plates settle
  }
  void Send(Report report) {
    switch (report) {
      case Report::PlayerLift:
        RaiseForTest(player->OnLiftSuccessful, true);
        break;
      case Report::RivalLift:
        RaiseForTest(rival->OnLiftSuccessful, false);
        break;
      case Report::PlayerDrop:
        RaiseForTest(player->OnFall, true);
        break;
      case Report::RivalDrop:
        RaiseForTest(rival->OnFall, false);
        break;
    }
    Frames(1);  // Completed follows LevelCompleted(success, 0) through a routine
  }

  game::BarbellController* playerBar = nullptr;
  game::BarbellController* rivalBar = nullptr;
  TouchScreen touch{engine()};
  game::WeightLiftPlayerController* player = nullptr;
  game::WeightLiftOpponentController* rival = nullptr;
  game::WeightLiftGameController* controller = nullptr;
  std::vector<bool> results;
  engine::Subscription completed;
};

struct OutcomeCase {
  const char* name;
  int playerTotal, rivalTotal;
  std::vector<Report> reports;
  int decidingReport;  // index into reports; -1: the match keeps waiting
  // Read only when decidingReport is zero or more; the waiting cases just fill in false.
  bool success;
};

class WeightLiftOutcomeRulesTest : public WeightLiftOutcomeTest,
                                   public ::testing::WithParamInterface<OutcomeCase> {};

// Checks after every report, so a decision that comes too early or too late fails at that report.
// LateReportsChangeNothing decides at index 1: no result after report 0, then exactly one after
// reports 1 to 4.
TEST_P(WeightLiftOutcomeRulesTest, DecidesOnceWithTheRightResult) {
  const OutcomeCase& c = GetParam();
  Build(c.playerTotal, c.rivalTotal);
  for (size_t i = 0; i < c.reports.size(); ++i) {
    Send(c.reports[i]);
    // The first condition keeps -1 from counting as decided, since every index is above -1.
    const bool decided = c.decidingReport >= 0 && int(i) >= c.decidingReport;
    ASSERT_EQ(results.size(), decided ? 1u : 0u) << "after report " << i;
    EXPECT_EQ(controller->LevelEnded(), decided);
  }
  if (c.decidingReport >= 0) {
    EXPECT_EQ(results[0], c.success);
  }
  // Extra time for a second completion, or a first one in a waiting case, to show up.
  Seconds(2);
  EXPECT_EQ(results.size(), c.decidingReport >= 0 ? 1u : 0u);
}

using R = Report;
// The rules in the table: a player's drop loses at once, even with 200 against 40; a rival's drop
// wins only once the player has lifted; if both lift, the player needs at least the rival's total,
// so 120 against 120 wins and 110 against 120 loses. Case names become test names and must be
// unique.
INSTANTIATE_TEST_SUITE_P(
    Rules, WeightLiftOutcomeRulesTest,
    ::testing::Values(
        OutcomeCase{"BothLiftTieWins", 120, 120, {R::PlayerLift, R::RivalLift}, 1, true},
        OutcomeCase{"RivalFirstTieWins", 120, 120, {R::RivalLift, R::PlayerLift}, 1, true},
        OutcomeCase{"LighterBarLoses", 110, 120, {R::PlayerLift, R::RivalLift}, 1, false},
        OutcomeCase{
            "LighterBarLosesEitherOrder", 110, 120, {R::RivalLift, R::PlayerLift}, 1, false},
        OutcomeCase{"HeavierBarWins", 130, 120, {R::RivalLift, R::PlayerLift}, 1, true},
        OutcomeCase{"PlayerDropLosesAtOnce", 200, 40, {R::PlayerDrop, R::RivalLift}, 0, false},
        OutcomeCase{"PlayerDropThenRivalDrop", 200, 40, {R::PlayerDrop, R::RivalDrop}, 0, false},
        OutcomeCase{"RivalDropThenPlayerLiftWins", 40, 200, {R::RivalDrop, R::PlayerLift}, 1, true},
        OutcomeCase{
            "RivalDropThenPlayerDropLoses", 40, 200, {R::RivalDrop, R::PlayerDrop}, 1, false},
        OutcomeCase{"PlayerLiftThenRivalDropWins", 40, 200, {R::PlayerLift, R::RivalDrop}, 1, true},
        OutcomeCase{"PlayerLiftAloneWaits", 40, 200, {R::PlayerLift}, -1, false},
        OutcomeCase{"RivalLiftAloneWaits", 40, 200, {R::RivalLift}, -1, false},
        OutcomeCase{
            "RivalLiftThenPlayerDropLoses", 40, 200, {R::RivalLift, R::PlayerDrop}, 1, false},
        OutcomeCase{"LateReportsChangeNothing",
                    120,
                    100,
                    {R::PlayerLift, R::RivalLift, R::PlayerLift, R::RivalDrop, R::PlayerDrop},
                    1,
                    true}),
    [](const ::testing::TestParamInfo<OutcomeCase>& info) { return std::string(info.param.name); });

// A rival's drop leaves the player at NONE, which is why the match still waits after it.
TEST_F(WeightLiftOutcomeTest, StatusesFollowTheReports) {
  Build(40, 40);
  EXPECT_EQ(controller->PlayerStatus(), Status::NONE);
  EXPECT_EQ(controller->RivalStatus(), Status::NONE);
  Send(Report::RivalDrop);
  EXPECT_EQ(controller->RivalStatus(), Status::FALLED);
  EXPECT_EQ(controller->PlayerStatus(), Status::NONE);
  Send(Report::PlayerLift);
  EXPECT_EQ(controller->PlayerStatus(), Status::LIFTED);
  EXPECT_EQ(controller->PlayerBarTotal(), 40);
  EXPECT_EQ(controller->RivalBarTotal(), 40);
}

// Completing stops both lifts; each side that lifted plays its end animation and throws its bar.
TEST_F(WeightLiftOutcomeTest, CompletingStopsBothAndThrowsTheLiftedBars) {
  Build(120, 100);
  // Both lifts have to be under way first, or finding them stopped later would prove little.
  // OnFirstTap is called directly, without a pointer event.
  player->StartLifting();
  controller->OnFirstTap();
  EXPECT_TRUE(rival->PlayerTapped());
  EXPECT_TRUE(rival->IsLiftRoutineRunning());
  // This order wins with one lifted and one dropped bar, so a thrown bar can be compared with one
  // that is not.
  Send(Report::RivalDrop);
  Send(Report::PlayerLift);
  ASSERT_EQ(results, std::vector<bool>{true});
  EXPECT_FALSE(player->ListensToTaps());
  EXPECT_FALSE(rival->IsLiftRoutineRunning());
  EXPECT_TRUE(engine::DOTween::IsTweening(&playerBar->transform())) << "thrown";
  // Send ran a single frame after the deciding report, so the tween was still in flight above; a
  // second later it has reached the fall point.
  Seconds(1);
  EXPECT_NEAR(playerBar->transform().position().z, 3, 1e-4);
  EXPECT_NEAR(rivalBar->transform().position().z, 0, 0.05f) << "a dropped bar is not thrown";
}

TEST_F(WeightLiftOutcomeTest, FirstTapStartsTheRival) {
  Build(40, 40);
  rival->StartLifting();
  EXPECT_FALSE(rival->LiftStarted());
  player->StartLifting();
  touch.Tap({1, 1});
  EXPECT_TRUE(rival->PlayerTapped());
  EXPECT_TRUE(rival->LiftStarted());
  EXPECT_TRUE(rival->IsLiftRoutineRunning());
}

}  // namespace
}  // namespace sc::test
