#include "framework/analytics/KesAnalyticsController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/prefs/PlayerPrefs.h"
#include "framework/analytics/KesGameAnalyticsConnector.h"
#include "tests/framework/analytics/AnalyticsFixture.h"

namespace framework {
namespace {

using sc::test::AnalyticsTest;

std::string PlayerIdText() {
  return std::to_string(KesGm::PlayerId());
}

TEST_F(AnalyticsTest, FirstLevelCompletedIsReportedOnceOverThreeGameEndsAndNoneAfterARestart) {
  engine::GameObject* first = &AddController().gameObject();
  InitializeClient();
  for (int gameEnd = 0; gameEnd < 3; ++gameEnd)
    KesAnalyticsController::ReportFirstLevelCompleted();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("gmFirstLevelCompleted"), 1);

  // A restart: a new controller on the same store.
  engine::Object::DestroyImmediate(first);
  AddController();
  KesAnalyticsController::ReportFirstLevelCompleted();

  const std::vector<std::string> once = {"FirstOpen()", "FirstLevelCompleted()"};
  EXPECT_EQ(sdk.engineAnalytics.events, once);
  const std::vector<std::string> design = {"FirstOpen", "FirstLevelCompleted"};
  EXPECT_EQ(sdk.gameAnalytics.DesignEvents(), design);
}

TEST_F(AnalyticsTest, TheLegacyFacebookFlagMovesOverAndFirstLevelCompletedIsNeverSent) {
  engine::PlayerPrefs::SetInt("facebookFirstLevelCompleted", 1);
  AddController();
  InitializeClient();
  EXPECT_TRUE(Logged("[KesAnalyticsController] : Replacing facebook level completed key."));
  EXPECT_TRUE(KesAnalyticsController::_firstLevelCompleted());
  KesAnalyticsController::ReportFirstLevelCompleted();
  EXPECT_EQ(sdk.engineAnalytics.events, std::vector<std::string>{"FirstOpen()"});
}

TEST_F(AnalyticsTest, GameAnalyticsWaitsForTheBackendAndLearnsThePlayerFirst) {
  AddController();
  KesAnalyticsController::Report("Early", 2.5f, sdk::EventParams{{"where", std::string("menu")}});
  // The engine's service is told at once; GameAnalytics nothing yet.
  EXPECT_EQ(sdk.engineAnalytics.events, std::vector<std::string>{"Early(where=menu)"});
  EXPECT_TRUE(sdk.gameAnalytics.calls.empty());

  InitializeClient();
  const std::vector<std::string> calls = {"SetCustomId:" + PlayerIdText(), "Initialize",
                                          "Design:FirstOpen", "Design:Early:where_menu"};
  EXPECT_EQ(sdk.gameAnalytics.calls, calls);
}

TEST_F(AnalyticsTest, ReportsBeforeAnyConnectorListensAreDropped) {
  InitializeClient();
  KesAnalyticsController::Report("Lost");
  // The backend is already initialized: "FirstOpen" is asked for before the connectors listen.
  AddController();
  KesAnalyticsController::Report("Kept");
  EXPECT_EQ(sdk.engineAnalytics.events, std::vector<std::string>{"Kept()"});
  EXPECT_EQ(sdk.gameAnalytics.DesignEvents(), std::vector<std::string>{"Kept"});
}

TEST_F(AnalyticsTest, AnEventWithFiveParametersKeepsOnlyTheFirstFourInTheDesignId) {
  InitializeClient();
  AddController();
  KesAnalyticsController::Report("ATTCustomOverlay", std::nullopt,
                                 sdk::EventParams{{"AbTestId", int64_t(7)},
                                                  {"AbTestGroup", int64_t(1)},
                                                  {"Result", std::string("Later")},
                                                  {"AtStart", std::string("True")},
                                                  {"IsInitial", std::string("False")}});
  EXPECT_EQ(sdk.gameAnalytics.DesignEvents().back(),
            "ATTCustomOverlay:AbTestId_7:AbTestGroup_1:Result_Later:AtStart_True");
  EXPECT_EQ(sdk.engineAnalytics.events.back(),
            "ATTCustomOverlay(AbTestId=7,AbTestGroup=1,Result=Later,AtStart=True,IsInitial=False)");
}

struct HierarchyCase {
  const char* name;
  std::optional<sdk::EventParams> parameters;
  const char* id;
  bool emptyLine;
};
void PrintTo(const HierarchyCase& c, std::ostream* os) {
  *os << c.name;
}

class HierarchyStringTest : public AnalyticsTest,
                            public ::testing::WithParamInterface<HierarchyCase> {};

TEST_P(HierarchyStringTest, BuildsTheDesignEventId) {
  const HierarchyCase& c = GetParam();
  EXPECT_EQ(KesGameAnalyticsConnector::MapDictionaryToHierarchyString("Shop", c.parameters), c.id);
  EXPECT_EQ(Logged("You have tried to send an event with empty parameters dictionary in Shop "
                   "event. You either forgot to add keys in that dictionary, or unnecessarily "
                   "added that parameter variable."),
            c.emptyLine);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HierarchyStringTest,
    ::testing::Values(
        HierarchyCase{"Absent", std::nullopt, "Shop", false},
        HierarchyCase{"Empty", sdk::EventParams{}, "Shop", true},
        HierarchyCase{"Two", sdk::EventParams{{"item", std::string("hat")}, {"price", int64_t(5)}},
                      "Shop:item_hat:price_5", false},
        HierarchyCase{"Five",
                      sdk::EventParams{{"a", int64_t(1)},
                                       {"b", int64_t(2)},
                                       {"c", int64_t(3)},
                                       {"d", int64_t(4)},
                                       {"e", int64_t(5)}},
                      "Shop:a_1:b_2:c_3:d_4", false},
        HierarchyCase{"Kinds",
                      sdk::EventParams{{"none", std::monostate{}},
                                       {"flag", true},
                                       {"real", 0.25},
                                       {"text", std::string("x y")}},
                      "Shop:none_:flag_True:real_0.25:text_x y", false}),
    [](const ::testing::TestParamInfo<HierarchyCase>& info) { return info.param.name; });

TEST_F(AnalyticsTest, ConnectorsLogTheirStartAndListen) {
  KesAnalyticsController& controller = AddController();
  EXPECT_TRUE(Logged("[KesAnalyticsController] : Initializing the controller."));
  EXPECT_TRUE(Logged("Connector for Recording Engine Analytics initializing."));
  EXPECT_TRUE(Logged("Game Analytics Connector listening..."));
  EXPECT_TRUE(Logged("Waiting for Game Master to initialize."));
  for (const auto& [tool, connector] : controller.Connectors())
    EXPECT_TRUE(connector->IsListening()) << int(tool);
}

TEST_F(AnalyticsTest, ReportLinesAreWrittenWhileTheSwitchIsOnAndEventsGoEitherWay) {
  InitializeClient();
  AddController();
  const char* const lines[] = {
      "[DEBUG] [KesAnalyticsConnectorBase] : Trying to send custom event report with Game "
      "Analytics",
      "[DEBUG] [KesAnalyticsConnectorBase] : Trying to send custom event report with Recording "
      "Engine Analytics",
      "[DEBUG] [KesAnalyticsConnectorBase] : Sending custom event Shop",
      "[DEBUG] [KesAnalyticsConnectorBase] : Game Analytics sending New Design Event",
      "[DEBUG] [KesAnalyticsConnectorBase] : You have tried to send an event with empty "
      "parameters dictionary in Shop event."};
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    KesLog::IsDebugModeOn = on;
    log.Clear();
    KesAnalyticsController::Report("Shop", std::nullopt, sdk::EventParams{});
    for (const char* line : lines)
      EXPECT_EQ(Logged(line), on) << line;
    EXPECT_EQ(sdk.gameAnalytics.DesignEvents().back(), "Shop");
    EXPECT_EQ(sdk.engineAnalytics.events.back(), "Shop()");
  }
  EXPECT_EQ(sdk.gameAnalytics.DesignEvents().size(), 2u);
}

TEST_F(AnalyticsTest, WithoutInstalledClientsCallsAreDroppedWithOneWarningEach) {
  SdkClients::ResetStaticState();
  InitializeClient();
  AddController();
  KesAnalyticsController::Report("One");
  KesAnalyticsController::Report("Two");
  int warnings = 0;
  for (const std::string& line : log.Texts())
    warnings += line.find("No GameAnalytics client is installed") != std::string::npos;
  EXPECT_EQ(warnings, 1);
  EXPECT_TRUE(sdk.gameAnalytics.calls.empty());
  EXPECT_TRUE(sdk.engineAnalytics.events.empty());
}

}  // namespace
}  // namespace framework
