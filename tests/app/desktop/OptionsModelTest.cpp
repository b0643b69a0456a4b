// The options model on the real game (the headless runner's engine, offline): every change goes
// through the game's own API and lands where the game keeps it.
#include "app/desktop/OptionsModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>

#include "app/headless/HeadlessRunner.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "framework/consent/IDFAAuthorizationOverlay.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "framework/navigation/PopupManager.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmPlayerProgress.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/GameController.h"
#include "game/flow/PlayerData.h"
#include "game/flow/StatKeys.h"
#include "tests/support/TempDir.h"

namespace app::test {
namespace {

using engine::PlayerPrefs;
using Source = OptionsModel::ValueSource;

constexpr const char* SavedSettings = R"({"idfaAuthenticationOnInitialize":"False","speed":"2"})";

class OptionsModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An earlier run of this install left remote settings behind.
    ASSERT_TRUE(PlayerPrefs::Open((_data.path() / HeadlessRunner::StoreFileName).string()));
    PlayerPrefs::SetString("settings", SavedSettings);
    PlayerPrefs::Close();
    RunOptions options;
    options.headless = true;
    options.dataDir = _data.path().string();
    options.levels = 3;
    options.seed = 1;
    _runner = std::make_unique<HeadlessRunner>(options, _out, _err);
    ASSERT_TRUE(_runner->Start()) << _err.str();
    // Past the start-up: the stats are loaded, the game initialized and its first level begun.
    for (int i = 0; i < 600 && !Started(); ++i)
      _runner->engine()->loop().Run(1);
    ASSERT_TRUE(Started());
    _model = std::make_unique<OptionsModel>(*_runner->engine());
  }
  void TearDown() override {
    _model.reset();
    if (_runner)
      _runner->Finish();
  }

  static bool Started() {
    auto* controller = game::GameController::Instance();
    return controller && controller->IsInitialized() && framework::KesGm::PlayerProgress() &&
           framework::KesGm::PlayerProgress()->NonFinalizedProgress().ContainsKey(
               framework::KesGmPlayerProgress::StepName(game::PlayerData::PlayerLevel()));
  }

  OptionsModel& model() { return *_model; }

 private:
  sc::test::TempDir _data;
  std::ostringstream _out, _err;
  std::unique_ptr<HeadlessRunner> _runner;
  std::unique_ptr<OptionsModel> _model;
};

TEST_F(OptionsModelTest, PlayerSettersChangeTheStatAndStoreIt) {
  struct Case {
    const char* key;
    std::function<bool(OptionsModel&)> set;
    std::function<int()> read;  // through the game's own accessor
    int expected;               // as the game clamps it
  };
  const std::vector<Case> cases = {
      {game::StatKeys::CurrencyAmount, [](OptionsModel& m) { return m.SetCoins(1234); },
       game::PlayerData::CurrencyAmount, 1234},
      {game::StatKeys::CurrencyAmount, [](OptionsModel& m) { return m.SetCoins(-5); },
       game::PlayerData::CurrencyAmount, 0},
      {game::StatKeys::PlayerLevel, [](OptionsModel& m) { return m.SetLevel(17); },
       game::PlayerData::PlayerLevel, 17},
      {game::StatKeys::PlayerLevel, [](OptionsModel& m) { return m.SetLevel(0); },
       game::PlayerData::PlayerLevel, 1},
      {game::StatKeys::LeaderboardLeagueTypeIndex,
       [](OptionsModel& m) { return m.SetLeague(1, 40); }, game::PlayerData::LeaderboardLeagueIndex,
       1},
      {game::StatKeys::LeaderboardPosition, [](OptionsModel& m) { return m.SetLeague(0, 7); },
       game::PlayerData::LeaderboardPosition, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + std::string(" -> ") + std::to_string(c.expected));
    EXPECT_TRUE(c.set(model())) << model().lastMessage();
    EXPECT_EQ(c.read(), c.expected);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -100), c.expected);
  }
  EXPECT_EQ(model().coins(), 0);
  EXPECT_EQ(model().level(), 1);
  EXPECT_EQ(model().leaguePosition(), 7);
}

TEST_F(OptionsModelTest, LeaguesAreTheAuthoredOnesAndAnUnknownOneIsRefused) {
  const std::vector<OptionsModel::League> leagues = model().Leagues();
  ASSERT_GE(leagues.size(), 2u);
  for (size_t i = 0; i < leagues.size(); ++i) {
    EXPECT_EQ(leagues[i].index, int(i));
    EXPECT_FALSE(leagues[i].name.empty());
    EXPECT_GT(leagues[i].playerCount, 0);
  }
  const int before = game::PlayerData::LeaderboardLeagueIndex();
  EXPECT_FALSE(model().SetLeague(int(leagues.size()), 1));
  EXPECT_EQ(game::PlayerData::LeaderboardLeagueIndex(), before);
}

TEST_F(OptionsModelTest, RemoteValuesSayWhereEachCameFrom) {
  const std::vector<OptionsModel::RemoteValue> values = model().RemoteValues();
  auto find = [&](const std::string& key) {
    auto it = std::find_if(values.begin(), values.end(), [&](auto& v) { return v.key == key; });
    return it == values.end() ? OptionsModel::RemoteValue{key, "<absent>", Source::Default} : *it;
  };
  // Offline: the settings served are the stored ones; the host's variable took its value there.
  EXPECT_EQ(find("idfaAuthenticationOnInitialize"),
            (OptionsModel::RemoteValue{"idfaAuthenticationOnInitialize", "False", Source::Stored}));
  EXPECT_EQ(find("speed"), (OptionsModel::RemoteValue{"speed", "2", Source::Stored}));
  // Tracking's switches are not in the stored settings: they hold their defaults.
  const size_t defaults = size_t(std::count_if(
      values.begin(), values.end(), [](auto& v) { return v.source == Source::Default; }));
  EXPECT_GE(defaults, 1u);
  EXPECT_EQ(values.size(), defaults + 2);
}

TEST_F(OptionsModelTest, ClearingNeedsTheConfirmAndThenTheStoredStatsAreGone) {
  ASSERT_TRUE(model().SetCoins(500));
  ASSERT_TRUE(model().SetLevel(9));
  EXPECT_FALSE(model().ConfirmClearPreferences());
  EXPECT_EQ(PlayerPrefs::GetInt(game::StatKeys::CurrencyAmount, -1), 500);
  model().RequestClearPreferences();
  model().CancelClearPreferences();
  EXPECT_FALSE(model().ConfirmClearPreferences());
  EXPECT_EQ(PlayerPrefs::GetInt(game::StatKeys::CurrencyAmount, -1), 500);

  model().RequestClearPreferences();
  EXPECT_TRUE(model().clearRequested());
  EXPECT_TRUE(model().ConfirmClearPreferences());
  EXPECT_FALSE(model().clearRequested());
  for (const char* key : {game::StatKeys::CurrencyAmount, game::StatKeys::PlayerLevel,
                          game::StatKeys::LeaderboardPosition, "settings"})
    EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
  // The game shows a fresh player, and its next save does not bring the old values back.
  EXPECT_EQ(game::PlayerData::CurrencyAmount(), 0);
  EXPECT_EQ(game::PlayerData::PlayerLevel(), 1);
  framework::PlayerStats::SaveDirtyStats();
  EXPECT_FALSE(PlayerPrefs::HasKey(game::StatKeys::CurrencyAmount));
}

TEST_F(OptionsModelTest, ForcingAPopupOpensItThroughThePopupManager) {
  const std::vector<std::string> popups = model().PopupTypes();
  ASSERT_FALSE(popups.empty());
  EXPECT_FALSE(model().OverlayTypes().empty());
  const std::string wanted = popups.back();
  ASSERT_TRUE(model().ForcePopup(wanted)) << model().lastMessage();
  framework::PopupManager* manager = framework::Nav::Popup();
  ASSERT_NE(manager, nullptr);
  EXPECT_TRUE(manager->CompareActiveContentType(wanted));
  EXPECT_FALSE(model().ForcePopup("NoSuchPopup"));
}

TEST_F(OptionsModelTest, AProgressEventIsAStepOfTheProgressReport) {
  framework::KesGmPlayerProgress* progress = framework::KesGm::PlayerProgress();
  // Finished "L050" steps, wherever they wait for delivery.
  auto queued = [&] {
    int n = 0;
    for (const auto& [key, step] : progress->FinalizedProgress())
      n += step.stepName == "L050";
    for (const auto& step : progress->WaitingToBeSentProgress())
      n += step.stepName == "L050";
    return n;
  };
  // The level being played has its step running: a test event must not end it.
  const int playing = game::PlayerData::PlayerLevel();
  EXPECT_FALSE(model().SendProgressEvent(playing, 0));
  EXPECT_TRUE(progress->NonFinalizedProgress().ContainsKey(
      framework::KesGmPlayerProgress::StepName(playing)));
  EXPECT_FALSE(model().SendProgressEvent(0, 0));
  EXPECT_FALSE(model().SendProgressEvent(50, 3));
  EXPECT_EQ(queued(), 0);
  const size_t before = model().Service().progressSteps;
  ASSERT_TRUE(model().SendProgressEvent(50, 0)) << model().lastMessage();
  EXPECT_EQ(queued(), 1);
  EXPECT_GT(model().Service().progressSteps, before);
  EXPECT_FALSE(progress->NonFinalizedProgress().ContainsKey("L050"));
  EXPECT_FALSE(model().Service().initialized);  // offline: the step waits for the service
}

TEST_F(OptionsModelTest, FrameTimesKeepTheLatestInOrder) {
  for (size_t i = 0; i < OptionsModel::FrameHistory + 3; ++i)
    model().RecordFrameTime(float(i));
  const std::vector<float> times = model().FrameTimes();
  ASSERT_EQ(times.size(), OptionsModel::FrameHistory);
  EXPECT_EQ(times.front(), 3.0f);
  EXPECT_EQ(times.back(), float(OptionsModel::FrameHistory + 2));
  EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));
}

TEST_F(OptionsModelTest, RenderAndServiceStateReadTheLiveValues) {
  const OptionsModel::RenderState render = model().Render();
  EXPECT_EQ(render.renderWidth, engine::Screen::width());
  EXPECT_EQ(render.renderHeight, engine::Screen::height());
  EXPECT_FALSE(model().GpuStats());  // the headless run attaches no device
  const OptionsModel::ServiceState service = model().Service();
  EXPECT_TRUE(service.clientMade);
  EXPECT_EQ(service.playerId, 0);
  EXPECT_FALSE(model().SetAbTest(3, 1));  // refused before the service answered
}

}  // namespace
}  // namespace app::test

namespace app::test {
namespace {

using framework::IDFAAuthorizationStatus;

// Frames of the running game until `done` holds (at most ten seconds of game time).
bool RunGameUntil(engine::Engine& engine, const std::function<bool()>& done) {
  return engine.loop().RunUntil(done, 600);
}

std::string ActiveOverlayType() {
  framework::OverlayManager* overlays = framework::Nav::Overlay();
  framework::OverlayView* view = overlays ? overlays->ActiveOverlayView() : nullptr;
  return view ? view->ContentType : "";
}

TEST_F(OptionsModelTest, TheTrackingSwitchMakesTheDesktopAskAndThePrePromptAnswersIt) {
  EXPECT_FALSE(model().trackingPromptAsks());
  EXPECT_EQ(model().trackingStatus(), IDFAAuthorizationStatus::NotNecessary);
  EXPECT_FALSE(model().ShowTrackingPrePrompt());
  EXPECT_FALSE(model().SetTrackingPromptAnswer(IDFAAuthorizationStatus::Restricted));

  model().SetTrackingPromptAsks(true);
  ASSERT_TRUE(model().SetTrackingPromptAnswer(IDFAAuthorizationStatus::Denied));
  EXPECT_EQ(model().trackingStatus(), IDFAAuthorizationStatus::NotDetermined);
  EXPECT_TRUE(framework::KesGmIDFAController::IsAuthorizationNeeded());

  // A contest's overlay may be up: the pre-prompt waits for it.
  if (framework::OverlayManager* overlays = framework::Nav::Overlay();
      overlays && overlays->ActiveView())
    overlays->Close();
  ASSERT_TRUE(model().ShowTrackingPrePrompt()) << model().lastMessage();
  engine::Engine& engine = *engine::Engine::currentOrNull();
  ASSERT_TRUE(
      RunGameUntil(engine, [] { return ActiveOverlayType() == "IDFAAuthorizationOverlay"; }));
  auto* prePrompt = engine::Object::FindObjectOfType<framework::IDFAAuthorizationOverlay>();
  ASSERT_NE(prePrompt, nullptr);
  ASSERT_NE(prePrompt->_allowButton, nullptr);
  ASSERT_TRUE(prePrompt->_allowButton->Press());

  EXPECT_TRUE(model().trackingRequested());
  EXPECT_EQ(model().trackingStatus(), IDFAAuthorizationStatus::Denied);
  EXPECT_TRUE(RunGameUntil(engine, [] { return ActiveOverlayType().empty(); }));

  model().SetTrackingPromptAsks(false);
  EXPECT_EQ(model().trackingStatus(), IDFAAuthorizationStatus::NotNecessary);
}

}  // namespace
}  // namespace app::test
