// Level progress tracking: step naming, timing on the manual clock, status rules, merging, the
// store, and delivery to the local GM service.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/device/Application.h"
#include "engine/json/JsonUtility.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/runtime/KesLog.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmPlayerProgress.h"
#include "framework/service/PlayerProgress.h"
#include "tests/framework/service/ServiceTest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/OwnedEventTestSeams.h"
#include "tests/support/TempDir.h"

namespace sc::test {
namespace {

using framework::KesGmControllerBase;
using framework::KesGmPlayerProgress;
using framework::PlayerProgress;

// Tests compare whole Error lists with this text, so its line breaks and punctuation must match
// the logged line character for character.
const std::string WrongStatusLine =
    "[KesGm] : Stop progress could not be initiated. Please send one of the following options as "
    "status parameter:\n- 0: Player failed the level.\n- 1: Player succeeded the level.\n- 2: "
    "Player failed the level, but still increase the player's level in GM.";
const std::string LevelTooLowLine = "[KesGm] : Level can NOT be lower than 1!";
const std::string NotInitializedLine = "[KesGm] : KesGm is NOT Initialized yet!";

// A store without a level reads as level 1, so tests that have just wiped the prefs can expect 1
// without writing it first.
int StoredLevel() {
  return engine::PlayerPrefs::GetInt(KesGmPlayerProgress::ProgressLevel, 1);
}

// A missing key is parsed from the text "null" and gives a JSON null, where an empty text would
// make the parser throw.
engine::Json StoredJson(const char* key) {
  return engine::Json::parse(engine::PlayerPrefs::GetString(key, "null"));
}

// The (stepCount, stepDuration, status) of a finalized entry, or -1s when absent.
std::tuple<int, int, int> Entry(const KesGmPlayerProgress& progress, const std::string& key) {
  // Default-constructed, so no clock starts here; TryGetValue fills it in when the key exists.
  // Keys are the step name followed by the status, such as "L0011" for level 1 with status 1.
  PlayerProgress step;
  if (!progress.FinalizedProgress().TryGetValue(key, step))
    return {-1, -1, -1};
  return {step.stepCount, step.stepDuration, step.status};
}

// ---- PlayerProgress ---------------------------------------------------------------------------

class PlayerProgressStepTest : public EngineTest {};

// Only the constructor that takes a name starts the clock. A default-constructed step is a passive
// target for a lookup, as in Entry(), and must not begin timing by itself.
TEST_F(PlayerProgressStepTest, ClockRunsOnlyForNamedSteps) {
  const PlayerProgress readBack;
  const PlayerProgress named("L001");
  EXPECT_FALSE(readBack.IsRunning());
  EXPECT_TRUE(named.IsRunning());
  EXPECT_EQ(named.stepName, "L001");
  EXPECT_EQ(named.stepCount, 0);
  EXPECT_EQ(named.stepDuration, 0);
}

TEST_F(PlayerProgressStepTest, KeyIsNameFollowedByStatus) {
  PlayerProgress step("L003");
  step.status = 1;
  EXPECT_EQ(step.Key(), "L0031");
  step.status = 0;
  EXPECT_EQ(step.Key(), "L0030");
}

// Elapsed time is frames times 0.25 s. The ties show the rounding rule: 2 frames are 0.5 s and
// give 0, 6 are 1.5 s and give 2, 10 are 2.5 s and give 2, 14 are 3.5 s and give 4. Plain
// round-half-up would give 1 and 3 for the first and third.
TEST_F(PlayerProgressStepTest, SaveDurationRoundsHalvesToEvenAndResetsTheClock) {
  // Quarter-second frames keep every time exact in binary.
  clock().SetStep(0.25);
  const std::vector<std::pair<int, int>> framesToSeconds = {{2, 0},  {3, 1},  {6, 2}, {10, 2},
                                                            {11, 3}, {14, 4}, {9, 2}, {40, 10}};
  for (const auto& [frames, seconds] : framesToSeconds) {
    // Constructed inside the loop so that each case starts its own clock at the current time.
    PlayerProgress step("L001");
    Frames(frames);
    step.SaveDuration();
    EXPECT_EQ(step.stepDuration, seconds) << frames * 0.25 << " s";
    EXPECT_FALSE(step.IsRunning());
    EXPECT_EQ(step.RunningSeconds(), 0);
  }
}

// The expected 12 is 3 s before the pause, 4 s after the resume and the 5 s already in
// stepDuration. The 20 s spent paused are left out, and Finalize adds to the banked value instead
// of replacing it.
TEST_F(PlayerProgressStepTest, PauseAndResumeBankTimeAndFinalizeAddsIt) {
  PlayerProgress step("L002");
  Seconds(3);
  step.Pause();
  step.Pause();  // already stopped: no effect
  Seconds(20);
  step.Resume();
  step.Resume();  // already running: keeps the start
  Seconds(4);
  step.stepDuration = 5;  // banked earlier (persistent mode)
  step.Finalize(1);
  EXPECT_EQ(step.stepCount, 1);
  EXPECT_EQ(step.status, 1);
  EXPECT_EQ(step.stepDuration, 12);
  EXPECT_FALSE(step.IsRunning());
}

// The comparison is on text, so renaming, reordering or adding a serialized field breaks it even
// if the values stay right.
TEST_F(PlayerProgressStepTest, JsonHasTheFourFieldsInOrder) {
  PlayerProgress step("L001");
  step.stepCount = 1;
  step.stepDuration = 35;
  step.status = 1;
  EXPECT_EQ(engine::JsonUtility::ToJson(step),
            R"({"stepName":"L001","stepCount":1,"stepDuration":35,"status":1})");
}

// The collection's own member name, ProgressList, must not show up in the field: an empty
// collection is "[]", not an object holding an empty list.
TEST_F(PlayerProgressStepTest, DeliveryFieldIsTheBareArrayOfSteps) {
  framework::PlayerProgressCollection collection;
  EXPECT_EQ(KesGmPlayerProgress::ProgressField(collection), "[]");
  PlayerProgress first("L001");
  first.stepCount = 1;
  first.stepDuration = 35;
  first.status = 1;
  PlayerProgress second("GameStart");
  second.stepCount = 2;
  collection.ProgressList = {first, second};
  EXPECT_EQ(KesGmPlayerProgress::ProgressField(collection),
            R"([{"stepName":"L001","stepCount":1,"stepDuration":35,"status":1},)"
            R"({"stepName":"GameStart","stepCount":2,"stepDuration":0,"status":0}])");
}

// ---- KesGmPlayerProgress without a service ----------------------------------------------------

class PlayerProgressLocalTest : public EngineTest {
 protected:
  // The store lives in this test's own directory, so no level or GameStart flag carries over from
  // another test. Resetting the static state leaves KesGm uninitialized, which is why finished
  // steps stay in the client throughout this fixture. Debug mode is on because the tests look for
  // "[DEBUG]" lines.
  void SetUp() override {
    engine::Application::SetPersistentDataPath(_dir.path().string());
    engine::PlayerPrefs::Open(_dir.file("prefs.sqlite"));
    framework::KesGm::ResetStaticState();
    framework::KesLog::IsDebugModeOn = true;
  }
  // The component goes first, while the static state and the open prefs it works with are still
  // there; closing the prefs earlier would pull the store from under it.
  void TearDown() override {
    progress.reset();
    framework::KesGm::ResetStaticState();
    framework::KesLog::IsDebugModeOn = false;
    engine::PlayerPrefs::Close();
    engine::Application::SetPersistentDataPath("");
  }

  // Stands for a new run of the game on the same prefs. The old component is destroyed before the
  // new one is built; a bare assignment would construct the new one first, and both would briefly
  // share the host's events and the coroutine keys. A reference from an earlier call dangles after
  // this.
  KesGmPlayerProgress& Make(bool persistent = false) {
    progress.reset();
    progress = std::make_unique<KesGmPlayerProgress>(persistent);
    return *progress;
  }
  // The Error lines logged since the last Clear.
  std::vector<std::string> Errors() const { return log.Texts(engine::LogType::Error); }
  // Needs the whole line to be equal, unlike the Logged() of the service fixture below, which
  // accepts a fragment.
  bool Logged(const std::string& line) const {
    const auto texts = log.Texts();
    return std::find(texts.begin(), texts.end(), line) != texts.end();
  }

  engine::LogCapture log;
  std::unique_ptr<KesGmPlayerProgress> progress;

 private:
  // Destroyed with the fixture, which is after TearDown has closed the prefs file inside it.
  TempDir _dir;
};

// Starting level 1 after 7 s ends GameStart with status 1, giving the key "GameStart1" and the
// entry (1, 7, 1). Status 1 would normally raise the stored level, but GameStart is exempt, so the
// level stays 1.
TEST_F(PlayerProgressLocalTest, FreshInstallTimesGameStartUntilTheFirstLevelStarts) {
  KesGmPlayerProgress& p = Make();
  ASSERT_TRUE(p.NonFinalizedProgress().ContainsKey("GameStart"));
  EXPECT_TRUE(p.NonFinalizedProgress().At("GameStart").IsRunning());
  Seconds(7);

  p.StartProgress();

  EXPECT_EQ(engine::PlayerPrefs::GetInt(KesGmPlayerProgress::GameStartKey), 1);
  EXPECT_TRUE(Logged("[DEBUG] [KesGm] : Progress Stopped.Name:GameStart Status:1"));
  EXPECT_TRUE(Logged("[DEBUG] [KesGm] : Progress Started: L001"));
  EXPECT_EQ(Entry(p, "GameStart1"), std::make_tuple(1, 7, 1));
  EXPECT_FALSE(p.NonFinalizedProgress().ContainsKey("GameStart"));
  EXPECT_TRUE(p.NonFinalizedProgress().ContainsKey("L001"));
  EXPECT_EQ(StoredLevel(), 1);  // the game start does not count as a level

  // The game start is tracked once per install.
  KesGmPlayerProgress& again = Make();
  // The GameStart flag written to the prefs by the first component keeps the second from tracking
  // it again.
  EXPECT_FALSE(again.NonFinalizedProgress().ContainsKey("GameStart"));
  // The first component's GameStart lines are still in the capture and would make the check below
  // fail.
  log.Clear();
  again.StartProgress(1);
  EXPECT_FALSE(log.Contains("GameStart"));
}

// Three digits are a minimum width, not a limit: 12 becomes "L012", while 1000 stays "L1000". No
// step is stopped in the loop, so it also shows that several levels can be tracked side by side.
TEST_F(PlayerProgressLocalTest, StepNamesPadTheLevelToThreeDigits) {
  const std::vector<std::pair<int, std::string>> cases = {
      {1, "L001"}, {12, "L012"}, {999, "L999"}, {1000, "L1000"}, {1234, "L1234"}};
  KesGmPlayerProgress& p = Make();
  for (const auto& [level, name] : cases) {
    EXPECT_EQ(KesGmPlayerProgress::StepName(level), name);
    p.StartProgress(level);
    EXPECT_TRUE(p.NonFinalizedProgress().ContainsKey(name)) << name;
    EXPECT_TRUE(Logged("[DEBUG] [KesGm] : Progress Started: " + name));
  }
}

// The stored 42 selects step "L042" for each call without a level. The clock counts 2 s before the
// pause and 3 s after the resume, so the entry holds 5 s, and status 1 moves the stored level to
// 43.
TEST_F(PlayerProgressLocalTest, LevelLessFormsUseTheStoredLevel) {
  engine::PlayerPrefs::SetInt(KesGmPlayerProgress::ProgressLevel, 42);
  KesGmPlayerProgress& p = Make();
  p.StartProgress();
  Seconds(2);
  p.PauseProgress();
  EXPECT_FALSE(p.NonFinalizedProgress().At("L042").IsRunning());
  Seconds(5);
  p.ResumeProgress();
  EXPECT_TRUE(p.NonFinalizedProgress().At("L042").IsRunning());
  Seconds(3);
  p.StopProgress(1);
  EXPECT_EQ(Entry(p, "L0421"), std::make_tuple(1, 5, 1));
  EXPECT_EQ(StoredLevel(), 43);
}

// An accepted status together with what it must leave behind: the key and status of the finalized
// entry, and the stored level afterwards. The status passed in and the one delivered differ for 2,
// which is kept as 0 under "L0010" but still raises the level from 1 to 2.
struct StopCase {
  int status;
  std::string key;
  int deliveredStatus;
  int levelAfter;
};

TEST_F(PlayerProgressLocalTest, StopStatusDecidesDeliveredStatusAndLevel) {
  const std::vector<StopCase> cases = {
      {1, "L0011", 1, 2},
      {0, "L0010", 0, 1},
      {2, "L0010", 0, 2},
  };
  for (const StopCase& c : cases) {
    // Puts the level back to 1, so each case works on step L001 whatever the case before did to
    // the level.
    engine::PlayerPrefs::DeleteAll();
    KesGmPlayerProgress& p = Make();
    p.StartProgress();
    Seconds(4);
    log.Clear();
    p.StopProgress(c.status);
    // The log shows the status as it was passed, so the third case logs 2 although its entry holds
    // 0.
    EXPECT_TRUE(
        Logged("[DEBUG] [KesGm] : Progress Stopped.Name:L001 Status:" + std::to_string(c.status)))
        << c.status;
    EXPECT_EQ(Entry(p, c.key), std::make_tuple(1, 4, c.deliveredStatus)) << c.status;
    EXPECT_FALSE(p.NonFinalizedProgress().ContainsKey("L001"));
    EXPECT_EQ(StoredLevel(), c.levelAfter) << c.status;
  }
}

TEST_F(PlayerProgressLocalTest, WrongStatusLogsTheOptionsAndChangesNothing) {
  for (const int status : {3, -1, 100}) {
    engine::PlayerPrefs::DeleteAll();
    KesGmPlayerProgress& p = Make();
    p.StartProgress();
    // StartProgress has already finalized GameStart, so the count is compared with this baseline
    // and not with zero.
    const size_t finalized = p.FinalizedProgress().Count();
    log.Clear();
    p.StopProgress(status);
    p.StopProgress(0, status);  // the status is checked before the level
    // One line comes from each StopProgress overload. The second call also has a level below 1,
    // yet only the status error appears, which proves the order of the checks.
    EXPECT_EQ(Errors(), std::vector<std::string>(2, WrongStatusLine)) << status;
    EXPECT_TRUE(p.NonFinalizedProgress().ContainsKey("L001"));
    EXPECT_TRUE(p.NonFinalizedProgress().At("L001").IsRunning());
    EXPECT_EQ(p.FinalizedProgress().Count(), finalized);
    EXPECT_EQ(StoredLevel(), 1);
  }
}

TEST_F(PlayerProgressLocalTest, LevelBelowOneIsRefusedEverywhere) {
  KesGmPlayerProgress& p = Make();
  // Written as 0 after construction, so that a refused start which still set the flag to 1 would
  // show up in the last check.
  engine::PlayerPrefs::SetInt(KesGmPlayerProgress::GameStartKey, 0);
  for (const int level : {0, -3}) {
    log.Clear();
    p.StartProgress(level);
    p.PauseProgress(level);
    p.ResumeProgress(level);
    p.StopProgress(level, 1);
    // One line for each of the four calls: the level check must return before any step is looked
    // up, or a missing-step error would join the list.
    EXPECT_EQ(Errors(), std::vector<std::string>(4, LevelTooLowLine)) << level;
  }
  // Not even the game start was stopped.
  EXPECT_TRUE(p.NonFinalizedProgress().ContainsKey("GameStart"));
  EXPECT_EQ(p.NonFinalizedProgress().Count(), 1u);
  EXPECT_EQ(p.FinalizedProgress().Count(), 0u);
  EXPECT_EQ(engine::PlayerPrefs::GetInt(KesGmPlayerProgress::GameStartKey), 0);
}

// Two layers report the same miss: the lookup logs first under its own name, then the public
// method logs under its name. Level 5 is never started, so all three calls fail in the lookup, and
// a failed stop must neither raise the level nor finalize anything.
TEST_F(PlayerProgressLocalTest, MissingStepIsReportedTwiceWithBothContexts) {
  KesGmPlayerProgress& p = Make();
  const std::vector<std::pair<std::string, std::function<void()>>> calls = {
      {"PauseProgress", [&] { p.PauseProgress(5); }},
      {"ResumeProgress", [&] { p.ResumeProgress(5); }},
      {"StopProgress", [&] { p.StopProgress(5, 1); }},
  };
  for (const auto& [context, call] : calls) {
    log.Clear();
    call();
    EXPECT_EQ(
        Errors(),
        (std::vector<std::string>{
            "[KesGm] [GetNonFinalizedProgress]: Player progress with key L005 does NOT exist!",
            "[KesGm] [" + context + "]: Player progress with key L005 does NOT exist!"}));
  }
  EXPECT_EQ(StoredLevel(), 1);
  // StartProgress is never called here, so GameStart is still running and has not been finalized
  // either.
  EXPECT_EQ(p.FinalizedProgress().Count(), 0u);
}

// Outside persistent mode a second start is an error and not a restart. The entry holds 4 + 3 = 7
// s with a count of 1; a restarted clock would have left 3 s.
TEST_F(PlayerProgressLocalTest, StartingARunningStepAgainIsRefusedAndKeepsItsClock) {
  KesGmPlayerProgress& p = Make();
  p.StartProgress(1);
  Seconds(4);
  log.Clear();
  p.StartProgress(1);
  EXPECT_EQ(Errors(), std::vector<std::string>{
                          "[KesGm] : Same progress with key: L001is ALREADY being tracked!"});
  Seconds(3);
  p.StopProgress(1, 0);
  EXPECT_EQ(Entry(p, "L0010"), std::make_tuple(1, 7, 0));
}

// The same second start that is refused without persistence acts as a resume here. The 30 s pause
// is left out, 4 + 3 = 7 s remain, and the count stays 1 because resuming is not a new attempt.
TEST_F(PlayerProgressLocalTest, PersistentModeResumesARunningStepOnStart) {
  KesGmPlayerProgress& p = Make(true);
  p.StartProgress(1);
  Seconds(4);
  p.PauseProgress(1);
  Seconds(30);
  log.Clear();
  p.StartProgress(1);
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(p.NonFinalizedProgress().At("L001").IsRunning());
  Seconds(3);
  p.StopProgress(1, 0);
  EXPECT_EQ(Entry(p, "L0010"), std::make_tuple(1, 7, 0));
}

TEST_F(PlayerProgressLocalTest, BackgroundTimeIsNotCounted) {
  using Trigger = std::function<void(bool background)>;
  const std::vector<std::pair<std::string, Trigger>> triggers = {
      {"pause", [](bool bg) { RaiseForTest(KesGmControllerBase::PauseStateChanged, bg); }},
      {"focus", [](bool bg) { RaiseForTest(KesGmControllerBase::FocusStateChanged, !bg); }},
  };
  for (const bool persistent : {false, true}) {
    for (const auto& [name, toBackground] : triggers) {
      engine::PlayerPrefs::DeleteAll();
      KesGmPlayerProgress& p = Make(persistent);
      p.StartProgress();
      Seconds(10);
      toBackground(true);
      EXPECT_FALSE(p.NonFinalizedProgress().At("L001").IsRunning());
      Seconds(60);
      toBackground(false);
      EXPECT_TRUE(p.NonFinalizedProgress().At("L001").IsRunning());
      Seconds(5);
      p.StopProgress(1);
      EXPECT_EQ(Entry(p, "L0011"), std::make_tuple(1, 15, 1)) << name << " " << persistent;
    }
  }
}

// Entries merge by key, so by name and status. The two failures of 12 s and 20 s share "L0010" and
// become (2, 32, 0), while the success gets its own entry under "L0011". Failing with status 0
// keeps the level at 1, which is why all three attempts have the same name, and with no service
// nothing is sent away between them.
TEST_F(PlayerProgressLocalTest, RepeatedAttemptsWithOneResultMergeIntoOneEntry) {
  KesGmPlayerProgress& p = Make();
  p.StartProgress();
  Seconds(12);
  p.StopProgress(0);
  p.StartProgress();
  Seconds(20);
  p.StopProgress(0);
  p.StartProgress();
  Seconds(9);
  p.StopProgress(1);

  EXPECT_EQ(Entry(p, "L0010"), std::make_tuple(2, 32, 0));
  EXPECT_EQ(Entry(p, "L0011"), std::make_tuple(1, 9, 1));
  EXPECT_EQ(p.FinalizedProgress().Keys(),
            (std::vector<std::string>{"GameStart1", "L0010", "L0011"}));
}

TEST_F(PlayerProgressLocalTest, BeforeTheHandshakeFinishedStepsWaitInTheStore) {
  KesGmPlayerProgress& p = Make();
  Seconds(2);
  p.StartProgress();
  Seconds(35);
  p.StopProgress(1);
  // Gives the send routine frames to run in, find KesGm uninitialized and end.
  Frames(2);
  const std::vector<std::string> errors = Errors();
  // Searched for instead of compared with the full list, since more than one send attempt may have
  // logged it by now.
  EXPECT_NE(std::find(errors.begin(), errors.end(), NotInitializedLine), errors.end());
  EXPECT_FALSE(
      framework::CoroutineController::IsCoroutineRunning(KesGmPlayerProgress::SendCoroutineKey));

  // The stored form is two parallel arrays: the value at an index belongs to the key at the same
  // index, in the order the steps finished.
  EXPECT_EQ(StoredJson(KesGmPlayerProgress::PlayerProgressKey),
            engine::Json::parse(R"({"m_keys":["GameStart1","L0011"],"m_values":[
               {"stepName":"GameStart","stepCount":1,"stepDuration":2,"status":1},
               {"stepName":"L001","stepCount":1,"stepDuration":35,"status":1}]})"));

  // A new run reads them back and keeps them for its own delivery.
  KesGmPlayerProgress& next = Make();
  EXPECT_EQ(Entry(next, "GameStart1"), std::make_tuple(1, 2, 1));
  EXPECT_EQ(Entry(next, "L0011"), std::make_tuple(1, 35, 1));
  log.Clear();
  Frames(2);
  // Nothing was started or stopped on this component, so the single line shows that loading stored
  // entries is enough to trigger one send attempt. The attempt fails and must leave the stored
  // copy in place.
  EXPECT_EQ(Errors(), std::vector<std::string>{NotInitializedLine});
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
}

// The first value is not JSON at all; the second is valid JSON but an array where an object with
// m_keys and m_values is expected. Persistent mode is needed for the second, because running steps
// are not loaded without it. The component must still come up and track GameStart as on a fresh
// install.
TEST_F(PlayerProgressLocalTest, UnreadableStoredProgressIsIgnored) {
  engine::PlayerPrefs::SetString(KesGmPlayerProgress::PlayerProgressKey, "{not json");
  engine::PlayerPrefs::SetString(KesGmPlayerProgress::NonFinalizedPlayerProgressKey, "[1,2]");
  KesGmPlayerProgress& p = Make(true);
  EXPECT_EQ(p.FinalizedProgress().Count(), 0u);
  EXPECT_EQ(p.NonFinalizedProgress().Keys(), std::vector<std::string>{"GameStart"});
}

TEST_F(PlayerProgressLocalTest, PersistentRunningStepsSurviveARestart) {
  {
    KesGmPlayerProgress& p = Make(true);
    p.StartProgress();
    Seconds(10);
    RaiseForTest(KesGmControllerBase::PauseStateChanged, true);
    const engine::Json stored = StoredJson(KesGmPlayerProgress::NonFinalizedPlayerProgressKey);
    EXPECT_EQ(stored["m_keys"], engine::Json::parse(R"(["L001"])"));
    EXPECT_EQ(stored["m_values"][0]["stepDuration"], 10);
    progress.reset();  // killed in the background
  }
  Seconds(100);
  KesGmPlayerProgress& p = Make(true);
  ASSERT_TRUE(p.NonFinalizedProgress().ContainsKey("L001"));
  EXPECT_FALSE(p.NonFinalizedProgress().At("L001").IsRunning());
  log.Clear();
  p.StartProgress();
  EXPECT_TRUE(Errors().empty());
  Seconds(5);
  p.StopProgress(1);
  EXPECT_EQ(Entry(p, "L0011"), std::make_tuple(1, 15, 1));

  // The finished step does not come back with the next restart.
  KesGmPlayerProgress& after = Make(true);
  EXPECT_FALSE(after.NonFinalizedProgress().ContainsKey("L001"));
}

TEST_F(PlayerProgressLocalTest, WithoutPersistenceRunningStepsEndWithTheRun) {
  {
    KesGmPlayerProgress& p = Make(false);
    p.StartProgress();
    Seconds(10);
    RaiseForTest(KesGmControllerBase::PauseStateChanged, true);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::NonFinalizedPlayerProgressKey));
  }
  engine::PlayerPrefs::SetString(KesGmPlayerProgress::NonFinalizedPlayerProgressKey,
                                 R"({"m_keys":["L001"],"m_values":[{"stepName":"L001",)"
                                 R"("stepCount":0,"stepDuration":10,"status":0}]})");
  KesGmPlayerProgress& p = Make(false);
  EXPECT_TRUE(p.NonFinalizedProgress().Count() == 0);
}

TEST_F(PlayerProgressLocalTest, DestroyedComponentStopsListeningAndItsRoutines) {
  KesGmPlayerProgress& p = Make();
  p.StartProgress();
  p.StopProgress(1);
  EXPECT_TRUE(
      framework::CoroutineController::IsCoroutineRunning(KesGmPlayerProgress::SendCoroutineKey));
  progress.reset();
  EXPECT_FALSE(
      framework::CoroutineController::IsCoroutineRunning(KesGmPlayerProgress::SendCoroutineKey));
  // No handler left on the host's events, and no routine touching the freed object.
  RaiseForTest(KesGmControllerBase::PauseStateChanged, true);
  RaiseForTest(KesGmControllerBase::FocusStateChanged, true);
  Frames(3);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
}

// ---- Delivery to the local service ------------------------------------------------------------

tools::Fault Fault(std::string mode, std::vector<std::string> endpoints = {}, double share = 1,
                   uint64_t seed = 1) {
  tools::Fault fault;
  fault.mode = std::move(mode);
  fault.endpoints = std::move(endpoints);
  fault.share = share;
  fault.seed = seed;
  return fault;
}
tools::Fault CodeFault(int code, double share = 1, uint64_t seed = 1) {
  tools::Fault fault = Fault("code", {}, share, seed);
  fault.serverReturnCode = code;
  return fault;
}
tools::Fault DelayFault(int ms) {
  tools::Fault fault = Fault("delay");
  fault.delayMs = ms;
  return fault;
}

using Totals = std::map<std::pair<std::string, int>, std::pair<int, int>>;  // count, duration

// Runs the client against the local service and checks both ends: the rows the service stored and
// what the client still holds. Debug mode is switched on after the base set-up and off before the
// base teardown.
class PlayerProgressServiceTest : public ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    framework::KesLog::IsDebugModeOn = true;
  }
  void TearDown() override {
    framework::KesLog::IsDebugModeOn = false;
    ServiceTest::TearDown();
  }

  // Looks the component up on each call, so it stays right across a client restart. It must not be
  // used before the client is started or between ResetStaticState and the next start.
  static KesGmPlayerProgress& Progress() { return *framework::KesGm::PlayerProgress(); }
  static bool Sending() {
    return framework::CoroutineController::IsCoroutineRunning(
        KesGmPlayerProgress::SendCoroutineKey);
  }
  // Returns once the handshake is done. A failed ASSERT in here leaves only this helper, so the
  // calling test goes on and fails in its own checks.
  void StartAndWait(framework::KesGmGameSettings settings = {}) {
    StartClient(std::move(settings));
    ASSERT_NE(framework::KesGm::PlayerProgress(), nullptr);
    ASSERT_TRUE(StepUntil([] { return framework::KesGm::IsInitialized(); }));
  }
  engine::Json Rows() { return service().State()["progress"]; }
  // The default of 0 covers the time before the first progress request, when the path has no
  // counter yet.
  int ProgressRequests() { return service().State()["requests"].value("/updatePlayerProgress", 0); }
  // Service rows summed by (stepName, status).
  Totals Delivered() {
    Totals totals;
    for (const engine::Json& row : Rows()) {
      // A new key starts at (0, 0), and further rows with the same name and status add to it. A
      // row delivered twice therefore shows as a doubled count.
      auto& [count, duration] =
          totals[{row["stepName"].get<std::string>(), row["status"].get<int>()}];
      count += row["stepCount"].get<int>();
      duration += row["stepDuration"].get<int>();
    }
    return totals;
  }
  // Every delivery settled: nothing finalized, waiting or in flight.
  bool Settled() {
    // All three parts are needed. Between retries nothing is being sent but the batch is still
    // finalized, and steps that finish during a delivery sit in the waiting list. It is also true
    // before any step has finished, so callers usually pair it with a row count.
    return !Sending() && Progress().FinalizedProgress().Count() == 0 &&
           Progress().WaitingToBeSentProgress().empty();
  }
  bool Logged(const std::string& fragment) const { return log.Contains(fragment); }

  engine::LogCapture log;
};

TEST_F(PlayerProgressServiceTest, FreshInstallDeliversGameStartAndEachLevelResult) {
  StartAndWait();
  NetSeconds(3);
  Progress().StartProgress();
  NetSeconds(35);
  Progress().StopProgress(1);
  // The service can store the row before the client has handled the answer, so both ends are
  // awaited before the client's state is checked.
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 2 && Settled(); }));

  const engine::Json rows = Rows();
  EXPECT_EQ(rows[0]["playerId"].get<int64_t>(), framework::KesGm::PlayerId());
  EXPECT_EQ(rows[0]["stepName"], "GameStart");
  EXPECT_EQ(rows[0]["stepCount"], 1);
  EXPECT_EQ(rows[0]["status"], 1);
  // A lower bound only, because the frames spent on the handshake count towards GameStart as well.
  EXPECT_GE(rows[0]["stepDuration"].get<int>(), 3);
  EXPECT_EQ(rows[1]["stepName"], "L001");
  EXPECT_EQ(rows[1]["stepCount"], 1);
  EXPECT_EQ(rows[1]["stepDuration"], 35);
  EXPECT_EQ(rows[1]["status"], 1);
  EXPECT_EQ(StoredLevel(), 2);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
  EXPECT_TRUE(Logged("[DEBUG] [KesGm] : Sending UpdatePlayerProgress request"));

  // Status 0 keeps the level, status 2 is delivered as a failure but raises it.
  const std::vector<std::tuple<int, int, int>> stops = {{0, 0, 2}, {2, 0, 3}, {1, 1, 4}};
  size_t expectedRows = 2;
  for (const auto& [status, delivered, levelAfter] : stops) {
    // Read before the stop, since StopProgress may raise the level and the name would then be that
    // of the next step.
    const std::string name = KesGmPlayerProgress::StepName(StoredLevel());
    Progress().StartProgress();
    NetSeconds(4);
    Progress().StopProgress(status);
    ++expectedRows;
    ASSERT_TRUE(StepUntil([&] { return Rows().size() == expectedRows && Settled(); }));
    const engine::Json last = Rows().back();
    EXPECT_EQ(last["stepName"], name);
    EXPECT_EQ(last["status"], delivered) << status;
    EXPECT_EQ(last["stepDuration"], 4);
    EXPECT_EQ(StoredLevel(), levelAfter) << status;
  }
}

TEST_F(PlayerProgressServiceTest, AStepFinishedInsideABatchIsSentOnlyOnceTheBatchCommits) {
  StartAndWait();
  Progress().StartProgress();
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 1 && Settled(); }));
  NetSeconds(2);
  {
    // The level end commits the step with the level's rewards; a request sent before that
    // commit would tell the service of a level end a kill could still undo.
    engine::PlayerPrefs::Batch levelEnd;
    Progress().StopProgress(1);
    EXPECT_FALSE(Sending());
    EXPECT_EQ(ProgressRequests(), 1);
  }
  EXPECT_TRUE(Sending());
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 2 && Settled(); }));
  EXPECT_EQ(Rows()[1]["stepName"], "L001");
  EXPECT_EQ(StoredLevel(), 2);
}

TEST_F(PlayerProgressServiceTest, AttemptsMadeWhileUnreachableArriveOnceEach) {
  StartAndWait();
  Progress().StartProgress();
  NetSeconds(1);
  service().SetFault(Fault("refuse", {"/updatePlayerProgress"}));
  Progress().StopProgress(0);  // level 1 failed after 1 s
  ASSERT_TRUE(StepUntil([&] { return ProgressRequests() >= 1 && !Sending(); }));
  Progress().StartProgress();
  NetSeconds(8);
  Progress().StopProgress(0);
  NetSeconds(1);
  EXPECT_TRUE(Logged("[KesGm] : UpdatePlayerProgress REJECTED! responseCode: 0 errorCode: "));
  EXPECT_EQ(Rows().size(), 1u);  // GameStart, delivered before the fault
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));

  // The first attempt was sent under its batch's id: the second one waits for the next batch
  // rather than change a batch the service may already hold.
  EXPECT_EQ(Progress().FinalizedProgress().Count(), 1u);
  EXPECT_EQ(Progress().WaitingToBeSentProgress().size(), 1u);
  EXPECT_FALSE(Progress().BatchId().empty());

  service().ClearFault();
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 3 && Settled(); }, 15));
  const Totals totals = Delivered();
  EXPECT_EQ(totals.at({"L001", 0}), std::make_pair(2, 9));
  EXPECT_EQ(totals.at({"GameStart", 1}).first, 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
}

TEST_F(PlayerProgressServiceTest, UnreadableAnswersKeepTheBatchForTheRetry) {
  StartAndWait();
  // Each fault mode is paired with the answer text it must log. In the last case the status is 200
  // but the body is not JSON: that still counts as a rejection, and the body is quoted as the
  // error.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"refuse", "responseCode: 0 errorCode: "},
      {"error500", "responseCode: 500 errorCode: Internal Server Error"},
      {"garbage", "responseCode: 200 errorCode: <html><body>502 Bad Gateway</body></html>"},
  };
  size_t rows = 0;
  for (const auto& [mode, answer] : cases) {
    Progress().StartProgress();
    ASSERT_TRUE(StepUntil([&] { return Settled(); }));  // GameStart, the first time
    rows = Rows().size();
    service().SetFault(Fault(mode, {"/updatePlayerProgress"}));
    NetSeconds(2);
    log.Clear();
    Progress().StopProgress(1);
    // The retry routine starts only after the answer has been judged, so waiting for it guarantees
    // the error line is already logged.
    ASSERT_TRUE(StepUntil([&] {
      return framework::CoroutineController::IsCoroutineRunning(
          KesGmPlayerProgress::RetryCoroutineKey);
    }));
    const auto errors = log.Texts(engine::LogType::Error);
    EXPECT_NE(std::find(errors.begin(), errors.end(),
                        "[KesGm] : UpdatePlayerProgress REJECTED! " + answer),
              errors.end())
        << mode;
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey)) << mode;
    EXPECT_EQ(Rows().size(), rows) << mode;

    service().ClearFault();
    ASSERT_TRUE(StepUntil([&] { return Rows().size() == rows + 1 && Settled(); }, 12)) << mode;
    // The duration was fixed when the step stopped; the wait for the retry must not lengthen it.
    EXPECT_EQ(Rows().back()["stepDuration"], 2) << mode;
  }
}

// A readable answer with code 3 is final. The batch leaves both memory and the store, even though
// the service kept no row for it.
TEST_F(PlayerProgressServiceTest, ServerErrorCodeOtherThanRetryDiscardsTheBatch) {
  StartAndWait();
  Progress().StartProgress();
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 1 && Settled(); }));  // GameStart
  service().SetFault(CodeFault(3));
  NetSeconds(2);
  Progress().StopProgress(1);
  // The first request delivered GameStart, the second is the one the fault answers.
  ASSERT_TRUE(StepUntil([&] { return ProgressRequests() == 2 && !Sending(); }));
  EXPECT_TRUE(Logged("Server Error! ServerReturnCode: 3"));
  EXPECT_FALSE(Logged("UpdatePlayerProgress REJECTED!"));  // status 200
  EXPECT_EQ(Progress().FinalizedProgress().Count(), 0u);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));

  service().ClearFault();
  // Longer than two retry intervals, so a retry scheduled by mistake would have raised the request
  // count.
  NetSeconds(25);
  EXPECT_EQ(ProgressRequests(), 2);
  EXPECT_EQ(Rows().size(), 1u);
}

TEST_F(PlayerProgressServiceTest, RetryCodeKeepsTheBatchAndRetriesEveryTenSeconds) {
  StartAndWait();
  Progress().StartProgress();
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 1 && Settled(); }));  // GameStart
  service().SetFault(CodeFault(-1));
  NetSeconds(2);
  Progress().StopProgress(1);
  ASSERT_TRUE(StepUntil([&] { return ProgressRequests() == 2 && !Sending(); }));
  EXPECT_TRUE(Logged("[KesGm] : UpdatePlayerProgress REJECTED! responseCode: 200 errorCode: "));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
  EXPECT_TRUE(
      framework::CoroutineController::IsCoroutineRunning(KesGmPlayerProgress::RetryCoroutineKey));

  // The attempt number is also the request count expected afterwards: the third request must be
  // absent after 9.5 s and arrive within the next second, and the same goes for the fourth.
  for (int attempt = 3; attempt <= 4; ++attempt) {
    NetSeconds(9.5);
    EXPECT_EQ(ProgressRequests(), attempt - 1);
    ASSERT_TRUE(StepUntil([&] { return ProgressRequests() == attempt && !Sending(); }, 1));
  }
  EXPECT_EQ(Rows().size(), 1u);

  service().ClearFault();
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 2 && Settled(); }, 12));
  // The step was sent several times but is recorded as one attempt of 2 s, so failed tries leave
  // no trace in the data.
  EXPECT_EQ(Delivered().at({"L001", 1}), std::make_pair(1, 2));
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
  // Longer than one retry interval, to catch a retry routine left running after the success.
  NetSeconds(12);
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(PlayerProgressServiceTest, ProgressBeforeTheHandshakeIsSentOnceInitialized) {
  service().SetFault(Fault("refuse", {"/initialize"}));
  // StartAndWait would fail here, as the handshake cannot finish while /initialize is refused.
  StartClient();
  NetSeconds(1);
  ASSERT_FALSE(framework::KesGm::IsInitialized());
  Progress().StartProgress();
  NetSeconds(5);
  Progress().StopProgress(1);
  NetSeconds(1);
  EXPECT_TRUE(Logged(NotInitializedLine));
  EXPECT_TRUE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
  // The client itself holds the steps back before the handshake, so the service does not even see
  // a request.
  EXPECT_EQ(ProgressRequests(), 0);

  service().ClearFault();
  ASSERT_TRUE(StepUntil([] { return framework::KesGm::IsInitialized(); }, 15));
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 2 && Settled(); }));
  EXPECT_EQ(Delivered().at({"L001", 1}), std::make_pair(1, 5));
  // GameStart and L001 travel in one request: two rows, one delivery.
  EXPECT_EQ(ProgressRequests(), 1);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
}

TEST_F(PlayerProgressServiceTest, StepsFinishedDuringADeliveryGoWithTheNextOne) {
  StartAndWait();
  service().SetFault(DelayFault(300));
  Progress().StartProgress();
  NetSeconds(3);
  Progress().StopProgress(1);
  ASSERT_TRUE(Sending());
  Progress().StartProgress();  // L002
  Frames(6);
  Progress().StopProgress(0);
  ASSERT_TRUE(Sending());
  ASSERT_EQ(Progress().WaitingToBeSentProgress().size(), 1u);
  EXPECT_EQ(Progress().FinalizedProgress().Keys(), std::vector<std::string>{"L0011"});
  // Kept in the store too, in case the run ends before the next delivery: the batch in flight
  // with its id, and apart from it the step that waits.
  EXPECT_EQ(StoredJson(KesGmPlayerProgress::PlayerProgressKey)["m_keys"],
            engine::Json::parse(R"(["L0011"])"));
  EXPECT_EQ(StoredJson(KesGmPlayerProgress::WaitingPlayerProgressKey)["m_keys"],
            engine::Json::parse(R"(["L0020"])"));
  EXPECT_EQ(engine::PlayerPrefs::GetString(KesGmPlayerProgress::ProgressBatchIdKey),
            Progress().BatchId());

  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 3 && Settled(); }));
  EXPECT_TRUE(Logged("[DEBUG] [KesGm] : Adding Waiting Progress: L0020 to Finalized Dictionary"));
  EXPECT_EQ(ProgressRequests(), 3);
  EXPECT_EQ(Rows()[2]["stepName"], "L002");
  EXPECT_EQ(Rows()[2]["status"], 0);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
}

TEST_F(PlayerProgressServiceTest, FaultsAndRestartsLoseNothingAndCountNothingTwice) {
  StartAndWait();
  const int port = service().port();
  Totals expected;
  expected[{"GameStart", 1}].first = 1;
  const std::vector<tools::Fault> faults = {
      {},
      Fault("refuse", {}, 0.5, 3),
      Fault("garbage", {}, 0.7, 5),
      CodeFault(-1, 0.5, 7),
      DelayFault(120),
      Fault("error500", {}, 0.6, 11),
  };
  for (int i = 0; i < 15; ++i) {
    if (i == 6)
      service().Stop();
    if (i == 9) {
      ASSERT_TRUE(service().Start(port));
    }
    if (service().running())
      service().SetFault(faults[i % faults.size()]);
    const std::string name = KesGmPlayerProgress::StepName(StoredLevel());
    const int status = i % 3 == 0 ? 0 : (i % 3 == 1 ? 1 : 2);
    Progress().StartProgress();
    NetSeconds(1 + i % 4);
    Progress().StopProgress(status);
    auto& [count, duration] = expected[{name, status == 1 ? 1 : 0}];
    ++count;
    duration += 1 + i % 4;
    NetSeconds(i % 2 == 0 ? 0.5 : 4);
  }
  service().ClearFault();
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, 40));
  EXPECT_TRUE(Logged("UpdatePlayerProgress REJECTED!"));  // the faults did bite
  NetSeconds(12);                                         // late retries must not add anything
  Totals delivered = Delivered();
  delivered[{"GameStart", 1}].second = 0;  // its duration depends on the handshake's frames
  EXPECT_EQ(delivered, expected);
}

TEST_F(PlayerProgressServiceTest, TrackingSwitchedOffByTheServiceDiscardsEverything) {
  tools::GmServiceConfig config = tools::GmServiceConfig::ForGame(TestGameId, TestSecretKey);
  ASSERT_FALSE(config.games.empty());
  config.games[0]["gameSettings"]["trackProgress"] = false;
  // A second service with its own database and changed settings, so the fixture's service keeps
  // its configuration.
  tools::GmService off(config, dir().file("off.sqlite"));
  ASSERT_TRUE(off.Start());
  // Has to come before the client starts, because the tracking setting arrives with the handshake.
  framework::KesGm::SetKesGmTrackerUrl(off.BaseUrl());

  StartAndWait();
  EXPECT_FALSE(Progress().IsTrackProgressActive());
  Progress().StartProgress();
  NetSeconds(3);
  Progress().StopProgress(1);
  ASSERT_TRUE(StepUntil([&] { return !Sending(); }));
  EXPECT_TRUE(Logged("[KesGm] : Player Progress is disabled in GM. Please enable it."));
  // With tracking off, finished steps are dropped instead of kept for later, and the zero request
  // count below shows that they were never offered to the service.
  EXPECT_EQ(Progress().FinalizedProgress().Count(), 0u);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
  EXPECT_EQ(off.State()["requests"].value("/updatePlayerProgress", 0), 0);
  EXPECT_TRUE(off.State()["progress"].empty());
}

TEST_F(PlayerProgressServiceTest, PersistentRunningStepsSurviveARestartOfTheClient) {
  const framework::KesGmGameSettings persistent("", false, false, true);
  StartAndWait(persistent);
  ASSERT_TRUE(Progress().IsPersistent());
  ASSERT_TRUE(Progress().IsTrackProgressActive());
  Progress().StartProgress();
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 1 && Settled(); }));  // GameStart
  NetSeconds(9);
  RaiseForTest(KesGmControllerBase::PauseStateChanged, true);
  framework::KesGm::ResetStaticState();  // the run ends in the background

  NetSeconds(30);
  SetOnline(true);
  framework::KesGm::SetKesGmTrackerUrl(service().BaseUrl());
  StartAndWait(persistent);
  Progress().StartProgress();
  NetSeconds(5);
  Progress().StopProgress(1);
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 2 && Settled(); }));
  const Totals delivered = Delivered();
  EXPECT_EQ(delivered.at({"GameStart", 1}).first, 1);
  EXPECT_EQ(delivered.at({"L001", 1}).first, 1);
  // 9 s before the pause (and the frames of the first delivery), 5 s after the restart.
  EXPECT_GE(delivered.at({"L001", 1}).second, 14);
  EXPECT_LE(delivered.at({"L001", 1}).second, 15);
  EXPECT_FALSE(engine::PlayerPrefs::HasKey(KesGmPlayerProgress::PlayerProgressKey));
}

TEST_F(PlayerProgressServiceTest, ABatchStoredWhoseAnswerTheClientNeverReadIsNotCountedTwice) {
  StartAndWait();
  Progress().StartProgress();
  ASSERT_TRUE(StepUntil([&] { return Rows().size() == 1 && Settled(); }));  // GameStart
  service().SetFault(DelayFault(300));
  NetSeconds(4);
  Progress().StopProgress(1);
  ASSERT_TRUE(StepUntil([&] { return ProgressRequests() == 2; }));
  // The service stores the batch while the client, not stepped any more, never reads the
  // answer: then the run is killed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Rows().size() < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(Rows().size(), 2u);
  const std::string batchId = Progress().BatchId();
  ASSERT_FALSE(batchId.empty());
  framework::KesGm::ResetStaticState();

  service().ClearFault();
  SetOnline(true);
  framework::KesGm::SetKesGmTrackerUrl(service().BaseUrl());
  StartAndWait();
  EXPECT_EQ(Progress().BatchId(), batchId) << "the stored batch is resent under its id";
  ASSERT_TRUE(StepUntil([&] { return ProgressRequests() == 3 && Settled(); }));
  EXPECT_EQ(Delivered().at({"L001", 1}), std::make_pair(1, 4));
  EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(PlayerProgressServiceTest, ManyPendingStepsGoInBoundedBatches) {
  service().SetFault(Fault("refuse", {"/initialize"}));
  StartClient();
  constexpr int Levels = 150;
  for (int level = 1; level <= Levels; ++level) {
    Progress().StartProgress();
    NetSeconds(1);
    Progress().StopProgress(1);
  }
  ASSERT_FALSE(framework::KesGm::IsInitialized());
  const std::string pending =
      KesGmPlayerProgress::ProgressField({Progress().FinalizedProgress().Values()});
  ASSERT_GT(pending.size(), 8192u) << "more than the HTTP library decodes in one form";

  service().ClearFault();
  ASSERT_TRUE(StepUntil([] { return framework::KesGm::IsInitialized(); }, 15));
  ASSERT_TRUE(StepUntil([&] { return Settled(); }, 30));
  const size_t batches = (pending.size() + KesGmPlayerProgress::MaxBatchBytes - 1) /
                         KesGmPlayerProgress::MaxBatchBytes;
  EXPECT_GE(ProgressRequests(),
            int(std::max<size_t>(batches, (Levels + 1 + KesGmPlayerProgress::MaxBatchSteps - 1) /
                                              KesGmPlayerProgress::MaxBatchSteps)));
  const Totals delivered = Delivered();
  EXPECT_EQ(delivered.size(), size_t(Levels) + 1);
  EXPECT_EQ(delivered.at({"L150", 1}), std::make_pair(1, 1));
  EXPECT_EQ(Rows().size(), size_t(Levels) + 1);
}

}  // namespace
}  // namespace sc::test
