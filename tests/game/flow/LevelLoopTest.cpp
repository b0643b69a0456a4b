#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "engine/input/Input.h"
#include "engine/log/LogCapture.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "framework/analytics/KesAnalyticsController.h"
#include "game/flow/PlayerData.h"
#include "game/flow/TutorialController.h"
#include "tests/engine/prefs/PrefsFixture.h"

namespace game::test {
namespace {

using Lines = std::vector<std::string>;

// Records the flow's signals in the order they are raised.
class FlowRecorder {
 public:
  FlowRecorder() {
    _subscriptions.push_back(LevelBehaviour::Started.Add([this] { lines.push_back("Started"); }));
    _subscriptions.push_back(LevelBehaviour::Completed.Add(
        [this](bool success) { lines.push_back(success ? "Completed:1" : "Completed:0"); }));
    _subscriptions.push_back(
        InGameController::GameStarted.Add([this] { lines.push_back("GameStarted"); }));
    _subscriptions.push_back(InGameController::GameEnded.Add(
        [this](bool success) { lines.push_back(success ? "GameEnded:1" : "GameEnded:0"); }));
    _subscriptions.push_back(
        GameController::LevelProgressStart.Add([this] { lines.push_back("ProgressStart"); }));
    _subscriptions.push_back(GameController::LevelProgressStop.Add(
        [this](int status) { lines.push_back("ProgressStop:" + std::to_string(status)); }));
    _subscriptions.push_back(
        GameController::FirstLevelReport.Add([this] { lines.push_back("FirstLevel"); }));
    _subscriptions.push_back(framework::KesAnalyticsController::ReportSent.Add(
        [this](const std::string& eventName, std::optional<float>,
               const std::optional<sdk::EventParams>&) {
          lines.push_back("Report:" + eventName);
        }));
  }
  int Count(const std::string& line) const {
    int count = 0;
    for (const std::string& l : lines)
      count += l == line;
    return count;
  }
  Lines lines;

 private:
  // Declared after `lines` and therefore destroyed before it, as members go in reverse order.
  std::vector<engine::Subscription> _subscriptions;
};

class LevelLoop : public LevelFlowTest {
 protected:
  // The base constructor has by now set the resource root and written levels A to C, and the
  // recorder member already listens, so nothing raised by a later scene load is missed.
  LevelLoop() { WriteScene({"A", "B", "C"}); }

  // Loads the scene and waits for the first level to be playing.
  void StartToFirstLevel() {
    LoadScene();
    ASSERT_TRUE(RunUntil([&] { return recorder.Count("GameStarted") == 1; }));
  }
  // Ends the current match and waits for the game-over panel; returns its parameters.
  std::shared_ptr<GameOverPanelParams> EndLevel(bool success) {
    // The panel's counter runs on over the levels, so the wait is for one more opening than
    // before, not for a fixed number.
    const int openings = gameOverPanel().openings;
    levels().CurrentLevel()->LevelCompleted(success, 0);
    // EXPECT rather than ASSERT: gtest's fatal assertions return without a value and cannot be
    // used in a function that returns one.
    EXPECT_TRUE(RunUntil([&] { return gameOverPanel().openings == openings + 1; }));
    return gameOverPanel().lastParams;
  }
  // Ends the current match, completes the panel and waits for the next level to be playing.
  void PlayLevel(bool success) {
    // Read before the panel is completed, so that even a start raised inside Complete() would
    // count as the new one.
    const int started = recorder.Count("GameStarted");
    EndLevel(success);
    gameOverPanel().Complete();
    ASSERT_TRUE(RunUntil([&] { return recorder.Count("GameStarted") == started + 1; }));
  }

  FlowRecorder recorder;
};

TEST_F(LevelLoop, StartUpShowsTheLoadingPanelThenLoadsTheFirstLevelBehindTheFade) {
  std::vector<bool> initialized;
  engine::Subscription watch =
      GameController::Initialized.Add([&](bool value) { initialized.push_back(value); });
  engine::LogCapture log;
  LoadScene();

  GameController& game = *GameController::Instance();
  EXPECT_TRUE(game.IsInitialized());
  EXPECT_EQ(initialized, std::vector<bool>{true});
  EXPECT_FALSE(engine::Input::multiTouchEnabled());
  EXPECT_EQ(ActivePanel(), "LoadingPanel");
  EXPECT_TRUE(log.Contains("Begin TRANSITION"));
  EXPECT_TRUE(CrossfadeBehaviour::Instance()->gameObject().activeSelf());
  EXPECT_EQ(levels().CurrentLevel(), nullptr);

  // Covered after CrossfadeIn: the level is instantiated and started, the fade goes back.
  Seconds(CrossfadeSeconds - 0.05);
  // 0.25 s of the 0.3 s fade have run, so the level must not exist yet. The next wait allows 0.1
  // s, which is 6 frames, and so brackets the moment of full cover.
  EXPECT_EQ(levels().CurrentLevel(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return recorder.Count("GameStarted") == 1; }, 0.1));
  EXPECT_EQ(CurrentLevelName(), "Level_A");
  EXPECT_EQ(recorder.lines, (Lines{"Started", "GameStarted", "ProgressStart"}));
  EXPECT_EQ(log.Texts(engine::LogType::Info), (Lines{"Begin TRANSITION", "End TRANSITION"}));

  // The way back takes another 0.3 s; the limit of 0.35 s comes to 21 frames.
  ASSERT_TRUE(RunUntil([&] { return !CrossfadeBehaviour::Instance()->gameObject().activeSelf(); },
                       CrossfadeSeconds + 0.05));
  EXPECT_EQ(ActivePanel(), "InGamePanel");
}

TEST_F(LevelLoop, TheStartUpGateDecidesWhenTheGameInitializes) {
  GameController::Action held;
  // The gate is handed the initialization as an action and here just keeps it. It has to be set
  // before the load, because the game asks for it while the scene starts.
  GameController::SetStartupGate(
      [&](GameController::Action initializeGame) { held = std::move(initializeGame); });
  LoadScene();
  // Far longer than the 0.3 s fade, so a missing level shows that no transition was begun, not
  // that one is still running.
  Seconds(2);
  ASSERT_TRUE(held);
  EXPECT_FALSE(GameController::Instance()->IsInitialized());
  EXPECT_EQ(ActivePanel(), "LoadingPanel");
  EXPECT_EQ(levels().CurrentLevel(), nullptr);

  held();
  EXPECT_TRUE(GameController::Instance()->IsInitialized());
  ASSERT_TRUE(RunUntil([&] { return recorder.Count("GameStarted") == 1; }, 1));
  EXPECT_EQ(CurrentLevelName(), "Level_A");
}

TEST_F(LevelLoop, DoAfterInitializedWaitsForTheFirstTrueAndRunsOnce) {
  // This gate drops the action, so the flag stays false until the test sets it by hand.
  GameController::SetStartupGate([](GameController::Action) {});
  LoadScene();
  GameController& game = *GameController::Instance();
  int runs = 0;
  GameController::DoAfterInitialized([&] { ++runs; });
  EXPECT_EQ(runs, 0);
  game.SetIsInitialized(false);  // no change: no raise
  EXPECT_EQ(runs, 0);
  game.SetIsInitialized(true);
  EXPECT_EQ(runs, 1);
  // Going false and true again raises the signal a second time; the count staying at 1 shows that
  // the first callback was let go after its run.
  game.SetIsInitialized(false);
  game.SetIsInitialized(true);
  EXPECT_EQ(runs, 1);
  // The flag is already true, so this callback runs within the call. Adding 10 instead of 1 tells
  // it apart from the first: 1 + 10 = 11.
  GameController::DoAfterInitialized([&] { runs += 10; });
  EXPECT_EQ(runs, 11);
  // Neither callback may leave a subscription behind. The recorder does not listen to this signal,
  // so the expected count is zero.
  EXPECT_EQ(GameController::Initialized.count(), 0u);
}

TEST_F(LevelLoop, InsufficientFundsRaisesItsSignal) {
  LoadScene();
  int raised = 0;
  engine::Subscription watch = GameController::InsufficientFundOccured.Add([&] { ++raised; });
  GameController::Instance()->InsufficientFunds();
  EXPECT_EQ(raised, 1);
}

// One run of matches: outcomes[i] is how match i ends and levelsLoaded[i] the level that plays
// after it, so both lists have the same length. finalLevel is 1 plus the number of wins.
struct ReplayCase {
  const char* what;
  std::vector<bool> outcomes;
  Lines levelsLoaded;  // after the first
  int finalLevel;
};

// gtest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const ReplayCase& c, std::ostream* out) {
  *out << c.what;
}

class LevelOutcomes : public LevelLoop, public ::testing::WithParamInterface<ReplayCase> {};

TEST_P(LevelOutcomes, AFailedLevelIsReplayedAWonOneAdvances) {
  StartToFirstLevel();
  Lines loaded;
  for (bool success : GetParam().outcomes) {
    PlayLevel(success);
    loaded.push_back(CurrentLevelName());
  }
  EXPECT_EQ(loaded, GetParam().levelsLoaded);
  EXPECT_EQ(PlayerData::PlayerLevel(), GetParam().finalLevel);
}

// In "mixed" the first loss repeats A, two wins lead to B and C, a loss repeats C, and the next
// wins wrap to A and reach B. Four wins from level 1 give level 5, and (5 - 1) % 3 = 1 is the
// entry of B.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, LevelOutcomes,
    ::testing::Values(
        ReplayCase{"lost", {false}, {"Level_A"}, 1}, ReplayCase{"won", {true}, {"Level_B"}, 2},
        ReplayCase{"mixed",
                   {false, true, true, false, true, true},
                   {"Level_A", "Level_B", "Level_C", "Level_C", "Level_A", "Level_B"},
                   5},
        ReplayCase{"lost twice", {false, false, true}, {"Level_A", "Level_A", "Level_B"}, 2}));

TEST_F(LevelLoop, CoinsAreFrom100To199AfterSuccessAndFailureAlike) {
  StartToFirstLevel();
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    const bool success = seed % 2 == 0;
    // Seeded before the level ends, since the reward has been drawn by the time the panel opens
    // with its parameters. Fixed seeds make the 60 draws repeatable; even seeds win and odd ones
    // lose.
    engine::Random::InitState(seed);
    std::shared_ptr<GameOverPanelParams> params = EndLevel(success);
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->IsSuccess, success);
    EXPECT_GE(params->EarnedCoin, 100) << "seed " << seed;
    EXPECT_LE(params->EarnedCoin, 199) << "seed " << seed;
    seen.insert(params->EarnedCoin);
    const int started = recorder.Count("GameStarted");
    gameOverPanel().Complete();
    ASSERT_TRUE(RunUntil([&] { return recorder.Count("GameStarted") == started + 1; }));
  }
  // A constant reward would leave a single value in the set. Sixty draws from 100 values give
  // about 45 different ones on average, so 20 leaves a wide margin.
  EXPECT_GT(seen.size(), 20u);  // drawn, not fixed
}

TEST_F(LevelLoop, TheGameOverPanelComesOneSecondOfGameTimeAfterCompleted) {
  StartToFirstLevel();
  engine::LogCapture log;
  engine::Time::SetTimeScale(0.5f);
  levels().CurrentLevel()->LevelCompleted(false, 0);
  Frames(1);
  // Pins the start of the measurement: with a delay of 0 the signal has been raised after one
  // frame, and the second of game time counts from here.
  ASSERT_EQ(recorder.Count("Completed:0"), 1);
  // 1 s at half speed: 2 s of frames (the keyed start adds one frame).
  Seconds(1.9);
  // 1.9 s of frames at half speed are 0.95 s of game time, still short of the second; the 0.2 s
  // that follow bring it to 1.05 s.
  EXPECT_FALSE(log.Contains("GameoverPanel"));
  EXPECT_EQ(gameOverPanel().openings, 0);
  Seconds(0.2);
  EXPECT_EQ(log.Texts(engine::LogType::Info), Lines{"GameoverPanel"});
  ASSERT_TRUE(RunUntil([&] { return gameOverPanel().openings == 1; }, 0.1));
  EXPECT_EQ(ActivePanel(), "GameOverPanel");
}

TEST_F(LevelLoop, CompletedWaitsItsDelayInRealTime) {
  StartToFirstLevel();
  engine::Time::SetTimeScale(0);  // game time stands still; the delay does not
  levels().CurrentLevel()->LevelCompleted(true, 1.5f);
  // The two checks fall at 1.4 s and 1.6 s, on either side of the 1.5 s delay.
  Seconds(1.4);
  EXPECT_EQ(recorder.Count("Completed:1"), 0);
  Seconds(0.2);
  EXPECT_EQ(recorder.Count("Completed:1"), 1);
}

TEST_F(LevelLoop, ASecondLevelCompletedIsIgnored) {
  StartToFirstLevel();
  engine::LogCapture log;
  LevelBehaviour& level = *levels().CurrentLevel();
  // Both calls raise Completed; the earlier raise (the shorter delay) is the one acted on.
  level.LevelCompleted(true, 0.2f);
  level.LevelCompleted(false, 0.1f);
  Seconds(0.5);
  // A third call, made when the first result has long been taken. It still raises Completed, which
  // is why the final count is 3, but it must not bring up another panel.
  level.LevelCompleted(false, 0);  // after EndGame
  ASSERT_TRUE(RunUntil([&] { return gameOverPanel().openings == 1; }));
  // The panel comes 1 s after Completed, so 3 s more is enough for a second one to show itself.
  Seconds(3);
  EXPECT_EQ(gameOverPanel().openings, 1);
  EXPECT_EQ(log.Texts(engine::LogType::Info), Lines{"GameoverPanel"});
  EXPECT_FALSE(gameOverPanel().lastParams->IsSuccess);  // the 0.1 s call completed first
  EXPECT_EQ(recorder.Count("Completed:0") + recorder.Count("Completed:1"), 3);
}

TEST_F(LevelLoop, TheActiveHintStopsWhenTheLevelCompletes) {
  StartToFirstLevel();
  TutorialController& tutorials = *TutorialController::Instance();
  tutorials.Play(TutorialType::Tap, nullptr, "Tap to Lift", 1);
  ASSERT_NE(tutorials.activeTutorial(), nullptr);
  levels().CurrentLevel()->LevelCompleted(false, 0);
  Frames(1);
  ASSERT_EQ(recorder.Count("Completed:0"), 1);
  // The hint may be gone already or just marked as clicked, depending on how far its closing has
  // got in this frame. The null test must come first, as it guards the access after it.
  EXPECT_TRUE(tutorials.activeTutorial() == nullptr || tutorials.activeTutorial()->IsClicked);
  Frames(2);
  EXPECT_EQ(tutorials.activeTutorial(), nullptr);
}

// Most levels end with no hint on screen: the level flow does not ask the controller to stop
// one, which would warn "There is not an active tutorial!" on every level.
TEST_F(LevelLoop, ALevelEndWithoutAHintWarnsNothing) {
  StartToFirstLevel();
  ASSERT_EQ(TutorialController::Instance()->activeTutorial(), nullptr);
  engine::LogCapture log;
  levels().CurrentLevel()->LevelCompleted(true, 0);
  Frames(2);
  ASSERT_EQ(recorder.Count("Completed:1"), 1);
  EXPECT_EQ(log.Texts(engine::LogType::Warning), Lines{});
}

TEST_F(LevelLoop, AGameEndReportsAdvancesDisposesClosesAndLoadsTheNext) {
  StartToFirstLevel();
  engine::Ref<LevelBehaviour> first(levels().CurrentLevel());
  EndLevel(true);
  recorder.lines.clear();
  engine::LogCapture log;
  gameOverPanel().Complete();

  EXPECT_EQ(recorder.lines,
            (Lines{"GameEnded:1", "Report:FirstLevelCompleted", "FirstLevel", "ProgressStop:1"}));
  EXPECT_EQ(PlayerData::PlayerLevel(), 2);
  EXPECT_TRUE(PlayerData::FirstLevelCompleted());
  EXPECT_EQ(levels().CurrentLevel(), nullptr);
  EXPECT_EQ(ActivePanel(), "");
  EXPECT_EQ(log.Texts(engine::LogType::Info), Lines{"Begin TRANSITION"});
  Frames(1);
  EXPECT_EQ(first, nullptr);  // destroyed at the end of that frame

  ASSERT_TRUE(RunUntil([&] { return recorder.Count("GameStarted") == 1; }));
  EXPECT_EQ(CurrentLevelName(), "Level_B");

  // Later levels stop their progress but report no first level again.
  EndLevel(false);
  recorder.lines.clear();
  gameOverPanel().Complete();
  EXPECT_EQ(recorder.lines, (Lines{"GameEnded:0", "ProgressStop:0"}));
  EXPECT_EQ(PlayerData::PlayerLevel(), 2);
}

TEST_F(LevelLoop, TheFirstLevelIsReportedEvenWhenLost) {
  StartToFirstLevel();
  EndLevel(false);
  gameOverPanel().Complete();
  EXPECT_EQ(recorder.Count("FirstLevel"), 1);
  EXPECT_EQ(recorder.Count("Report:FirstLevelCompleted"), 1);
  EXPECT_TRUE(PlayerData::FirstLevelCompleted());
}

TEST_F(LevelLoop, PauseSavesChangedStatsResumeDoesNot) {
  StartToFirstLevel();
  PlayerData::SetCurrencyAmount(4321);
  engine().SetApplicationPaused(false);
  // The stored value is still the default 0, not the fallback -1: the key had been written before,
  // and resuming did not write the new amount.
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrencyAmount", -1), 0);
  engine().SetApplicationPaused(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrencyAmount", -1), 4321);

  PlayerData::SetPlayerLevel(9);
  engine().SetApplicationPaused(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayerLevel", -1), 1);
  // The level set after the pause is still unsaved here, as the stored 1 shows; quitting writes it
  // as well.
  engine().Quit();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("PlayerLevel", -1), 9);
}

// What another process (the next run) would read now.
std::string Stored(const char* key) {
  return sc::test::QueryText(
      engine::PlayerPrefs::path(),
      (std::string("SELECT value FROM prefs WHERE key = '") + key + "'").c_str());
}

TEST_F(LevelLoop, TheEndOfALevelStoresItsRewardsAndTheLevelReachedTogether) {
  StartToFirstLevel();
  EndLevel(true);
  // The game-over panel pays the coins and moves the league while it shows.
  PlayerData::SetCurrencyAmount(150);
  PlayerData::SetLeaderboardLeagueIndex(0);
  PlayerData::SetLeaderboardPosition(80);
  // Neither the autosave nor a pause stores a part of the level's end.
  framework::PlayerStats::SaveDirtyStats();
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  EXPECT_EQ(Stored("CurrencyAmount"), "0");
  EXPECT_EQ(Stored("LeaderboardPosition"), "1");
  EXPECT_EQ(Stored("PlayerLevel"), "1");

  gameOverPanel().Complete();
  // Stored when GameEnded is handled, before the next level loads: a kill now keeps it all.
  EXPECT_EQ(Stored("CurrencyAmount"), "150");
  EXPECT_EQ(Stored("LeaderboardLeagueTypeIndex"), "0");
  EXPECT_EQ(Stored("LeaderboardPosition"), "80");
  EXPECT_EQ(Stored("PlayerLevel"), "2");
  EXPECT_EQ(Stored("FirstLevelCompleted"), "1");
  for (const char* key : {"CurrencyAmount", "PlayerLevel", "LeaderboardPosition"})
    EXPECT_FALSE(framework::PlayerStats::GetStat(key).IsDirty()) << key;

  // The next level saves as usual again.
  ASSERT_TRUE(RunUntil([&] { return recorder.Count("GameStarted") == 2; }));
  PlayerData::SetCurrencyAmount(151);
  engine().SetApplicationPaused(true);
  EXPECT_EQ(Stored("CurrencyAmount"), "151");
}

TEST_F(LevelLoop, AQuitDuringTheGameOverPanelStoresNoneOfTheLevelsEnd) {
  StartToFirstLevel();
  EndLevel(true);
  PlayerData::SetCurrencyAmount(150);
  PlayerData::SetLeaderboardPosition(80);
  engine().Quit();
  EXPECT_EQ(Stored("CurrencyAmount"), "0");
  EXPECT_EQ(Stored("LeaderboardPosition"), "1");
  EXPECT_EQ(Stored("PlayerLevel"), "1");
}

TEST_F(LevelLoop, TheWholeLoopRunsByItselfOneLevelAtATime) {
  // Win, lose, win, win, lose, win: levels A, B, B, C, A, A, B.
  for (bool success : {true, false, true, true, false, true})
    FlowTestMiniGame::Script.push_back({success, success ? 0.5f : 0.0f});
  FlowTestGameOverPanel::AutoCompleteAfter = 1.5f;
  Lines loaded;
  std::vector<size_t> levelObjects;
  engine::Subscription watch = LevelBehaviour::Started.Add([&] {
    levelObjects.push_back(engine::Object::FindObjectsOfType<LevelBehaviour>(true).size());
  });
  engine::Subscription names =
      InGameController::GameStarted.Add([&] { loaded.push_back(CurrentLevelName()); });
  LoadScene();
  ASSERT_TRUE(RunUntil([&] { return recorder.Count("GameStarted") == 7; }, 60));

  EXPECT_EQ(loaded,
            (Lines{"Level_A", "Level_B", "Level_B", "Level_C", "Level_A", "Level_A", "Level_B"}));
  EXPECT_EQ(levelObjects, std::vector<size_t>(7, 1));
  EXPECT_EQ(recorder.Count("GameEnded:1"), 4);
  EXPECT_EQ(recorder.Count("GameEnded:0"), 2);
  EXPECT_EQ(recorder.Count("FirstLevel"), 1);
  EXPECT_EQ(recorder.Count("Report:FirstLevelCompleted"), 1);
  EXPECT_EQ(recorder.Count("ProgressStart"), 7);
  EXPECT_EQ(recorder.Count("ProgressStop:1"), 4);
  EXPECT_EQ(recorder.Count("ProgressStop:0"), 2);
  EXPECT_EQ(PlayerData::PlayerLevel(), 5);
  EXPECT_EQ(gameOverPanel().openings, 6);
}

// Uses the base fixture directly, since LevelLoop would write its own scene with three levels and
// a fade.
TEST_F(LevelFlowTest, WithoutACrossfadeLevelsSwapAtOnceAndStillOneAtATime) {
  WriteScene({"A", "B"}, /*withGame=*/true, /*withFade=*/false);
  FlowTestMiniGame::Script = {{true, 0}, {true, 0}, {false, 0}};
  FlowTestGameOverPanel::AutoCompleteAfter = 0.5f;
  std::vector<size_t> levelObjects;
  Lines loaded;
  engine::Subscription watch = LevelBehaviour::Started.Add([&] {
    levelObjects.push_back(engine::Object::FindObjectsOfType<LevelBehaviour>(true).size());
  });
  engine::Subscription names =
      InGameController::GameStarted.Add([&] { loaded.push_back(CurrentLevelName()); });
  engine::LogCapture log;
  LoadScene();
  // No frame has run since the load, so the first level was started inside it; the subscriptions
  // above had to come first.
  EXPECT_EQ(loaded, Lines{"Level_A"});  // no fade to wait for
  ASSERT_TRUE(RunUntil([&] { return loaded.size() == 4; }, 30));
  // Two wins go from A to B and wrap around the two-entry list back to A; the loss then repeats A.
  EXPECT_EQ(loaded, (Lines{"Level_A", "Level_B", "Level_A", "Level_A"}));
  EXPECT_EQ(levelObjects, std::vector<size_t>(4, 1));
  EXPECT_EQ(log.Texts(engine::LogType::Warning).front(),
            "GameController: no cross-fade in the scene; levels swap unfaded");
}

}  // namespace
}  // namespace game::test
