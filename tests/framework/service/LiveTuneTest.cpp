// Live quality tuning: the frame-rate sampler, the start-up choice (stored, service, quick
// measurement), snapshots with ApplyResult, the host's resolution hook and the performance report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "framework/runtime/InternetConnectionController.h"
#include "framework/runtime/KesLog.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmFpsSampler.h"
#include "framework/service/KesGmGameSettings.h"
#include "framework/service/KesGmLiveTune.h"
#include "framework/service/RemoteVariable.h"
#include "tests/framework/service/LogLines.h"
#include "tests/framework/service/ServiceTest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace {

using framework::KesGm;
using framework::KesGmFpsSampler;
using framework::KesGmLiveTune;
using sc::test::HasLine;
using Source = framework::KesGmLiveTune::LiveTuneSource;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Goes through FromJson with the one key, so the other settings are whatever parsing leaves when
// their keys are absent.
framework::KesGmGameSettings LiveTuneSettings(bool enabled) {
  framework::KesGmGameSettings settings;
  const bool read = framework::KesGmGameSettings::FromJson(
      std::string(R"({"liveTuneEnabled":)") + (enabled ? "true" : "false") + "}", settings);
  EXPECT_TRUE(read);
  return settings;
}

// Debug lines of the tuner, as KesLog writes them.
std::string TuneLine(const std::string& message) {
  return "[DEBUG] [KesGmLiveTune] : " + message;
}

// ---------------------------------------------------------------------------------------------
// Sampler statistics

struct Timed {
  // A sample inside a struct, so that the statistics have to go through the projection they are
  // given.
  double fps;
};

// For 60, 60, 60, 10 the mean is 47.5 and the squared distances add up to 1875. Divided by 4 that
// is 468.75, whose root is 21.65; dividing by 3, as for a sample deviation, would give 25. An
// empty list gives 0 instead of a division by zero.
TEST(FpsSamplerStatisticsTest, StandardDeviationIsThePopulationDeviation) {
  const std::vector<float> samples{60, 60, 60, 10};
  EXPECT_NEAR(KesGmFpsSampler::StandardDeviation(samples, [](float v) { return v; }), 21.650635,
              1e-5);
  const std::vector<Timed> two{{1}, {3}};
  EXPECT_DOUBLE_EQ(KesGmFpsSampler::StandardDeviation(two, [](const Timed& t) { return t.fps; }),
                   1.0);
  EXPECT_EQ(KesGmFpsSampler::StandardDeviation(std::vector<float>{}, [](float v) { return v; }),
            0.0);
}

TEST(FpsSamplerStatisticsTest, SkipOutliersKeepsValuesWithinTheBoundInOrder) {
  const auto identity = [](float v) { return v; };
  const std::vector<float> spike{60, 10, 60, 60};
  std::vector<float> kept;
  for (float v : KesGmFpsSampler::SkipOutliers(spike, 1.0, identity))
    kept.push_back(v);
  EXPECT_THAT(kept, ElementsAre(60, 60, 60));
  EXPECT_FLOAT_EQ(KesGmFpsSampler::Average(std::vector<float>{60, 60, 60, 10}), 60);

  // |1 - 2| equals k x sigma: the bound is inclusive.
  const std::vector<Timed> edge{{3}, {1}};
  std::vector<double> edgeKept;
  for (const Timed& t :
       KesGmFpsSampler::SkipOutliers(edge, 1.0, [](const Timed& x) { return x.fps; }))
    edgeKept.push_back(t.fps);
  EXPECT_THAT(edgeKept, ElementsAre(3, 1));

  const std::vector<float> same{42, 42, 42};
  EXPECT_EQ(KesGmFpsSampler::SkipOutliers(same, 1.0, identity).size(), 3u);
  EXPECT_EQ(KesGmFpsSampler::SkipOutliers(spike, 3.0, identity).size(), 4u);
  EXPECT_FLOAT_EQ(KesGmFpsSampler::Average({}), 0);
}

// The expected values follow 1 + 9 x fps / target, rounded and held between 1 and 10. At 25 FPS
// and target 30 that is 8.5, which goes to the even 8, while 5.5 goes up to 6. 240 FPS at target
// 60 would be 37 and ends at 10.
TEST(FpsSamplerStatisticsTest, QualityFollowsTheFrameRateRoundingHalvesToEven) {
  struct Case {
    float fps;
    int target;
    int quality;
  };
  for (const Case& c : std::vector<Case>{{60, 60, 10},
                                         {20, 60, 4},
                                         {30, 60, 6},  // 5.5
                                         {10, 60, 2},  // 2.5
                                         {15, 60, 3},  // 3.25
                                         {0, 60, 1},
                                         {240, 60, 10},
                                         {10, 30, 4},
                                         {25, 30, 8}})  // 8.5
    EXPECT_EQ(KesGmLiveTune::CalculateQualitySetting(c.fps, c.target), c.quality)
        << c.fps << " FPS at target " << c.target;
}

// ---------------------------------------------------------------------------------------------
// Sampler on the manual clock

class FpsSamplerTest : public sc::test::EngineTest {};

TEST_F(FpsSamplerTest, MeasuresTheFrameRateAtTheGivenSampleRate) {
  clock().SetStep(1.0 / 30.0);
  KesGmFpsSampler sampler;
  std::vector<float> averages;
  // The arguments are the number of samples, the samples per second and the callback for the
  // average.
  sampler.TakeSample(30, 15, [&](float average) { averages.push_back(average); });
  EXPECT_TRUE(sampler.IsSampling());
  Seconds(1.5);  // 15 per second: 30 samples need about 2 s
  EXPECT_THAT(averages, IsEmpty());
  Seconds(2.5);
  ASSERT_THAT(averages, ElementsAre(30.0f));
  EXPECT_FALSE(sampler.IsSampling());
  // The raw samples stay readable after the run has ended.
  EXPECT_EQ(sampler.Snapshots().size(), 30u);
}

TEST_F(FpsSamplerTest, DropsAHitchFromTheAverage) {
  clock().SetStep(1.0 / 60.0);
  KesGmFpsSampler sampler;
  std::vector<float> averages;
  sampler.TakeSample(10, 10, [&](float average) { averages.push_back(average); });
  // Ten samples at ten per second take about a second, so the long frame at half a second falls
  // inside the run.
  Seconds(0.5);
  clock().SetStep(0.25);  // one long frame: a 4 FPS sample
  Frames(1);
  clock().SetStep(1.0 / 60.0);
  Seconds(2);
  // With nine samples of 60 and one of 4, a plain mean would be 54.4. The hitch is left out of the
  // average but remains in the raw samples.
  ASSERT_THAT(averages, ElementsAre(60.0f));
  EXPECT_THAT(sampler.Snapshots(), ::testing::Contains(4.0f));
}

TEST_F(FpsSamplerTest, ANewSampleOrTheSamplersEndAbandonsTheRunningOne) {
  std::vector<std::string> calls;
  KesGmFpsSampler sampler;
  sampler.TakeSample(5, 10, [&](float) { calls.push_back("first"); });
  // Five samples at ten per second need about half a second, so the first run is still going when
  // the second one starts.
  Seconds(0.2);
  sampler.TakeSample(5, 10, [&](float) { calls.push_back("second"); });
  Seconds(2);
  EXPECT_THAT(calls, ElementsAre("second"));
  // Five, not more: what the abandoned run had collected is not carried over.
  EXPECT_EQ(sampler.Snapshots().size(), 5u);

  auto gone = std::make_unique<KesGmFpsSampler>();
  gone->TakeSample(5, 10, [&](float) { calls.push_back("gone"); });
  gone.reset();
  Seconds(2);  // ASan: the routine must not touch the destroyed sampler
  EXPECT_THAT(calls, ElementsAre("second"));
}

// ---------------------------------------------------------------------------------------------
// The tuner without the service

class LiveTuneTest : public sc::test::EngineTest {
 protected:
  // Some tests call TearDown and SetUp by hand inside a loop to start each case afresh, so the log
  // and the recorded events are cleared here and not left to the constructor.
  void SetUp() override {
    engine::PlayerPrefs::Open(_dir.file("prefs.sqlite"));
    engine::PlayerPrefs::DeleteAll();
    log.Clear();
    applied.clear();
    completed.clear();
    KesGm::ResetStaticState();
    engine::Screen::Reset();
    // Both values differ from the 60 and 0 that the tuner sets when it applies a quality, so a
    // test can tell that the tuner changed them.
    engine::Screen::SetTargetFrameRate(-1);
    engine::QualitySettings::SetVSyncCount(1);
    // Saved so that TearDown can put it back. Debug mode has to be on because the tests look for
    // the tuner's debug lines.
    _debugMode = framework::KesLog::IsDebugModeOn;
    framework::KesLog::IsDebugModeOn = true;
  }
  void TearDown() override {
    // The subscriptions belong to events of the tuner, so they go before the tuner does.
    _applied = {};
    _completed = {};
    _tune.reset();
    KesGm::ResetStaticState();
    framework::KesLog::IsDebugModeOn = _debugMode;
    engine::Screen::Reset();
    engine::PlayerPrefs::Close();
  }

  // Builds the tuner on first use, so a test can prepare preferences and the clock beforehand, and
  // a fresh one appears after a TearDown. The subscriptions are made at the same moment, before
  // the test can reach the tuner, so no event of the test is missed.
  KesGmLiveTune& tune() {
    if (!_tune) {
      _tune = std::make_unique<KesGmLiveTune>();
      _applied = _tune->QualitySettingsApplied.Add([this](int q) { applied.push_back(q); });
      _completed = _tune->TuningCompleted.Add([this](int q, int fps, Source source) {
        completed.push_back({q, fps, source});
      });
    }
    return *_tune;
  }
  // The client is initialized: the tuner starts, its configuration step a physics step later.
  void Start(engine::Json parameters = engine::Json::object(), bool enabled = true) {
    tune().OnClientInitialized(parameters, LiveTuneSettings(enabled));
  }
  // The manual clock sets the frame rate: at 30 FPS each frame advances time by 1/30 s.
  void Fps(double fps) { clock().SetStep(1.0 / fps); }
  // A snapshot of `seconds` at `fps`, measured to its end.
  void Snapshot(double fps, int seconds = 1) {
    Fps(fps);
    tune().TakeSnapshot(seconds);
    // The limit of 1000 frames makes a snapshot that never ends a failure instead of an endless
    // loop. The ASSERT below leaves only this helper, not the test that called it.
    for (int i = 0; i < 1000 && !tune().IsWaitingForApplyResult(); ++i)
      Frames(1);
    ASSERT_TRUE(tune().IsWaitingForApplyResult());
  }
  bool Logged(const std::string& message) const { return HasLine(log, TuneLine(message)); }

  // What TuningCompleted delivered; the defaulted comparison lets ElementsAre match whole entries.
  struct Completion {
    int quality;
    int fps;
    Source source;
    bool operator==(const Completion&) const = default;
  };

  engine::LogCapture log;
  std::vector<int> applied;
  std::vector<Completion> completed;

 private:
  sc::test::TempDir _dir;
  // Declared before the subscriptions and after the directory, so that destruction in reverse
  // order ends the subscriptions first and the directory last.
  std::unique_ptr<KesGmLiveTune> _tune;
  engine::Subscription _applied;
  engine::Subscription _completed;
  bool _debugMode = false;
};

// Quality starts at 10. At 50 FPS the tuner leaves it there and InitialFps stays -1. At 30 FPS the
// formula gives 5.5, rounded to 6, and at 15 FPS it gives 3.25, rounded to 3.
TEST_F(LiveTuneTest, QuickTuneAtStartFollowsTheMeasuredFrameRate) {
  struct Case {
    double fps;
    std::vector<int> applied;
    int initialFps;
    std::string line;
  };
  const std::vector<Case> cases{
      {50, {}, -1, "Average FPS: 50, No need to QuickTune!"},
      {30, {6}, 30, "QuickTune is finished. Average FPS: 30, QualitySetting: 6"},
      {15, {3}, 15, "QuickTune is finished. Average FPS: 15, QualitySetting: 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fps);
    TearDown();
    SetUp();
    Fps(c.fps);
    Start();  // offline, nothing stored: a quick measurement
    Seconds(0.1);
    EXPECT_TRUE(Logged("QuickTune is started. Taking sample"));
    Seconds(8);
    EXPECT_TRUE(Logged(c.line));
    EXPECT_EQ(applied, c.applied);
    EXPECT_EQ(tune().InitialFps(), c.initialFps);
    EXPECT_EQ(tune().CurrentQualitySetting(), c.applied.empty() ? 10 : c.applied.back());
    EXPECT_EQ(tune().InitialWidth(), 1080);
    EXPECT_EQ(tune().InitialHeight(), 1920);
    // A quick measurement is only a first guess: tuning stays open for snapshots and no completion
    // is raised.
    EXPECT_FALSE(tune().IsTuningCompleted);
    EXPECT_THAT(completed, IsEmpty());
    // The sample is filed under the quality it was measured at, which is 10, not under the quality
    // chosen from it.
    EXPECT_THAT(tune().PreviousSamples(), ElementsAre(std::pair<int, float>(10, float(c.fps))));
    if (!c.applied.empty()) {
      EXPECT_TRUE(Logged("Set QualitySetting: " + std::to_string(c.applied.back())));
      EXPECT_EQ(engine::Screen::targetFrameRate(), 60);
      EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    }
  }
}

// Three sources compete here: the stored 7, the answer's 3, and a measurement at 15 FPS that would
// also give 3. Only the stored value can lead to 7.
TEST_F(LiveTuneTest, StoredQualityIsAppliedAtStartWithoutMeasuring) {
  engine::PlayerPrefs::SetInt("qualitySetting", 7);
  Fps(15);
  Start(engine::Json{{"qualitySetting", 3}});
  EXPECT_THAT(applied, IsEmpty());  // one physics step later
  Seconds(8);
  EXPECT_THAT(applied, ElementsAre(7));
  EXPECT_TRUE(tune().IsTuningCompleted);
  EXPECT_EQ(tune().ReceivedQualitySetting(), 7);
  EXPECT_TRUE(Logged("Local Config will be applied. QualitySetting: 7"));
  EXPECT_TRUE(log.Contains("Config will be applied. QualitySetting: 7"));
  EXPECT_FALSE(log.Contains("QuickTune is started"));
  EXPECT_FALSE(log.Contains("Performance report"));
  // This error would appear if a report were tried, since the client is not initialized. A stored
  // value closes the tuning without a report and without TuningCompleted.
  EXPECT_FALSE(log.Contains("KesGm is NOT Initialized yet!"));
  EXPECT_THAT(completed, IsEmpty());
  EXPECT_THAT(tune().PreviousSamples(), IsEmpty());

  tune().TakeSnapshot(1);
  tune().QuickTune();
  tune().ApplyResult();
  int completedLines = 0;
  for (const auto& text : log.Texts())
    completedLines += text == TuneLine("Tuning is already completed");
  // One refusal for each of the three calls above.
  EXPECT_EQ(completedLines, 3);
}

// Either switch alone turns the tuner off. The same flag drives both: when the stored switch is
// off the game setting is on, and the other way round.
TEST_F(LiveTuneTest, SwitchedOffNothingIsMeasuredOrApplied) {
  for (const bool storeOff : {true, false}) {
    SCOPED_TRACE(storeOff ? "store switch off" : "game setting off");
    TearDown();
    SetUp();
    if (storeOff)
      engine::PlayerPrefs::SetInt("LiveTuneEnabled", 0);
    Fps(15);
    Start(engine::Json{{"qualitySetting", 3}}, /*enabled=*/storeOff);
    Seconds(4);
    EXPECT_THAT(applied, IsEmpty());
    // The initial size is still 0, so the start-up step that records the screen was not carried
    // out.
    EXPECT_EQ(tune().InitialWidth(), 0);
    EXPECT_FALSE(log.Contains("QuickTune"));
    tune().QuickTune();
    tune().TakeSnapshot(1);
    EXPECT_TRUE(Logged("LiveTune is DISABLED"));
    EXPECT_FALSE(tune().IsLiveTuneEnabled());
  }
}

TEST_F(LiveTuneTest, LiveTuneSwitchIsStored) {
  // No stored key counts as switched on; the key is written, as 0 or 1, by the setter.
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("LiveTuneEnabled"));
  Start();
  EXPECT_TRUE(tune().IsLiveTuneEnabled());
  tune().SetIsLiveTuneEnabled(false);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LiveTuneEnabled", -1), 0);
  EXPECT_FALSE(tune().IsLiveTuneEnabled());
  tune().SetIsLiveTuneEnabled(true);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("LiveTuneEnabled", -1), 1);
  EXPECT_TRUE(tune().IsLiveTuneEnabled());
}

// A usable value is applied and marks the source as Remote. Text is accepted when it holds a whole
// number, even with spaces around it, while a word or a fraction is logged as malformed. In those
// cases, and when the value is absent or there is no connection, a quick measurement starts
// instead.
TEST_F(LiveTuneTest, ServiceValueFromTheHandshakeAnswer) {
  struct Case {
    std::string name;
    bool online;
    engine::Json parameters;
    std::vector<int> applied;  // at the configuration step
    bool quickTune;
    std::string line;
    // Debug lines arrive in the capture as warnings, so most rows expect Warning even for ordinary
    // progress messages.
    engine::LogType lineType;
  };
  const std::vector<Case> cases{
      {"number",
       true,
       {{"qualitySetting", 5}},
       {5},
       false,
       TuneLine("Received QualitySetting from Server. QualitySetting: 5"),
       engine::LogType::Warning},
      {"text",
       true,
       {{"qualitySetting", " 4 "}},
       {4},
       false,
       TuneLine("Received QualitySetting from Server. QualitySetting: 4"),
       engine::LogType::Warning},
      {"malformed",
       true,
       {{"qualitySetting", "high"}},
       {},
       true,
       "[KesGmLiveTune] : Server returned MALFORMED QualitySetting",
       engine::LogType::Error},
      {"fraction",
       true,
       {{"qualitySetting", 5.5}},
       {},
       true,
       "[KesGmLiveTune] : Server returned MALFORMED QualitySetting",
       engine::LogType::Error},
      {"absent",
       true,
       engine::Json::object(),
       {},
       true,
       TuneLine("Server did NOT return any QualitySetting"),
       engine::LogType::Warning},
      {"offline",
       false,
       {{"qualitySetting", 5}},
       {},
       true,
       TuneLine("QuickTune is started. Taking sample"),
       engine::LogType::Warning},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    framework::InternetConnectionController::SetHasConnection(c.online);
    Fps(60);
    Start(c.parameters);
    // Long enough for the configuration step but far too short for a measurement to finish, so an
    // applied value here can only come from the answer.
    Seconds(0.1);
    EXPECT_EQ(applied, c.applied);
    EXPECT_THAT(log.Texts(c.lineType), ::testing::Contains(c.line));
    EXPECT_EQ(log.Contains("QuickTune is started"), c.quickTune);
    EXPECT_FALSE(tune().IsTuningCompleted);
    EXPECT_EQ(tune().Source(), c.applied.empty() ? Source::None : Source::Remote);
    if (!c.applied.empty()) {
      EXPECT_TRUE(
          log.Contains("Config will be applied. QualitySetting: " + std::to_string(c.applied[0])));
      EXPECT_EQ(tune().CurrentQualitySetting(), c.applied[0]);
      EXPECT_EQ(tune().ReceivedQualitySetting(), c.applied[0]);
    }
    framework::InternetConnectionController::SetHasConnection(false);
  }
}

TEST_F(LiveTuneTest, GateRefusesWhileASnapshotWaitsAndApplyNeedsOne) {
  framework::InternetConnectionController::SetHasConnection(true);
  Start(engine::Json{{"qualitySetting", 10}});
  Seconds(0.1);
  tune().ApplyResult();
  EXPECT_TRUE(Logged("No Snapshot to Apply"));
  // A snapshot of zero seconds does not start, so there is nothing to wait for.
  tune().TakeSnapshot(0);
  EXPECT_FALSE(tune().IsWaitingForApplyResult());
  Snapshot(50);
  EXPECT_TRUE(Logged("Taking Snapshot"));
  EXPECT_TRUE(Logged("## Average FPS: 50"));
  EXPECT_TRUE(Logged("Initial FPS: 50"));
  EXPECT_EQ(tune().InitialFps(), 50);
  // While a result waits for ApplyResult, both calls are refused with the same warning and the
  // result is kept.
  tune().TakeSnapshot(1);
  tune().QuickTune();
  int refused = 0;
  for (const auto& text : log.Texts(engine::LogType::Warning))
    refused += text == "[KesGmLiveTune] : There is unapplied results. Snapshot will NOT be taken";
  EXPECT_EQ(refused, 2);
  // A service value was applied and no snapshot came before this one.
  tune().ApplyResult();
  EXPECT_TRUE(
      Logged("Config applied but previous snapshot is NOT available. Wait for next capture."));
  EXPECT_FALSE(tune().IsWaitingForApplyResult());
  EXPECT_EQ(tune().CurrentQualitySetting(), 10);
  // The quality is still 10, for which a sample of 50 already exists, hence the warning.
  // InitialFps keeps the first measurement, while the last and previous figures move on to 40 and
  // 50.
  Snapshot(40);
  EXPECT_THAT(log.Texts(engine::LogType::Warning),
              ::testing::Contains("[KesGmLiveTune] : Sample is ALREADY recorded"));
  EXPECT_EQ(tune().InitialFps(), 50);
  EXPECT_FLOAT_EQ(tune().FpsOnPreviousSnapshot(), 50);
  EXPECT_FLOAT_EQ(tune().FpsOnLastSnapshot(), 40);
}

// Snapshots, each followed by ApplyResult, after the service's value 10 (or `start`) was
// applied; the first ApplyResult only waits for a second capture.
struct SnapshotCase {
  std::string name;
  // The quality the service answers with, from which the snapshots start.
  int start;
  std::vector<std::pair<double, int>> steps;  // (FPS, expected quality after ApplyResult)
  std::string decision;
  bool completed;
  // The target expected at the end; weak results can lower it from 60 to 30.
  int targetFps;
};

class LiveTuneSnapshotTest : public LiveTuneTest,
                             public ::testing::WithParamInterface<SnapshotCase> {};

TEST_P(LiveTuneSnapshotTest, ApplyResultMovesOrSettlesTheQuality) {
  const SnapshotCase& c = GetParam();
  framework::InternetConnectionController::SetHasConnection(true);
  Start(engine::Json{{"qualitySetting", c.start}});
  Seconds(0.1);
  ASSERT_EQ(tune().CurrentQualitySetting(), c.start);
  for (const auto& [fps, quality] : c.steps) {
    Snapshot(fps);
    tune().ApplyResult();
    EXPECT_EQ(tune().CurrentQualitySetting(), quality) << fps << " FPS";
  }
  EXPECT_TRUE(Logged(c.decision));
  EXPECT_EQ(tune().IsTuningCompleted, c.completed);
  EXPECT_EQ(tune().TargetFps(), c.targetFps);
  // The FPS values in the table are whole numbers, so the cast loses nothing.
  const int last = int(c.steps.back().first);
  if (c.completed) {
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].quality, c.steps.back().second);
    EXPECT_EQ(completed[0].fps, last);
    // Settling on the service's own value keeps the source Remote; a value reached by moving away
    // from it counts as Runtime.
    EXPECT_EQ(completed[0].source,
              c.steps.back().second == c.start ? Source::Remote : Source::Runtime);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("qualitySetting", -1), c.steps.back().second);
    EXPECT_EQ(engine::Screen::targetFrameRate(), last);
    EXPECT_TRUE(
        log.Contains("Best value for Quality Setting is: " + std::to_string(c.steps.back().second) +
                     ", best FPS available: " + std::to_string(last)));
    // The client is not initialized: the report is refused.
    EXPECT_THAT(log.Texts(engine::LogType::Error),
                ::testing::Contains("[KesGmLiveTune] : KesGm is NOT Initialized yet!"));
  } else {
    EXPECT_THAT(completed, IsEmpty());
    // The quality is stored only on completion. Were it stored earlier, the next start would take
    // it as settled and stop tuning.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("qualitySetting"));
  }
}

// The change since the previous snapshot is measured against the target. From 30 to 36 FPS it is 6
// / 60 = 0.1, which counts as better, and 36 FPS gives 6.4, so quality 6. From 36 to 59 it is
// about 0.38: the target is reached, but the jump is so large that quality 8, halfway between 6
// and the earlier 10, is tried before settling. From 50 to 30 it is -0.33, and the quality goes
// down to 9.
INSTANTIATE_TEST_SUITE_P(
    Branches, LiveTuneSnapshotTest,
    ::testing::Values(
        SnapshotCase{"TargetReached", 10, {{60, 10}, {60, 10}}, "Target FPS is reached", true, 60},
        SnapshotCase{"NothingChanged",
                     10,
                     {{40, 10}, {40, 10}},
                     "Nothing changed on last try, stay! targetFrameRate:40",
                     true,
                     60},
        // 54 / 60 is 0.9f in single precision: not above the bound.
        SnapshotCase{"SinglePrecisionBound",
                     10,
                     {{54, 10}, {54, 10}},
                     "Nothing changed on last try, stay! targetFrameRate:54",
                     true,
                     60},
        SnapshotCase{
            "GoneTooBad", 10, {{50, 10}, {30, 9}}, "Gone too bad, try lower value", false, 60},
        // -3 / 60 is -0.05f, just beyond -0.05 once widened: a little bad, not "got better".
        SnapshotCase{"GoneALittleBad",
                     10,
                     {{40, 10}, {37, 10}},
                     "Gone a little bad, go back and stay",
                     true,
                     60},
        SnapshotCase{"GotBetter", 10, {{30, 10}, {36, 6}}, "Got better", false, 60},
        SnapshotCase{"ReachedAfterABigJump",
                     10,
                     {{30, 10}, {36, 6}, {59, 8}},
                     "Target FPS is reached. But There was too big difference try higher value",
                     false,
                     60},
        // 18 FPS: the target drops to 30 before the ratios are taken.
        SnapshotCase{"WeakDevice",
                     10,
                     {{17, 10}, {18, 10}},
                     "FpsToTarget: 0.6,\nIncreaseInLastTry: 0.033333335,\nFpsOnPreviousSnapshot: "
                     "17,\nCurrentQualitySetting: 10",
                     true,
                     30},
        // Quality 5 or lower with 40 FPS or fewer: target 30, so 40 reaches it.
        SnapshotCase{
            "LowQualityFallback", 5, {{45, 5}, {40, 5}}, "Target FPS is reached", true, 30}),
    [](const auto& info) { return info.param.name; });

TEST_F(LiveTuneTest, RevisitingAQualitySettlesOnTheBestSample) {
  framework::InternetConnectionController::SetHasConnection(true);
  Start(engine::Json{{"qualitySetting", 10}});
  Seconds(0.1);
  const std::vector<std::pair<double, int>> steps{
      {50, 10},  // waits for a second capture
      {30, 9},   // too bad, the middle is the current: one lower
      {45, 8},   // better: round(45 x 9 / 60 + 1) = 8
      {20, 7},   // target 30; too bad, middle round(8.5) = 8 is the current: one lower
      {10, 10},  // too bad, middle round(7.5) = 8 was measured: the best sample wins
  };
  for (const auto& [fps, quality] : steps) {
    Snapshot(fps);
    tune().ApplyResult();
    EXPECT_EQ(tune().CurrentQualitySetting(), quality) << fps << " FPS";
  }
  EXPECT_TRUE(Logged("We are in a loop, choose best sample and continue"));
  // Quality 10 was measured twice, at 50 and then at 30 FPS. The first sample is the one on
  // record, so 10 wins over the 45 FPS measured at quality 9.
  EXPECT_TRUE(Logged("## BEST SAMPLE: QualitySetting: 10, FPS: 50"));
  EXPECT_TRUE(tune().IsTuningCompleted);
  // The lowered target stays at 30 although the chosen sample ran at 50 FPS.
  EXPECT_EQ(tune().TargetFps(), 30);
  EXPECT_EQ(tune().PreviousQualitySetting(), 7);
  EXPECT_THAT(applied, ElementsAre(10, 9, 8, 7, 10));
  // The loop ends at 10, the value the service sent, so the source is Remote despite the moves in
  // between.
  EXPECT_THAT(completed, ElementsAre(Completion{10, 50, Source::Remote}));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("qualitySetting", -1), 10);
  EXPECT_EQ(engine::Screen::targetFrameRate(), 50);
  EXPECT_EQ(tune().InitialFps(), 50);
}

// Going back and finding the quality already measured are two reasons to settle in the same
// ApplyResult. The test makes sure that they lead to one completion and one attempt to report.
TEST_F(LiveTuneTest, GoingBackToAMeasuredQualitySettlesOnce) {
  framework::InternetConnectionController::SetHasConnection(true);
  Start(engine::Json{{"qualitySetting", 10}});
  Seconds(0.1);
  Snapshot(50);
  tune().ApplyResult();  // waits for a second capture
  Snapshot(30);
  tune().ApplyResult();  // too bad: 9
  Snapshot(27);          // -3 / 60: a little bad, back to 10, which was measured
  tune().ApplyResult();
  EXPECT_TRUE(Logged("Gone a little bad, go back and stay"));
  EXPECT_TRUE(Logged("## BEST SAMPLE: QualitySetting: 10, FPS: 50"));
  EXPECT_THAT(completed, ElementsAre(Completion{10, 50, Source::Remote}));
  int reports = 0;
  for (const auto& text : log.Texts(engine::LogType::Error))
    reports += text == "[KesGmLiveTune] : KesGm is NOT Initialized yet!";
  // Each report attempt logs this error once, because the client is not initialized, so the count
  // stands for the number of attempts.
  EXPECT_EQ(reports, 1);
}

// The quick measurement at 30 FPS gives quality 6 and the snapshots carry on from there. The
// second one changes by 1 / 60, too little to count, so the tuner settles.
TEST_F(LiveTuneTest, QuickTuneResultIsRefinedBySnapshots) {
  Fps(30);
  Start();
  Seconds(8);
  ASSERT_THAT(applied, ElementsAre(6));
  Snapshot(45);
  tune().ApplyResult();  // no previous snapshot: a jump from -1 counts as got better
  EXPECT_TRUE(Logged("Got better"));
  EXPECT_EQ(tune().CurrentQualitySetting(), 5);
  Snapshot(46);
  tune().ApplyResult();
  EXPECT_TRUE(Logged("Nothing changed on last try, stay! targetFrameRate:46"));
  EXPECT_THAT(completed, ElementsAre(Completion{5, 46, Source::Runtime}));
  // The figure from the quick measurement stays; later snapshots do not replace it.
  EXPECT_EQ(tune().InitialFps(), 30);
}

// ---------------------------------------------------------------------------------------------
// The host's quality hook

class HookHost : public framework::KesGmControllerBase {
 public:
  using KesGmControllerBase::OnQualitySettingsApplied;
};

class QualityHookTest : public LiveTuneTest {
 protected:
  void SetUp() override {
    LiveTuneTest::SetUp();
    // Creates the facade with live tune on, so that KesGm::LiveTune() has a tuner for the host to
    // use.
    KesGm::Create(LiveTuneSettings(true));
  }
  void TearDown() override {
    // The sink is static and may hold references to locals of the test, so it must not outlive the
    // test.
    framework::KesGmControllerBase::SetResolutionSink({});
    LiveTuneTest::TearDown();
  }
  // The facade's tuner, started, so that its initial size is the screen's.
  KesGmLiveTune& StartFacadeTune() {
    // This is the tuner inside KesGm, not the one tune() builds for the parent fixture, whose
    // recorded events stay empty here.
    KesGmLiveTune* facadeTune = KesGm::LiveTune();
    EXPECT_NE(facadeTune, nullptr);
    facadeTune->OnClientInitialized(engine::Json::object(), LiveTuneSettings(true));
    return *facadeTune;
  }
};

// The multiplier runs from 0.5 at quality 1 to 1 at quality 10 in steps of 1/18, which makes 14/18
// at quality 6.
TEST_F(QualityHookTest, QualityScalesTheInitialResolution) {
  HookHost& host = engine::GameObject::Create("Host").AddComponent<HookHost>();
  StartFacadeTune();
  std::vector<std::pair<int, int>> changed, sunk;
  // Declared after the vectors, so the subscription ends before the lists its handler writes to.
  engine::Subscription onChanged = framework::KesGmControllerBase::ResolutionChanged.Add(
      [&](int w, int h) { changed.emplace_back(w, h); });
  framework::KesGmControllerBase::SetResolutionSink([&](int w, int h) { sunk.emplace_back(w, h); });

  host.OnQualitySettingsApplied(10);
  EXPECT_EQ(engine::Screen::width(), 1080);
  EXPECT_EQ(engine::Screen::height(), 1920);
  // The size stays the same, so ResolutionChanged is silent, yet the sink is still called: it
  // holds three sizes at the end and the event only two.
  EXPECT_THAT(changed, IsEmpty());
  EXPECT_TRUE(log.Contains("[ApplyQualitySettings]: QualitySetting: 10Multiplier: 1"));
  EXPECT_TRUE(log.Contains("[ApplyQualitySettings]: Resolution is set. W: 1080, H: 1920"));
  EXPECT_FALSE(log.Contains("Resolution is changed!"));

  host.OnQualitySettingsApplied(1);
  EXPECT_EQ(engine::Screen::width(), 540);
  EXPECT_EQ(engine::Screen::height(), 960);
  EXPECT_TRUE(log.Contains("[ApplyQualitySettings]: QualitySetting: 1Multiplier: 0.5"));
  EXPECT_TRUE(log.Contains("[ApplyQualitySettings]: Resolution is changed!"));

  // 1080 x 14 / 18 is 840. Had the 540 from the call before been the base, the width would be 420.
  host.OnQualitySettingsApplied(6);  // 14 / 18 of 1920 is 1493.3
  EXPECT_EQ(engine::Screen::width(), 840);
  EXPECT_EQ(engine::Screen::height(), 1493);
  EXPECT_THAT(changed, ElementsAre(std::pair(540, 960), std::pair(840, 1493)));
  EXPECT_THAT(sunk, ElementsAre(std::pair(1080, 1920), std::pair(540, 960), std::pair(840, 1493)));
  // Each size comes from the initial one, not from the last applied.
  EXPECT_EQ(engine::Screen::currentResolution(), (engine::Resolution{1080, 1920}));
}

TEST_F(QualityHookTest, QuickTuneAt30FpsRendersAt14EighteenthsThroughTheScenesHost) {
  // Nobody calls the hook by hand here. The host has to exist before the tuner applies its
  // quality, so that the event reaches it and sets the size.
  engine::GameObject::Create("GM").AddComponent<framework::KesGmController>();
  Fps(30);
  StartFacadeTune();
  Seconds(8);
  EXPECT_EQ(KesGm::LiveTune()->CurrentQualitySetting(), 6);
  EXPECT_EQ(engine::Screen::width(), 840);
  EXPECT_EQ(engine::Screen::height(), 1493);
}

// ---------------------------------------------------------------------------------------------
// Against the local service

class LiveTuneServiceTest : public sc::test::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    engine::Screen::Reset();
    _debugMode = framework::KesLog::IsDebugModeOn;
    framework::KesLog::IsDebugModeOn = true;
  }
  void TearDown() override {
    framework::KesLog::IsDebugModeOn = _debugMode;
    ServiceTest::TearDown();
    // The tuned service stays up until the base fixture has finished its own teardown.
    _tuned.reset();
    engine::Screen::Reset();
  }
  // A service for the test game with live tune on and the given quality answer.
  void StartTunedService(const nlohmann::json& qualitySetting) {
    // Starts from the stock configuration for one game and changes two entries of it. A null
    // quality makes the service answer without a value.
    tools::GmServiceConfig config = tools::GmServiceConfig::ForGame(TestGameId, TestSecretKey);
    config.games[0]["gameSettings"]["liveTuneEnabled"] = true;
    config.games[0]["qualitySetting"] = qualitySetting;
    _tuned = std::make_unique<tools::GmService>(config, dir().file("tuned.sqlite"));
    ASSERT_TRUE(_tuned->Start());
    // Must come before StartClient, so that the handshake goes to this service.
    KesGm::SetKesGmTrackerUrl(_tuned->BaseUrl());
  }
  tools::GmService& tuned() { return *_tuned; }
  // Valid once the client has been created, since the tuner belongs to the facade.
  KesGmLiveTune& tune() { return *KesGm::LiveTune(); }
  bool Initialized() {
    return StepUntil([] { return KesGm::IsInitialized(); });
  }
  void Snapshot(double fps) {
    clock().SetStep(1.0 / fps);
    tune().TakeSnapshot(1);
    ASSERT_TRUE(StepUntil([this] { return tune().IsWaitingForApplyResult(); }));
  }
  int PerformanceReports() {
    // A constant copy: operator[] on a constant object must not be used with a missing key, so the
    // endpoint is looked up with find, and its absence means no reports.
    const nlohmann::json state = tuned().State();
    const auto reports = state["reports"].find("/performance");
    return reports == state["reports"].end() ? 0 : int(reports->size());
  }

  engine::LogCapture log;

 private:
  std::unique_ptr<tools::GmService> _tuned;
  bool _debugMode = false;
};

TEST_F(LiveTuneServiceTest, ServiceValueIsAppliedAndTheSettledValueReported) {
  StartTunedService(7);
  StartClient();
  ASSERT_TRUE(Initialized());
  // The configuration step comes shortly after the handshake, so the value is not applied at the
  // moment the client becomes initialized.
  NetSeconds(0.1);
  EXPECT_EQ(tune().CurrentQualitySetting(), 7);
  EXPECT_EQ(tune().Source(), Source::Remote);
  EXPECT_FALSE(log.Contains("QuickTune is started"));

  // The first ApplyResult has nothing to compare with. The second sees 60 of 60 FPS and settles at
  // the service's 7.
  Snapshot(60);
  tune().ApplyResult();  // waits for a second capture
  Snapshot(60);
  tune().ApplyResult();
  ASSERT_TRUE(tune().IsTuningCompleted);
  // Waits for the client's success line before reading the service's state, because the report
  // travels in the background.
  ASSERT_TRUE(StepUntil([this] { return log.Contains("Performance report is sent!"); }, 5));
  const nlohmann::json state = tuned().State();
  ASSERT_EQ(PerformanceReports(), 1);
  const nlohmann::json& report = state["reports"]["/performance"][0];
  // The report carries its numbers as text.
  EXPECT_EQ(report["qualitySetting"], "7");
  EXPECT_EQ(report["initialFps"], "60");
  EXPECT_EQ(report["finalFps"], "60");
  EXPECT_EQ(report["deviceModel"], KesGm::Config()->DeviceModel());
  EXPECT_EQ(report["deviceOs"], KesGm::Config()->DeviceOs());
  EXPECT_FALSE(report.contains("playerId"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("qualitySetting", -1), 7);
}

// The service only answers valid values; a malformed one is covered by the handshake-answer
// table above.
TEST_F(LiveTuneServiceTest, WithoutAServiceValueAQuickTuneRuns) {
  StartTunedService(nullptr);
  // Set before the client starts, so the whole measurement runs at 15 FPS: 1 + 9 x 15 / 60 is
  // 3.25, so quality 3.
  clock().SetStep(1.0 / 15.0);
  StartClient();
  ASSERT_TRUE(Initialized());
  // 10 is the quality before anything is applied, so leaving it marks the end of the measurement.
  ASSERT_TRUE(StepUntil([this] { return tune().CurrentQualitySetting() != 10; }, 12));
  EXPECT_TRUE(log.Contains("[KesGmLiveTune] : Server did NOT return any QualitySetting"));
  EXPECT_TRUE(log.Contains("QuickTune is finished. Average FPS: 15, QualitySetting: 3"));
  EXPECT_EQ(tune().CurrentQualitySetting(), 3);
  // A quick measurement does not set a source, and since tuning has not settled there is nothing
  // to report.
  EXPECT_EQ(tune().Source(), Source::None);
  EXPECT_EQ(PerformanceReports(), 0);
}

TEST_F(LiveTuneServiceTest, StoredValueWinsOverTheServiceAndSendsNoReport) {
  engine::PlayerPrefs::SetInt("qualitySetting", 7);
  StartTunedService(4);
  StartClient();
  ASSERT_TRUE(Initialized());
  NetSeconds(1);
  EXPECT_EQ(tune().CurrentQualitySetting(), 7);
  EXPECT_TRUE(tune().IsTuningCompleted);
  EXPECT_FALSE(log.Contains("Received QualitySetting from Server"));
  EXPECT_EQ(PerformanceReports(), 0);
  // The request counter shows more than the list of reports: no call to the endpoint arrived at
  // all.
  EXPECT_EQ(tuned().State()["requests"].value("/performance", 0), 0);
}

TEST_F(LiveTuneServiceTest, RejectedReportIsLogged) {
  StartTunedService(10);
  StartClient();
  ASSERT_TRUE(Initialized());
  NetSeconds(0.1);
  tools::Fault fault;
  fault.mode = "error500";
  fault.endpoints = {"/performance"};
  tuned().SetFault(fault);
  tune().ReportPerformance(4, 20, 30);
  ASSERT_TRUE(StepUntil([this] { return log.Contains("Performance report REJECTED!"); }, 5));
  EXPECT_TRUE(log.Contains("Performance report REJECTED! responseCode: 500 errorCode: "));
  EXPECT_FALSE(log.Contains("Performance report is sent!"));
}

}  // namespace
