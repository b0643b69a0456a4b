// Session and ad-revenue reporting: banking play time and impressions, their JSON forms, the
// entry reports against the local service (intervals, pauses, outages, failed answers,
// acknowledgements, restarts) and the legacy report.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/CoroutineController.h"
#include "framework/runtime/KesLog.h"
#include "framework/service/AdFormat.h"
#include "framework/service/DeliveryBatch.h"
#include "framework/service/ImpressionData.h"
#include "framework/service/KesGm.h"
#include "framework/service/KesGmControllerBase.h"
#include "framework/service/KesGmGameSettings.h"
#include "framework/service/KesGmReporting.h"
#include "framework/service/KesGmSessionReporting.h"
#include "framework/service/SentSessionData.h"
#include "framework/tracking/KesGmIDFAController.h"
#include "tests/framework/service/LogLines.h"
#include "tests/framework/service/ServiceTest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/OwnedEventTestSeams.h"

using sc::test::RaiseForTest;
#include "tests/support/TempDir.h"

namespace {

using framework::AdFormat;
using framework::ImpressionData;
using framework::ImpressionDataContainer;
using framework::KesGm;
using framework::KesGmControllerBase;
using framework::KesGmSessionReporting;
using framework::SentSessionData;
using framework::SentSessionDataContainer;
using sc::test::HasLine;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Starts the reporter's log lines; most tests append the method in brackets and then the message,
// while the debug lines continue straight with a colon.
constexpr const char* Component = "[KesGmSessionReporting] ";

// The parameters come in the order of the JSON keys g, n, f, c and r, which makes the expected
// texts below easy to match with the calls.
ImpressionData Impression(std::string group, std::string network, std::string format, int count,
                          double revenue) {
  ImpressionData data;
  data.AdGroupType = std::move(group);
  data.AdNetwork = std::move(network);
  data.AdUnitFormat = std::move(format);
  data.WatchCount = count;
  data.AdRevenue = revenue;
  return data;
}

// Varies the legacy marketing flag alone; the other arguments stay the same for its callers.
framework::KesGmGameSettings Settings(bool legacyMarketing) {
  return framework::KesGmGameSettings("", legacyMarketing, false, false);
}

// ---------------------------------------------------------------------------------------------
// JSON forms

TEST(SessionDataJson, EntriesUseOneLetterKeysUnderTheListName) {
  SentSessionDataContainer container;
  container.SentImpressionDataList.push_back({"12_1767225630", 30, "{}", {}});
  container.SentImpressionDataList.push_back(
      {"12_1767225660", 7, R"({"impressionDataList":[]})", {}});
  const std::string text = container.ToJsonText();
  EXPECT_EQ(text, R"({"impressionDataList":[{"k":"12_1767225630","d":30,"i":"{}"},)"
                  R"({"k":"12_1767225660","d":7,"i":"{\"impressionDataList\":[]}"}]})");
  EXPECT_EQ(SentSessionDataContainer::FromJsonText(text).SentImpressionDataList,
            container.SentImpressionDataList);
}

TEST(SessionDataJson, ImpressionsUseOneLetterKeysUnderTheListName) {
  ImpressionDataContainer container;
  // 0.5 has an exact binary form, so both the printed text and the equality after reading it back
  // are exact.
  container.ImpressionDataList.push_back(Impression("main", "admob", "banner", 2, 0.5));
  const std::string text = container.ToJsonText();
  EXPECT_EQ(text,
            R"({"impressionDataList":[{"g":"main","n":"admob","f":"banner","c":2,"r":0.5}]})");
  const ImpressionDataContainer back = ImpressionDataContainer::FromJsonText(text);
  EXPECT_EQ(back.ImpressionDataList, container.ImpressionDataList);
}

// "{}" is the stored form of an empty list, so it has to read as one. Text that isn't JSON gives
// an empty container too, with a log line instead of an exception.
TEST(SessionDataJson, EmptyObjectAndRefusedTextReadAsEmptyContainers) {
  engine::LogCapture log;
  EXPECT_THAT(SentSessionDataContainer::FromJsonText("{}").SentImpressionDataList, IsEmpty());
  EXPECT_THAT(ImpressionDataContainer::FromJsonText("{}").ImpressionDataList, IsEmpty());
  EXPECT_THAT(SentSessionDataContainer::FromJsonText("not json").SentImpressionDataList, IsEmpty());
  EXPECT_TRUE(log.Contains("JsonUtility: "));
}

TEST(SessionDataJson, RemoveLastTakesTheLastEntryWithTheKey) {
  SentSessionDataContainer container;
  container.SentImpressionDataList = {
      {"1_5", 10, "{}", {}}, {"1_6", 20, "{}", {}}, {"1_5", 30, "{}", {}}};
  EXPECT_TRUE(container.RemoveLast("1_5"));
  EXPECT_THAT(container.Keys(), ElementsAre("1_5", "1_6"));
  EXPECT_EQ(container.SentImpressionDataList[0].Duration, 10);
  EXPECT_FALSE(container.RemoveLast("1_7"));
  EXPECT_THAT(container.SentImpressionDataList, SizeIs(2));
}

TEST(SessionDataJson, IdsAreStoredWithTheEntriesButSentInTheirOwnField) {
  SentSessionDataContainer container;
  container.SentImpressionDataList = {{"1_5", 10, "{}", "id-a"}, {"1_5", 10, "{}", {}}};
  EXPECT_EQ(container.ToJsonText(),
            R"({"impressionDataList":[{"k":"1_5","d":10,"i":"{}","id":"id-a"},)"
            R"({"k":"1_5","d":10,"i":"{}"}]})");
  EXPECT_TRUE(container.GiveMissingIds());
  EXPECT_FALSE(container.GiveMissingIds());
  const std::vector<std::string> ids = container.Ids();
  ASSERT_THAT(ids, SizeIs(2));
  EXPECT_EQ(ids[0], "id-a");
  EXPECT_THAT(ids[1], SizeIs(36));
  EXPECT_EQ(container.SentIdsText(), "id-a," + ids[1]);
  EXPECT_EQ(container.SentText(), R"({"impressionDataList":[{"k":"1_5","d":10,"i":"{}"},)"
                                  R"({"k":"1_5","d":10,"i":"{}"}]})");
  EXPECT_EQ(SentSessionDataContainer::FromJsonText(container.ToJsonText()).Ids(), ids);
  // Two entries of one second share a key: the id tells which one was accepted.
  EXPECT_TRUE(container.RemoveId(ids[1]));
  EXPECT_FALSE(container.RemoveId(ids[1]));
  EXPECT_EQ(container.Ids(), std::vector<std::string>{"id-a"});
}

TEST(SessionDataJson, FirstBatchTakesTheLeadingEntriesWithinTheBounds) {
  using framework::DeliveryBatch;
  SentSessionDataContainer container;
  for (int i = 0; i < 100; ++i)
    container.SentImpressionDataList.push_back(
        {"1_" + std::to_string(i), i, "{}", "id-" + std::to_string(i)});
  const SentSessionDataContainer byCount = container.FirstBatch();
  ASSERT_THAT(byCount.SentImpressionDataList, SizeIs(DeliveryBatch::MaxItems));
  EXPECT_EQ(byCount.SentImpressionDataList.front(), container.SentImpressionDataList.front());
  EXPECT_EQ(byCount.SentImpressionDataList.back(),
            container.SentImpressionDataList[DeliveryBatch::MaxItems - 1]);

  // Impressions of 900 bytes: four fit, the fifth would pass the byte bound.
  for (SentSessionData& entry : container.SentImpressionDataList)
    entry.ImpressionData = std::string(900, 'x');
  const SentSessionDataContainer byBytes = container.FirstBatch();
  EXPECT_THAT(byBytes.SentImpressionDataList, SizeIs(4));
  EXPECT_LE(byBytes.SentText().size(), DeliveryBatch::MaxBytes);
  EXPECT_EQ(byBytes.Ids(), (std::vector<std::string>{"id-0", "id-1", "id-2", "id-3"}));

  // An entry over the bound by itself still goes, alone.
  container.SentImpressionDataList[0].ImpressionData = std::string(DeliveryBatch::MaxBytes, 'x');
  EXPECT_THAT(container.FirstBatch().SentImpressionDataList, SizeIs(1));
  EXPECT_THAT(SentSessionDataContainer{}.FirstBatch().SentImpressionDataList, IsEmpty());
}

TEST(SessionDataJson, ResponseKeysReadFromTheirField) {
  const auto dto =
      engine::JsonUtility::FromJson<framework::UpdateSessionResponseDTO>(R"({"Keys":["a","b"]})");
  EXPECT_THAT(dto.Keys, ElementsAre("a", "b"));
}

TEST(AdFormatNames, NameEveryFormat) {
  EXPECT_EQ(framework::AdFormatName(AdFormat::None), "None");
  EXPECT_EQ(framework::AdFormatName(AdFormat::Banner), "Banner");
  EXPECT_EQ(framework::AdFormatName(AdFormat::Interstitial), "Interstitial");
  EXPECT_EQ(framework::AdFormatName(AdFormat::RewardedVideo), "RewardedVideo");
  EXPECT_EQ(framework::AdFormatName(AdFormat::Native), "Native");
  // A value outside the named formats is printed as its number.
  EXPECT_EQ(framework::AdFormatName(static_cast<AdFormat>(9)), "9");
}

// ---------------------------------------------------------------------------------------------
// Without a service: the client is never initialized, so reports only bank.

class SessionReportingOffline : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    // Half-second frames from time 0: stopwatch spans are exact, so halves can be tested.
    clock().SetStep(0.5);
    // The banked values live in the prefs, so each test gets its own file in a temporary folder
    // and starts with nothing banked.
    engine::PlayerPrefs::Open(_dir.file("prefs.sqlite"));
    KesGm::ResetStaticState();
    framework::KesLog::IsDebugModeOn = true;
  }
  // Undoes the setup from the inside out: the reporter first, then the static state whose events
  // it listens to, then the prefs that hold what it banked.
  void TearDown() override {
    _reporter.reset();
    framework::KesLog::IsDebugModeOn = false;
    KesGm::ResetStaticState();
    engine::PlayerPrefs::Close();
  }

  KesGmSessionReporting& reporter() {
    if (!_reporter)
      _reporter = std::make_unique<KesGmSessionReporting>();
    return *_reporter;
  }
  void HostInitialized() { KesGmControllerBase::SetIsInitialized(true); }
  void Pause(bool paused) { RaiseForTest(KesGmControllerBase::PauseStateChanged, paused); }
  void Focus(bool focused) { RaiseForTest(KesGmControllerBase::FocusStateChanged, focused); }

  std::unique_ptr<KesGmSessionReporting> _reporter;

 private:
  sc::test::TempDir _dir;
};

TEST_F(SessionReportingOffline, PauseBanksRoundedSecondsHalvesToEven) {
  struct Case {
    double seconds;
    int banked;
  };
  // Halves go to the even neighbour: 12.5 gives 12 but 13.5 gives 14, and 0.5 gives 0 but 1.5
  // gives 2. Plain rounding up at half would give 13 and 1 for the first and third case.
  for (const Case& c : {Case{12.5, 12}, Case{13.5, 14}, Case{0.5, 0}, Case{1.5, 2}, Case{30, 30}}) {
    SCOPED_TRACE(c.seconds);
    // Each case starts from scratch: the bank at 0, the old reporter gone, and the host back to
    // uninitialized so that initializing it again starts a new stopwatch.
    KesGmSessionReporting::SetDuration(0);
    _reporter.reset();
    KesGmControllerBase::ResetStaticState();
    // Called to build the new reporter, which has to be there when the host becomes initialized.
    reporter();
    HostInitialized();
    Seconds(c.seconds);
    Pause(true);
    EXPECT_EQ(KesGmSessionReporting::Duration(), c.banked);
    EXPECT_FALSE(reporter().Stopwatch().IsRunning());
  }
}

// Losing focus banks time just as a pause does. The first 10 seconds and the 5 after resuming make
// 15; the 20 in between are left out. Regaining focus starts the stopwatch again, and 3 more
// seconds give 18.
TEST_F(SessionReportingOffline, TimeInTheBackgroundIsNotCounted) {
  reporter();
  HostInitialized();
  Seconds(10);
  Pause(true);
  Seconds(20);  // in the background
  Pause(true);  // a second pause adds nothing
  Pause(false);
  Seconds(5);
  Focus(false);
  EXPECT_EQ(KesGmSessionReporting::Duration(), 15);
  Focus(true);
  Seconds(3);
  Focus(false);
  EXPECT_EQ(KesGmSessionReporting::Duration(), 18);
}

// The reporter begins to listen and to measure when the host is initialized. The 10 seconds before
// that are lost on purpose, and the early pause banks nothing, so just the later 4 count.
TEST_F(SessionReportingOffline, NothingIsMeasuredBeforeTheHostIsInitialized) {
  reporter();
  Seconds(10);
  Pause(true);  // not subscribed yet
  EXPECT_EQ(KesGmSessionReporting::Duration(), 0);
  EXPECT_FALSE(reporter().Stopwatch().IsRunning());
  HostInitialized();
  EXPECT_TRUE(reporter().Stopwatch().IsRunning());
  Seconds(4);
  Pause(true);
  EXPECT_EQ(KesGmSessionReporting::Duration(), 4);
}

// The bank is static and kept in the prefs, so a pause adds to what is there: 7 + 6 = 13.
// Destroying the reporter leaves it alone.
TEST_F(SessionReportingOffline, BankedTimeAddsUpAndSurvivesTheReporter) {
  KesGmSessionReporting::SetDuration(7);  // left by an earlier run
  reporter();
  HostInitialized();
  Seconds(6);
  Pause(true);
  EXPECT_EQ(KesGmSessionReporting::Duration(), 13);
  _reporter.reset();
  EXPECT_EQ(KesGmSessionReporting::Duration(), 13);
  // With no initialized client, the pause banked the time but made no entry to send.
  EXPECT_EQ(KesGmSessionReporting::SentSessionData(), "{}");
}

// Destruction does not bank the 5 running seconds, and the pause afterwards finds no listener left
// to do it.
TEST_F(SessionReportingOffline, DestroyedReporterNoLongerListens) {
  reporter();
  HostInitialized();
  Seconds(5);
  _reporter.reset();
  Pause(true);
  EXPECT_EQ(KesGmSessionReporting::Duration(), 0);
}

TEST_F(SessionReportingOffline, NativePromptAtStartStopsTheClockAndTheAnswerRestartsIt) {
  reporter();
  HostInitialized();
  Seconds(3);
  RaiseForTest(framework::KesGmIDFAController::IDFANativeUiAuthorizationInitiated, false, true, 1);
  EXPECT_TRUE(reporter().Stopwatch().IsRunning());  // not at start: keeps counting
  RaiseForTest(framework::KesGmIDFAController::IDFANativeUiAuthorizationInitiated, true, true, 1);
  EXPECT_FALSE(reporter().Stopwatch().IsRunning());
  Seconds(8);  // the prompt is up
  RaiseForTest(framework::KesGmIDFAController::AuthorizationStatusChanged,
               framework::IDFAAuthorizationStatus::Denied);
  EXPECT_TRUE(reporter().Stopwatch().IsRunning());
  Seconds(2);
  Pause(true);
  // Neither the time before the prompt nor the prompt itself counts.
  EXPECT_EQ(KesGmSessionReporting::Duration(), 2);
}

// Network and format form the merge key, as in "admob_banner"; the group is no part of it. The
// third impression joins the first, giving a count of 1 + 2 = 3 and revenue of 0.25 + 0.5 = 0.75,
// and the group of the first one, "groupA", is kept.
TEST_F(SessionReportingOffline, ImpressionsOfOneNetworkAndFormatMerge) {
  reporter().SaveAdWatched(Impression("groupA", "admob", "banner", 1, 0.25));
  reporter().SaveAdWatched(Impression("groupB", "unity", "banner", 1, 1.0));
  reporter().SaveAdWatched(Impression("groupC", "admob", "banner", 2, 0.5));
  const auto& collection = reporter().ImpressionDataCollection();
  ASSERT_EQ(collection.Count(), 2u);
  const ImpressionData* merged = collection.Find("admob_banner");
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(*merged, Impression("groupA", "admob", "banner", 3, 0.75));
  // The stored text is rewritten as impressions are saved, and the entries stay in the order in
  // which their keys first appeared.
  EXPECT_EQ(KesGmSessionReporting::RawImpressionData(),
            R"({"impressionDataList":[{"g":"groupA","n":"admob","f":"banner","c":3,"r":0.75},)"
            R"({"g":"groupB","n":"unity","f":"banner","c":1,"r":1.0}]})");
}

TEST_F(SessionReportingOffline, ImpressionsOfThisRunOverwriteAnEarlierRunsUnsentOnes) {
  // The reporter's collection begins empty rather than with the stored text, so the first save
  // replaces that text and the "old" entry is gone. A test that expects earlier impressions to be
  // sent must not save a new one first.
  KesGmSessionReporting::SetRawImpressionData(
      R"({"impressionDataList":[{"g":"","n":"old","f":"x","c":5,"r":1.0}]})");
  reporter().SaveAdWatched(Impression("", "new", "y", 1, 0));
  EXPECT_EQ(KesGmSessionReporting::RawImpressionData(),
            R"({"impressionDataList":[{"g":"","n":"new","f":"y","c":1,"r":0.0}]})");
}

// A watch given by format alone has no network or revenue. It raises the counter of its format,
// and all formats share one entry with network "NaN" and an empty format, hence the key "NaN_" and
// the count 2 + 1 + 1 = 4.
TEST_F(SessionReportingOffline, WatchesByFormatCountAndShareTheNaNEntry) {
  engine::LogCapture log;
  reporter().SaveAdWatched(AdFormat::Banner);
  reporter().SaveAdWatched(AdFormat::Banner);
  reporter().SaveAdWatched(AdFormat::Interstitial);
  reporter().SaveAdWatched(AdFormat::RewardedVideo);
  EXPECT_EQ(reporter().BannerCountInCurrentSession(), 2);
  EXPECT_EQ(reporter().InterstitialCountInCurrentSession(), 1);
  EXPECT_EQ(reporter().RewardedCountInCurrentSession(), 1);
  const auto& collection = reporter().ImpressionDataCollection();
  ASSERT_EQ(collection.Count(), 1u);
  EXPECT_EQ(*collection.Find("NaN_"), Impression("", "NaN", "", 4, 0));
  EXPECT_TRUE(log.Contains("Ad Watch is count"));
}

TEST_F(SessionReportingOffline, OtherFormatsAreRefusedAndChangeNothing) {
  // Both are valid enumerators, but there is no counter for them. The refusal must come before
  // anything is stored, so the counters, the collection and the prefs are checked as well.
  for (AdFormat format : {AdFormat::Native, AdFormat::None}) {
    engine::LogCapture log;
    reporter().SaveAdWatched(format);
    EXPECT_TRUE(HasLine(log, std::string(Component) +
                                 "[SaveAdWatched]: Enter a valid AdFormat! Current AdFormat: " +
                                 framework::AdFormatName(format)));
  }
  EXPECT_EQ(reporter().BannerCountInCurrentSession() +
                reporter().InterstitialCountInCurrentSession() +
                reporter().RewardedCountInCurrentSession(),
            0);
  EXPECT_EQ(reporter().ImpressionDataCollection().Count(), 0u);
  EXPECT_EQ(KesGmSessionReporting::RawImpressionData(), "{}");
}

// The first block runs with the default settings, where the legacy flag is off: the update is
// refused with a debug line and the sum stays 0.
TEST_F(SessionReportingOffline, EstimatedRevenueCountsOnlyOnTheLegacyPath) {
  {
    engine::LogCapture log;
    reporter().UpdateEstimatedAdRevenue(1.0, "banner");
    EXPECT_TRUE(HasLine(log, std::string("[DEBUG] ") + Component +
                                 ": Can not update estimated ad revenues because legacy "
                                 "marketing is not enabled!"));
    EXPECT_EQ(reporter().EstimatedBannerRevenue(), 0);
  }
  // GameSettings() returns a reference, so this assignment changes the settings that the existing
  // reporter reads on its next call.
  KesGm::GameSettings() = Settings(true);
  engine::LogCapture log;
  reporter().UpdateEstimatedAdRevenue(0.75, "banner");
  // The combined name adds the full 0.5 to both sums; it is not split between them.
  reporter().UpdateEstimatedAdRevenue(0.5, "interstitial_or_rewarded");
  reporter().UpdateEstimatedAdRevenue(4.0, "Banner");  // case-sensitive: nothing matches
  EXPECT_DOUBLE_EQ(reporter().EstimatedBannerRevenue(), 0.75);
  EXPECT_DOUBLE_EQ(reporter().EstimatedInterstitialRevenue(), 0.5);
  EXPECT_DOUBLE_EQ(reporter().EstimatedRewardedRevenue(), 0.5);
  EXPECT_TRUE(HasLine(log, std::string("[DEBUG] ") + Component +
                               ": Updated estimated ad revenue for banner by 0.75"));
}

// The two conditions are tested in turn: first no keys at all, then keys but no initialized
// client. In the second case the keys must stay stored, or the acknowledgement could not be made
// later.
TEST_F(SessionReportingOffline, AcknowledgementNeedsKeysAndAnInitializedClient) {
  {
    engine::LogCapture log;
    reporter().NotifyServerWithKeys();
    EXPECT_TRUE(HasLine(log, std::string(Component) + "[NotifyServer]: No keys to notify server!"));
  }
  KesGmSessionReporting::SetUpdatedSessionDataKeyString("1_5,1_6");
  engine::LogCapture log;
  reporter().NotifyServerWithKeys();
  EXPECT_TRUE(
      HasLine(log, std::string(Component) + "[NotifyServer]: Kestrel GM is NOT initialized yet!"));
  EXPECT_FALSE(log.Contains("Sending UpdateSessionDataSuccess"));
  EXPECT_EQ(KesGmSessionReporting::UpdatedSessionDataKeyString(), "1_5,1_6");
}

TEST_F(SessionReportingOffline, ReportsBeforeInitializationOnlyBank) {
  KesGmSessionReporting::SetSentSessionData(
      R"({"impressionDataList":[{"k":"1_5","d":3,"i":"{}"}]})");
  reporter().SaveAdWatched(AdFormat::Banner);
  engine::LogCapture log;
  // The flag says whether the given seconds go into the bank. The 9 are added and the 4 are not,
  // so 9 remains, and neither call may touch the entry already waiting or turn the impressions
  // into a new one.
  reporter().ReportSession(9, true);
  reporter().ReportSession(4, false);  // no added time
  EXPECT_EQ(KesGmSessionReporting::Duration(), 9);
  EXPECT_FALSE(reporter().IsSessionDataUpdateInProgress());
  EXPECT_EQ(KesGmSessionReporting::SentSessionData(),
            R"({"impressionDataList":[{"k":"1_5","d":3,"i":"{}"}]})");
  EXPECT_NE(KesGmSessionReporting::RawImpressionData(), "{}");
  EXPECT_THAT(log.Texts(engine::LogType::Error), IsEmpty());
}

// ---------------------------------------------------------------------------------------------
// Against the local service

class SessionReportingService : public sc::test::ServiceTest {
 protected:
  void SetUp() override {
    // The base starts the service and the environment first; debug mode is added on top of it and
    // taken away in the reverse order.
    ServiceTest::SetUp();
    framework::KesLog::IsDebugModeOn = true;
  }
  void TearDown() override {
    framework::KesLog::IsDebugModeOn = false;
    ServiceTest::TearDown();
  }

  // The handshake done, then the host initialized: the play clock starts now.
  void StartInitialized(framework::KesGmGameSettings settings = {}) {
    StartClient(std::move(settings));
    ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 10));
    KesGmControllerBase::SetIsInitialized(true);
  }
  // Looked up through KesGm at each call instead of being stored, because a test may reset the
  // client's static state and start it again.
  KesGmSessionReporting& reporter() { return KesGm::Reporting()->SessionReporting(); }

  void Fault(const std::string& mode, const std::string& endpoint) {
    tools::Fault fault;
    fault.mode = mode;
    fault.endpoints = {endpoint};
    service().SetFault(fault);
  }
  nlohmann::json Sessions() { return service().State()["sessions"]; }
  std::vector<std::string> Acknowledgements() {
    return service().State()["acknowledgements"].get<std::vector<std::string>>();
  }
  int Requests(const std::string& endpoint) {
    return service().State()["requests"].value(endpoint, 0);
  }
  static bool Settled() {
    return KesGmSessionReporting::SentSessionData() == "{}" &&
           KesGmSessionReporting::UpdatedSessionDataKeyString().empty();
  }
  static size_t Pending() {
    return SentSessionDataContainer::FromJsonText(KesGmSessionReporting::SentSessionData())
        .SentImpressionDataList.size();
  }
  static bool IsKeyed(const char* key) {
    return framework::CoroutineController::Coroutines().count(key) != 0;
  }
  static std::string KeysOf(const nlohmann::json& sessions) {
    std::string keys;
    for (const auto& session : sessions)
      keys += (keys.empty() ? "" : ",") + session["key"].get<std::string>();
    return keys;
  }
  void Pause(bool paused) { RaiseForTest(KesGmControllerBase::PauseStateChanged, paused); }
};

TEST_F(SessionReportingService, EachIntervalIsOneAcceptedAndAcknowledgedEntry) {
  StartInitialized();
  // Slightly more than the 30 second interval, so that its report has started; the duration still
  // rounds to 30.
  NetSeconds(30.2);
  ASSERT_TRUE(StepUntil([&] { return Acknowledgements().size() == 1; }, 2));
  nlohmann::json sessions = Sessions();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_EQ(sessions[0]["duration"], 30);
  EXPECT_EQ(sessions[0]["impressionData"], "{}");
  EXPECT_EQ(sessions[0]["playerId"], KesGm::PlayerId());
  const std::string key = sessions[0]["key"];
  // A key is the player id, an underscore and a time in seconds, as in "12_1767225630". Searching
  // backwards from position 0 can match just at the start, so this is a prefix test.
  EXPECT_EQ(key.rfind(std::to_string(KesGm::PlayerId()) + "_", 0), 0u) << key;
  // The key carries the server time of the report, a few frames ago.
  const int64_t reportedAt = std::stoll(key.substr(key.find('_') + 1));
  const int64_t now = KesGm::ServerTimeNow().ToUnixTimeMilliseconds() / 1000;
  EXPECT_GE(reportedAt, now - 1);
  EXPECT_LE(reportedAt, now);
  EXPECT_THAT(Acknowledgements(), ElementsAre(key));
  // The service records the acknowledgement before the client has handled the reply, so the
  // client's stored state needs its own wait.
  EXPECT_TRUE(StepUntil(Settled, 1));
  EXPECT_EQ(KesGmSessionReporting::Duration(), 0);
  EXPECT_TRUE(reporter().IsIntervalRoutineRunning());

  // The second round shows that the interval goes on after a success and that its time starts from
  // zero: 30 again, not 60, under a new key.
  NetSeconds(30);
  ASSERT_TRUE(StepUntil([&] { return Acknowledgements().size() == 2; }, 2));
  sessions = Sessions();
  ASSERT_EQ(sessions.size(), 2u);
  EXPECT_EQ(sessions[1]["duration"], 30);
  EXPECT_NE(sessions[1]["key"], key);
  EXPECT_EQ(Acknowledgements()[1], sessions[1]["key"]);
  EXPECT_TRUE(StepUntil(Settled, 1));
}

TEST_F(SessionReportingService, PauseReportsTheSecondsSinceTheIntervalAndTheBackgroundNothing) {
  StartInitialized();
  NetSeconds(30.2);
  ASSERT_TRUE(StepUntil([&] { return Acknowledgements().size() == 1; }, 2));
  // The stopwatch began again with the interval's report, so the pause sends these 12 seconds and
  // not 42.
  NetSeconds(12);
  Pause(true);
  ASSERT_TRUE(StepUntil([&] { return Acknowledgements().size() == 2; }, 2));
  ASSERT_EQ(Sessions().size(), 2u);
  EXPECT_EQ(Sessions()[1]["duration"], 12);

  NetSeconds(65);  // in the background: intervals pass without new time
  EXPECT_EQ(Sessions().size(), 2u);
  Pause(false);
  NetSeconds(31);
  ASSERT_TRUE(StepUntil([&] { return Sessions().size() == 3; }, 2));
  // The next interval can end anywhere within the 31 seconds after the return, depending on where
  // its timer stood, so the duration is bounded instead of fixed. The 65 background seconds would
  // break the upper bound if they were counted.
  EXPECT_LE(Sessions()[2]["duration"].get<int>(), 31);
  EXPECT_GE(Sessions()[2]["duration"].get<int>(), 5);
  EXPECT_TRUE(StepUntil(Settled, 2));
}

// The time is split over three entries, about 30, 25 and 3 seconds, made while the service refuses
// reports. Together they must give 58 once it answers again: less would mean lost time, more would
// mean time counted twice.
TEST_F(SessionReportingService, AnOutageLosesNothingAndCountsNothingTwice) {
  StartInitialized();
  Fault("refuse", "/updateSessionData");
  NetSeconds(30.2);
  ASSERT_TRUE(StepUntil([&] { return Requests("/updateSessionData") >= 1; }, 2));
  EXPECT_EQ(Pending(), 1u);
  NetSeconds(25);  // retries every 10 s keep failing
  // The first try comes at about 30 seconds and the retries at about 40 and 50, all within the 55
  // seconds played so far.
  EXPECT_GE(Requests("/updateSessionData"), 3);
  Pause(true);  // the time since the failed interval becomes a second entry
  Pause(false);
  NetSeconds(3);
  Pause(true);
  Pause(false);
  EXPECT_EQ(Pending(), 3u);
  EXPECT_THAT(Sessions(), IsEmpty());
  // The interval rests while a retry is waiting, and it runs again once the entries have gone out,
  // as the end of the test checks.
  EXPECT_FALSE(reporter().IsIntervalRoutineRunning());

  service().ClearFault();
  // Up to 10 seconds can pass before the next retry, so the wait has to be longer than that.
  ASSERT_TRUE(StepUntil(Settled, 12));
  const nlohmann::json sessions = Sessions();
  ASSERT_EQ(sessions.size(), 3u);
  int total = 0;
  for (const auto& session : sessions)
    total += session["duration"].get<int>();
  // Each entry is rounded to whole seconds on its own, so the sum may differ a little from the
  // time played.
  EXPECT_NEAR(total, 58, 1);
  // One request carried all pending entries; their keys were acknowledged together.
  ASSERT_FALSE(Acknowledgements().empty());
  EXPECT_EQ(Acknowledgements().back(), KeysOf(sessions));
  EXPECT_TRUE(reporter().IsIntervalRoutineRunning());
}

TEST_F(SessionReportingService, ServerErrorKeepsEntriesAndRetriesUnderItsKey) {
  StartInitialized();
  Fault("error500", "/updateSessionData");
  engine::LogCapture log;
  NetSeconds(30.2);
  // The retry is registered after the failed answer has been handled, so waiting for it guarantees
  // that the log line and the state below are final.
  ASSERT_TRUE(StepUntil([] { return IsKeyed(KesGmSessionReporting::RetrySessionDataKey); }, 2));
  EXPECT_TRUE(log.Contains(std::string(Component) +
                           "[ReportSessionForNewMarketing]: ReportSessionForNewMarketing FAILED!"
                           "\nresponseCode: 500\nerror: \ntext: "));
  EXPECT_EQ(Pending(), 1u);
  EXPECT_FALSE(reporter().IsIntervalRoutineRunning());
  EXPECT_FALSE(reporter().IsSessionDataUpdateInProgress());

  // Counting from here makes the check independent of how many requests the wait above took.
  const int before = Requests("/updateSessionData");
  NetSeconds(10.2);
  EXPECT_EQ(Requests("/updateSessionData"), before + 1);  // the retry, 10 s later
  EXPECT_EQ(Pending(), 1u);                               // no new entry from a retry

  service().ClearFault();
  ASSERT_TRUE(StepUntil(Settled, 12));
  ASSERT_EQ(Sessions().size(), 1u);
  // Still 30, although more time has passed since: a retry sends the stored entry unchanged, and
  // the newer seconds stay on the stopwatch.
  EXPECT_EQ(Sessions()[0]["duration"], 30);
  EXPECT_TRUE(reporter().IsIntervalRoutineRunning());
}

TEST_F(SessionReportingService, UnansweredReportGivesUpAfterTenSecondsAndRetries) {
  StartInitialized();
  Fault("timeout", "/updateSessionData");
  engine::LogCapture log;
  NetSeconds(30.2);
  ASSERT_TRUE(StepUntil([&] { return Requests("/updateSessionData") == 1; }, 2));
  // Stops just short of the 10 second limit, where the report must still be open and no failure
  // logged. The next wait allows one more second, so together they pin the limit down from both
  // sides.
  Seconds(9.5);  // no answer is coming: plain frames
  EXPECT_TRUE(reporter().IsSessionDataUpdateInProgress());
  EXPECT_FALSE(log.Contains("ReportSessionForNewMarketing FAILED!"));
  ASSERT_TRUE(StepUntil([&] { return !reporter().IsSessionDataUpdateInProgress(); }, 1));
  // With no answer there is no HTTP status, so the code is 0 and the error text names the timeout.
  // From here on it is handled like a failed answer: the entry is kept and a retry registered.
  EXPECT_TRUE(
      log.Contains("ReportSessionForNewMarketing FAILED!\nresponseCode: 0\nerror: Request "
                   "timeout\ntext: "));
  EXPECT_EQ(Pending(), 1u);
  EXPECT_TRUE(IsKeyed(KesGmSessionReporting::RetrySessionDataKey));
  service().ClearFault();
  ASSERT_TRUE(StepUntil(Settled, 12));
  EXPECT_EQ(Sessions().size(), 1u);
}

// Reporting and acknowledging fail separately. The service has accepted the entry, so it leaves
// the sent list and must not be sent again; just its key stays stored until the acknowledgement
// gets through.
TEST_F(SessionReportingService, FailedAcknowledgementIsRetriedAndLaterKeysJoinIt) {
  StartInitialized();
  Fault("error500", "/updateSessionDataSuccess");
  engine::LogCapture log;
  NetSeconds(30.2);
  ASSERT_TRUE(StepUntil([] { return IsKeyed(KesGmSessionReporting::RetrySessionSuccessKey); }, 2));
  EXPECT_TRUE(log.Contains(std::string(Component) +
                           "[NotifyServer]: NotifyServer FAILED!\nresponseCode: 500\nerror: "));
  ASSERT_EQ(Sessions().size(), 1u);
  const std::string first = Sessions()[0]["key"];
  EXPECT_EQ(KesGmSessionReporting::SentSessionData(), "{}");
  EXPECT_EQ(KesGmSessionReporting::UpdatedSessionDataKeyString(), first);

  // A waiting acknowledgement does not hold up the interval. The next entry is accepted 30 seconds
  // later and its key is appended after a comma, so one acknowledgement can cover both.
  NetSeconds(30);
  ASSERT_TRUE(StepUntil([&] { return Sessions().size() == 2; }, 2));
  const std::string both = first + "," + Sessions()[1]["key"].get<std::string>();
  EXPECT_TRUE(
      StepUntil([&] { return KesGmSessionReporting::UpdatedSessionDataKeyString() == both; }, 1));
  EXPECT_THAT(Acknowledgements(), IsEmpty());

  service().ClearFault();
  ASSERT_TRUE(StepUntil(Settled, 12));
  // Looks for the joined text among the acknowledgements without requiring it to be the sole one.
  EXPECT_THAT(Acknowledgements(), ::testing::Contains(both));
}

TEST_F(SessionReportingService, EntriesLeftByAnEarlierRunGoOutAtInitialization) {
  // Two entries made within one second share a key; the banked time and impressions become a
  // third entry.
  KesGmSessionReporting::SetSentSessionData(
      R"({"impressionDataList":[{"k":"77_100","d":4,"i":"{}"},{"k":"77_100","d":6,"i":"{}"}]})");
  // Values are put into the prefs before the client starts, just as an earlier run would have left
  // them.
  KesGmSessionReporting::SetDuration(12);
  const std::string impressions =
      R"({"impressionDataList":[{"g":"","n":"NaN","f":"","c":2,"r":0.0}]})";
  KesGmSessionReporting::SetRawImpressionData(impressions);
  StartInitialized();
  ASSERT_TRUE(StepUntil(Settled, 3));
  // The two old entries and the new one travel in a single request.
  EXPECT_EQ(Requests("/updateSessionData"), 1);
  const nlohmann::json sessions = Sessions();
  // Equal keys do not make the old entries one: both are stored, and the new entry follows them.
  // The acknowledgement then names the shared key twice.
  ASSERT_EQ(sessions.size(), 3u);
  EXPECT_EQ(sessions[2]["duration"], 12);
  // The impressions arrive character for character as they were stored, since they travel as a
  // string. Both they and the banked time are cleared once they are part of an entry, or the next
  // report would send them again.
  EXPECT_EQ(sessions[2]["impressionData"], impressions);
  EXPECT_THAT(Acknowledgements(), ElementsAre(KeysOf(sessions)));
  EXPECT_EQ(KesGmSessionReporting::Duration(), 0);
  EXPECT_EQ(KesGmSessionReporting::RawImpressionData(), "{}");
}

TEST_F(SessionReportingService, ASecondReportWhileOneRunsIsRefusedAndItsTimeStaysBanked) {
  StartInitialized();
  engine::LogCapture log;
  // Reporting moves the 5 seconds from the bank into an entry at once. That is why the bank holds
  // 3 and not 8 after the refused second call.
  reporter().ReportSession(5, true);
  EXPECT_TRUE(reporter().IsSessionDataUpdateInProgress());
  reporter().ReportSession(3, true);
  EXPECT_TRUE(HasLine(log, std::string(Component) + "[ReportSession]: Task Is Already Running!"));
  EXPECT_EQ(KesGmSessionReporting::Duration(), 3);
  ASSERT_TRUE(StepUntil(Settled, 3));
  ASSERT_EQ(Sessions().size(), 1u);
  EXPECT_EQ(Sessions()[0]["duration"], 5);
  // Adds nothing and sends what is banked, so the 3 seconds of the refused call go out as their
  // own entry.
  reporter().ReportSession(0, false);
  ASSERT_TRUE(StepUntil([&] { return Sessions().size() == 2; }, 3));
  EXPECT_EQ(Sessions()[1]["duration"], 3);
}

TEST_F(SessionReportingService, AReportOfNoTimeIsRefused) {
  StartInitialized();
  engine::LogCapture log;
  // An entry needs at least one second. The refusal leaves no update in progress, which would
  // block later reports, and the interval keeps running.
  reporter().ReportSession(0, true);
  EXPECT_TRUE(
      HasLine(log, std::string(Component) +
                       "[ReportSessionForNewMarketing]: Duration can NOT be lower than 1!"));
  EXPECT_FALSE(reporter().IsSessionDataUpdateInProgress());
  EXPECT_TRUE(reporter().IsIntervalRoutineRunning());
  // Gives a request sent by mistake the time to arrive; without this the count of 0 would prove
  // little.
  NetSeconds(1);
  EXPECT_EQ(Requests("/updateSessionData"), 0);
}

// Two entries are pending when the client goes away, 30 seconds from the interval and 7 from the
// pause.
TEST_F(SessionReportingService, PendingEntriesSurviveARestart) {
  StartInitialized();
  Fault("refuse", "/updateSessionData");
  NetSeconds(30.2);
  ASSERT_TRUE(StepUntil([] { return Pending() == 1; }, 2));
  NetSeconds(7);
  Pause(true);
  EXPECT_EQ(Pending(), 2u);
  EXPECT_TRUE(IsKeyed(KesGmSessionReporting::RetrySessionDataKey));

  // Stands for the end of the process: the static state and the waiting retry go, while the
  // entries in the prefs stay.
  KesGm::ResetStaticState();
  EXPECT_FALSE(IsKeyed(KesGmSessionReporting::RetrySessionDataKey));
  EXPECT_EQ(Pending(), 2u);
  service().ClearFault();
  // The new start needs the network state and the service's address in place before its handshake.
  SetOnline(true);
  KesGm::SetKesGmTrackerUrl(service().BaseUrl());
  StartInitialized();
  ASSERT_TRUE(StepUntil(Settled, 3));
  const nlohmann::json sessions = Sessions();
  ASSERT_EQ(sessions.size(), 2u);
  // The entries keep their order over the restart, oldest first, and go out together under one
  // acknowledgement.
  EXPECT_EQ(sessions[0]["duration"], 30);
  EXPECT_EQ(sessions[1]["duration"], 7);
  EXPECT_THAT(Acknowledgements(), ElementsAre(KeysOf(sessions)));
}

TEST_F(SessionReportingService, LegacyPathSendsOneReportWithTruncatedRevenues) {
  // This test needs a service whose game has the legacy flag on, so it starts a second one with
  // its own database and points the client there before the handshake.
  tools::GmServiceConfig config = tools::GmServiceConfig::ForGame(TestGameId, TestSecretKey);
  config.games[0]["gameSettings"]["legacyMarketingEnabled"] = true;
  tools::GmService legacy(config, dir().file("legacy.sqlite"));
  ASSERT_TRUE(legacy.Start());
  KesGm::SetKesGmTrackerUrl(legacy.BaseUrl());
  StartInitialized();
  // The flag must have come from the service with the handshake; without it the rest would test
  // the other path.
  ASSERT_TRUE(KesGm::GameSettings().LegacyMarketingEnabled());

  reporter().SaveAdWatched(AdFormat::Banner);
  reporter().SaveAdWatched(AdFormat::Banner);
  reporter().SaveAdWatched(AdFormat::Interstitial);
  // The service gets whole numbers with the fraction cut off: 0.75 arrives as 0, 2.5 as 2 and -1.5
  // as -1. Rounding would give 1 for the first, and rounding down -2 for the last.
  reporter().UpdateEstimatedAdRevenue(0.75, "banner");
  reporter().UpdateEstimatedAdRevenue(2.5, "interstitial");
  reporter().UpdateEstimatedAdRevenue(-1.5, "rewarded");
  // Longer than the 30 second interval of the other path, so an interval report would have shown
  // up by now.
  NetSeconds(40);  // no interval reports on this path
  EXPECT_THAT(legacy.State()["legacySessions"], IsEmpty());
  Pause(true);
  ASSERT_TRUE(StepUntil([&] { return legacy.State()["legacySessions"].size() == 1; }, 2));
  const nlohmann::json report = legacy.State()["legacySessions"][0];
  EXPECT_EQ(report["playerId"], KesGm::PlayerId());
  EXPECT_EQ(report["duration"], 40);
  EXPECT_EQ(report["bannerWatched"], 2);
  EXPECT_EQ(report["interstitialWatched"], 1);
  EXPECT_EQ(report["rewardedWatched"], 0);
  EXPECT_EQ(report["estBannerRevenue"], 0);
  EXPECT_EQ(report["estInterstitialRevenue"], 2);
  EXPECT_EQ(report["estRewardedRevenue"], -1);  // toward zero
  // The legacy report replaces the entry reports, so the list of those stays empty.
  EXPECT_THAT(legacy.State()["sessions"], IsEmpty());
  // What the report carried is cleared, along with the impressions, so the next report starts from
  // zero.
  EXPECT_EQ(reporter().BannerCountInCurrentSession(), 0);
  EXPECT_EQ(reporter().EstimatedBannerRevenue(), 0);
  EXPECT_EQ(reporter().ImpressionDataCollection().Count(), 0u);
  EXPECT_EQ(KesGmSessionReporting::RawImpressionData(), "{}");
  EXPECT_EQ(KesGmSessionReporting::Duration(), 0);

  engine::LogCapture log;
  // No frame passes between resuming and pausing, so the duration is 0 and the legacy path refuses
  // it by the same minimum of one second.
  Pause(false);
  Pause(true);  // nothing played since
  EXPECT_TRUE(
      HasLine(log, std::string(Component) +
                       "[ReportSessionForLegacyMarketing]: Duration can NOT be lower than 1!"));
  NetSeconds(1);
  EXPECT_EQ(legacy.State()["legacySessions"].size(), 1u);
}

TEST_F(SessionReportingService, EntriesOfOneSecondWithOneContentCountOnceEach) {
  StartInitialized();
  for (int report = 1; report <= 2; ++report) {
    reporter().ReportSession(5, true);
    ASSERT_TRUE(StepUntil([&] { return !reporter().IsSessionDataUpdateInProgress(); }, 0.1));
  }
  ASSERT_TRUE(StepUntil(Settled, 2));
  const nlohmann::json sessions = Sessions();
  ASSERT_EQ(sessions.size(), 2u) << sessions.dump();
  EXPECT_EQ(sessions[0]["duration"].get<int>() + sessions[1]["duration"].get<int>(), 10);
}

TEST_F(SessionReportingService, RefusalByAServiceOnAFreshDatabaseKeepsTheEntry) {
  StartInitialized();
  const int port = service().port();
  service().Stop();
  tools::GmService fresh(tools::GmServiceConfig::ForGame(TestGameId, TestSecretKey),
                         dir().file("fresh.sqlite"));
  ASSERT_TRUE(fresh.Start(port));
  engine::LogCapture log;
  reporter().ReportSession(7, true);
  ASSERT_TRUE(StepUntil([&] { return !reporter().IsSessionDataUpdateInProgress(); }, 2));
  EXPECT_TRUE(log.Contains("ReportSessionForNewMarketing FAILED!\nresponseCode: 400"));
  ASSERT_EQ(Pending(), 1u) << "the player is unknown there: nothing was taken";
  EXPECT_EQ(SentSessionDataContainer::FromJsonText(KesGmSessionReporting::SentSessionData())
                .SentImpressionDataList[0]
                .Duration,
            7);
  EXPECT_TRUE(fresh.State()["sessions"].empty());
}

// What every request of one kind carried, from the debug lines that show it.
std::vector<std::string> SentTexts(const engine::LogCapture& log, const std::string& marker) {
  std::vector<std::string> texts;
  for (const std::string& line : log.Texts())
    if (const size_t at = line.find(marker); at != std::string::npos)
      texts.push_back(line.substr(at + marker.size()));
  return texts;
}

TEST_F(SessionReportingService, ManyEntriesQueuedOfflineArriveOnceEachInBoundedBatches) {
  using framework::DeliveryBatch;
  StartInitialized();
  const int port = service().port();
  service().Stop();
  constexpr size_t Offline = 300;
  for (size_t session = 0; session < Offline; ++session) {
    Pause(false);
    Seconds(2);
    ASSERT_TRUE(StepUntil([&] { return !reporter().IsSessionDataUpdateInProgress(); }, 2));
    Pause(true);  // an entry, whose delivery fails at once
  }
  ASSERT_TRUE(StepUntil([&] { return !reporter().IsSessionDataUpdateInProgress(); }, 2));
  const SentSessionDataContainer pending =
      SentSessionDataContainer::FromJsonText(KesGmSessionReporting::SentSessionData());
  ASSERT_EQ(pending.SentImpressionDataList.size(), Offline);
  int pendingSeconds = 0;
  for (const SentSessionData& entry : pending.SentImpressionDataList)
    pendingSeconds += entry.Duration;

  engine::LogCapture log;
  ASSERT_TRUE(service().Start(port));
  ASSERT_TRUE(StepUntil(Settled, 30));
  const nlohmann::json sessions = Sessions();
  ASSERT_EQ(sessions.size(), Offline) << "each entry stored once";
  int storedSeconds = 0;
  std::vector<std::string> storedKeys;
  for (const auto& session : sessions) {
    storedSeconds += session["duration"].get<int>();
    storedKeys.push_back(session["key"]);
  }
  EXPECT_EQ(storedSeconds, pendingSeconds);
  EXPECT_EQ(storedKeys, pending.Keys()) << "in the order they were queued";

  const std::vector<std::string> batches = SentTexts(log, "Sending Session Data:\n");
  EXPECT_GE(batches.size(), (Offline + DeliveryBatch::MaxItems - 1) / DeliveryBatch::MaxItems);
  EXPECT_EQ(Requests("/updateSessionData"), int(batches.size())) << "none was refused";
  for (const std::string& batch : batches) {
    EXPECT_LE(batch.size(), DeliveryBatch::MaxBytes);
    EXPECT_LE(SentSessionDataContainer::FromJsonText(batch).SentImpressionDataList.size(),
              DeliveryBatch::MaxItems);
  }
  const std::vector<std::string> acknowledged =
      SentTexts(log, "Sending UpdateSessionDataSuccess with: ");
  ASSERT_FALSE(acknowledged.empty());
  for (const std::string& keys : acknowledged) {
    EXPECT_LE(keys.size(), DeliveryBatch::MaxBytes);
    EXPECT_LE(size_t(std::count(keys.begin(), keys.end(), ',')) + 1, DeliveryBatch::MaxItems);
  }
  EXPECT_TRUE(reporter().IsIntervalRoutineRunning());
}

TEST_F(SessionReportingService, ABatchStoredWhoseAnswerTheClientNeverReadIsNotCountedTwice) {
  SentSessionDataContainer queued;
  for (int i = 0; i < 100; ++i)
    queued.SentImpressionDataList.push_back({"77_" + std::to_string(i), 1, "{}", {}});
  KesGmSessionReporting::SetSentSessionData(queued.ToJsonText());
  tools::Fault delay;
  delay.mode = "delay";
  delay.delayMs = 300;
  delay.endpoints = {"/updateSessionData"};
  service().SetFault(delay);
  StartInitialized();
  ASSERT_TRUE(StepUntil([&] { return Requests("/updateSessionData") == 1; }, 2));
  // The service stores the first batch while the client, not stepped any more, never reads the
  // answer: then the run is killed.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (Sessions().size() < framework::DeliveryBatch::MaxItems &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(Sessions().size(), framework::DeliveryBatch::MaxItems);
  const std::vector<std::string> ids =
      SentSessionDataContainer::FromJsonText(KesGmSessionReporting::SentSessionData()).Ids();
  ASSERT_THAT(ids, SizeIs(100));
  KesGm::ResetStaticState();

  service().ClearFault();
  SetOnline(true);
  KesGm::SetKesGmTrackerUrl(service().BaseUrl());
  StartInitialized();
  ASSERT_TRUE(StepUntil(Settled, 5));
  EXPECT_EQ(Sessions().size(), 100u);
  EXPECT_GE(Requests("/updateSessionData"), 3) << "the stored batch was sent again";
}

}  // namespace
