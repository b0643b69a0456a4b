#include "framework/tracking/KesGmIDFAController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/service/KesGm.h"
#include "framework/service/RemoteVariableMaker.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/OwnedEventTestSeams.h"

using sc::test::RaiseForTest;
#include "tests/support/TempDir.h"

namespace framework {
namespace {

using engine::PlayerPrefs;
using Status = IDFAAuthorizationStatus;
using CustomUi = std::tuple<bool, bool>;
using NativeUi = std::tuple<bool, bool, int>;

// Tests compare this with the whole captured line, so it has to match the logged text character
// for character.
constexpr const char* kNotNeededLine =
    "[DEBUG] [KesGmIDFAController] : Request Authorization is ONLY avaliable in iOS";

class KesGmIDFAControllerTest : public sc::test::EngineTest {
 protected:
  // The prefs are opened first, in a directory that belongs to this one test, so counters stored
  // by one test cannot reach the next. Debug mode is on because several tests expect a captured
  // [DEBUG] line.
  void SetUp() override {
    PlayerPrefs::Open(_dir.file("prefs.sqlite"));
    KesGm::ResetStaticState();
    KesLog::IsDebugModeOn = true;
    _subscriptions.push_back(KesGmIDFAController::AuthorizationStatusChanged.Add(
        [this](Status status) { statusEvents.push_back(status); }));
    _subscriptions.push_back(KesGmIDFAController::IDFACustomUiAuthorizationInitiated.Add(
        [this](bool atStart, bool isInitial) { customUi.emplace_back(atStart, isInitial); }));
    _subscriptions.push_back(KesGmIDFAController::IDFANativeUiAuthorizationInitiated.Add(
        [this](bool atStart, bool isInitial, int count) {
          nativeUi.emplace_back(atStart, isInitial, count);
        }));
  }
  // Runs before the members are destroyed, so the prefs file is closed while its temporary
  // directory still exists. Debug mode and the controller's state are static and would otherwise
  // carry over into the next test.
  void TearDown() override {
    KesLog::IsDebugModeOn = false;
    KesGm::ResetStaticState();
    PlayerPrefs::Close();
  }

  // Remote settings as the handshake hands them over.
  void ReceiveSettings(const std::string& settings) {
    KesGm::RemoteSettings();
    KesGmIDFAController::CreateRemoteVariables(RemoteVariableMaker());
    RaiseForTest(KesGm::Initialized, engine::Json{{"settings", settings}}, KesGmGameSettings());
  }

  // A device that needs authorization; the prompt's answer is left to the test.
  void InstallPlatform(Status status = Status::NotDetermined) {
    // The status getter reads this field at the time of the call, so a test can change
    // platformStatus later without installing the platform again.
    platformStatus = status;
    KesGmIDFAController::SetAuthorizationPlatform(
        KesGmIDFAController::AuthorizationPlatform{[this] { return platformStatus; },
                                                   [this](std::function<void(Status)> answer) {
                                                     ++prompts;
                                                     // Holding the answer function keeps the prompt open.
                                                     // A test ends it by calling pendingAnswer with the
                                                     // status the player chose.
                                                     pendingAnswer = std::move(answer);
                                                   }});
  }

  std::vector<Status> statusEvents;
  std::vector<CustomUi> customUi;
  std::vector<NativeUi> nativeUi;
  Status platformStatus = Status::NotDetermined;
  int prompts = 0;
  std::function<void(Status)> pendingAnswer;

 private:
  sc::test::TempDir _dir;
  // Declared after the event vectors and so destroyed before them; the handlers write to those
  // vectors through the captured this.
  std::vector<engine::Subscription> _subscriptions;
};

TEST_F(KesGmIDFAControllerTest, DesktopNeedsNoAuthorization) {
  engine::LogCapture capture;
  EXPECT_FALSE(KesGmIDFAController::IsAuthorizationNeeded());
  EXPECT_EQ(capture.Texts(), std::vector<std::string>{kNotNeededLine});
  EXPECT_EQ(KesGmIDFAController::AuthorizationStatus, Status::NotNecessary);
}

// With no platform, all four combinations of the two flags have to end the same way: one callback
// inside the call, no event and no counted try.
TEST_F(KesGmIDFAControllerTest, TryToInitiateRunsTheCallbackBeforeReturning) {
  struct Case {
    bool overrideInterval, atStart;
  };
  for (const Case c :
       {Case{true, true}, Case{false, true}, Case{true, false}, Case{false, false}}) {
    engine::LogCapture capture;
    int calls = 0;
    KesGmIDFAController::TryToInitiateAuthorization(c.overrideInterval, c.atStart,
                                                    [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    // The callback has already run, so this extra call would raise calls to 2 if the controller
    // still held it.
    KesGmIDFAController::ExecuteCallback();
    EXPECT_EQ(calls, 1) << "the callback is forgotten after its run";
    EXPECT_EQ(KesGmIDFAController::AuthorizationStatus, Status::NotNecessary);
    EXPECT_TRUE(capture.Contains(kNotNeededLine));
  }
  EXPECT_TRUE(statusEvents.empty());
  EXPECT_TRUE(customUi.empty());
  EXPECT_TRUE(nativeUi.empty());
  EXPECT_EQ(KesGmIDFAController::IDFAAuthorizationTotalTryCount(), 0);
  EXPECT_FALSE(KesGmIDFAController::IDFAAuthorizationRequested());
}

TEST_F(KesGmIDFAControllerTest, TryToInitiateWithoutCallbackIsFine) {
  KesGmIDFAController::TryToInitiateAuthorization(true, true, nullptr);
  KesGmIDFAController::ExecuteCallback();
  EXPECT_TRUE(statusEvents.empty());
}

// The second attempt starts while the first callback is still running. One entry for each in the
// list shows that neither callback is lost or run twice, even after the extra ExecuteCallback.
TEST_F(KesGmIDFAControllerTest, ACallbackMayStartTheNextAttempt) {
  std::vector<std::string> order;
  KesGmIDFAController::TryToInitiateAuthorization(true, true, [&] {
    order.push_back("first");
    KesGmIDFAController::TryToInitiateAuthorization(false, false,
                                                    [&] { order.push_back("second"); });
  });
  KesGmIDFAController::ExecuteCallback();
  EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST_F(KesGmIDFAControllerTest, RemoteSwitchesHaveTheirDefaultsUntilSettingsArrive) {
  auto expectDefaults = [] {
    EXPECT_EQ(KesGmIDFAController::AuthorizationInterval(), 3);
    EXPECT_EQ(KesGmIDFAController::AuthorizationInitialThreshold(), 1);
    EXPECT_TRUE(KesGmIDFAController::AuthorizationEnabled());
    EXPECT_FALSE(KesGmIDFAController::AuthorizationWithCustomUi());
  };
  expectDefaults();
  KesGm::RemoteSettings();
  KesGmIDFAController::CreateRemoteVariables(RemoteVariableMaker());
  expectDefaults();

  RaiseForTest(KesGm::Initialized, engine::Json{{"settings", R"({"idfaAuthorizationInterval": 5,
      "idfaAuthorizationInitialThreshold": 4, "idfaAuthorizationEnabled": false,
      "idfaAuthorizationWithCustomUi": true})"}},
               KesGmGameSettings());
  EXPECT_EQ(KesGmIDFAController::AuthorizationInterval(), 5);
  EXPECT_EQ(KesGmIDFAController::AuthorizationInitialThreshold(), 4);
  EXPECT_FALSE(KesGmIDFAController::AuthorizationEnabled());
  EXPECT_TRUE(KesGmIDFAController::AuthorizationWithCustomUi());

  KesGmIDFAController::ResetStaticState();
  expectDefaults();
}

// Records what it is asked to make; each switch reads one more than its default.
struct RecordingMaker final : RemoteSwitchMaker {
  std::function<int()> Int(const char* key, int defaultValue) const override {
    made.push_back(std::string(key) + "=" + std::to_string(defaultValue));
    return [defaultValue] { return defaultValue + 1; };
  }
  std::function<bool()> Bool(const char* key, bool defaultValue) const override {
    made.push_back(std::string(key) + "=" + (defaultValue ? "true" : "false"));
    return [defaultValue] { return !defaultValue; };
  }
  mutable std::vector<std::string> made;
};

TEST_F(KesGmIDFAControllerTest, TheSwitchesAreMadeOnceThroughTheGivenMaker) {
  RecordingMaker maker;
  KesGmIDFAController::CreateRemoteVariables(maker);
  KesGmIDFAController::CreateRemoteVariables(maker);
  EXPECT_EQ(maker.made,
            (std::vector<std::string>{
                "idfaAuthorizationInterval=3", "idfaAuthorizationInitialThreshold=1",
                "idfaAuthorizationEnabled=true", "idfaAuthorizationWithCustomUi=false"}));
  EXPECT_EQ(KesGmIDFAController::AuthorizationInterval(), 4);
  EXPECT_EQ(KesGmIDFAController::AuthorizationInitialThreshold(), 2);
  EXPECT_FALSE(KesGmIDFAController::AuthorizationEnabled());
  EXPECT_TRUE(KesGmIDFAController::AuthorizationWithCustomUi());
}

TEST_F(KesGmIDFAControllerTest, CountersArePersistedUnderTheirKeys) {
  EXPECT_FALSE(KesGmIDFAController::IDFAAuthorizationRequested());
  EXPECT_EQ(KesGmIDFAController::IDFAAuthorizationTotalTryCount(), 0);
  EXPECT_FALSE(KesGmIDFAController::IDFAAuthorizationInGameInitialShown());

  KesGmIDFAController::SetIDFAAuthorizationRequested(true);
  KesGmIDFAController::SetIDFAAuthorizationTotalTryCount(7);
  KesGmIDFAController::SetIDFAAuthorizationInGameInitialShown(true);
  // The fallback of -1 tells a missing key from a stored 0; the check after setting false relies
  // on this too, as it expects a written 0 and not a removed key.
  EXPECT_EQ(PlayerPrefs::GetInt("idfaAuthorizationRequested", -1), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("idfaAuthorizationTotalTryCount", -1), 7);
  EXPECT_EQ(PlayerPrefs::GetInt("idfaAuthorizationInGameInitialShown", -1), 1);

  KesGmIDFAController::SetIDFAAuthorizationRequested(false);
  EXPECT_EQ(PlayerPrefs::GetInt("idfaAuthorizationRequested", -1), 0);
  // Only a stored 1 reads as true. Other non-zero values such as 2 and -1 count as false.
  for (int stored : {2, -1}) {
    PlayerPrefs::SetInt("idfaAuthorizationRequested", stored);
    PlayerPrefs::SetInt("idfaAuthorizationInGameInitialShown", stored);
    EXPECT_FALSE(KesGmIDFAController::IDFAAuthorizationRequested());
    EXPECT_FALSE(KesGmIDFAController::IDFAAuthorizationInGameInitialShown());
  }
}

TEST_F(KesGmIDFAControllerTest, RequestAuthorizationMarksTheRequestOnce) {
  engine::LogCapture capture;
  KesGmIDFAController::RequestAuthorization(true, true);
  EXPECT_TRUE(KesGmIDFAController::IDFAAuthorizationRequested());
  EXPECT_EQ(capture.Texts(), std::vector<std::string>{kNotNeededLine});

  capture.Clear();
  KesGmIDFAController::RequestAuthorization(true, true);
  // The first call logged the line that comes from the check for a platform. An empty log here
  // means the stored flag stops the second call before that check.
  EXPECT_TRUE(capture.lines().empty()) << "a second request does nothing";
  EXPECT_TRUE(nativeUi.empty());
  EXPECT_TRUE(statusEvents.empty());
}

TEST_F(KesGmIDFAControllerTest, RequestAuthorizationDoesNothingWhenDisabled) {
  ReceiveSettings(R"({"idfaAuthorizationEnabled": false})");
  engine::LogCapture capture;
  KesGmIDFAController::RequestAuthorization(false, false);
  // HasKey is stricter than the getter, which also returns false when a 0 is stored. The request
  // has to stop before it writes anything.
  EXPECT_FALSE(PlayerPrefs::HasKey("idfaAuthorizationRequested"));
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(KesGmIDFAControllerTest, TriggerWithCustomUiAsksForThePrePrompt) {
  ReceiveSettings(R"({"idfaAuthorizationWithCustomUi": true})");
  KesGmIDFAController::TriggerRequestAuthorization(true, false);
  KesGmIDFAController::TriggerRequestAuthorization(false, true);
  // Both flags are passed on unchanged and in order. Raising the event does not count as a
  // request, so the requested flag stays unset.
  EXPECT_EQ(customUi, (std::vector<CustomUi>{{true, false}, {false, true}}));
  EXPECT_FALSE(KesGmIDFAController::IDFAAuthorizationRequested());
}

TEST_F(KesGmIDFAControllerTest, TriggerWithoutCustomUiRequestsAtOnce) {
  KesGmIDFAController::TriggerRequestAuthorization(true, true);
  EXPECT_TRUE(customUi.empty());
  EXPECT_TRUE(KesGmIDFAController::IDFAAuthorizationRequested());
}

// A device that needs authorization (an installed platform).

TEST_F(KesGmIDFAControllerTest, InstalledPlatformNeedsAuthorizationAndGivesItsStatus) {
  InstallPlatform(Status::Denied);
  engine::LogCapture capture;
  // Being needed depends on the installed platform and not on the answer: a status of Denied still
  // gives true.
  EXPECT_TRUE(KesGmIDFAController::IsAuthorizationNeeded());
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(KesGmIDFAController::AuthorizationStatus, Status::Denied);
  KesGmIDFAController::ResetStaticState();
  EXPECT_EQ(KesGmIDFAController::AuthorizationStatus, Status::NotNecessary);
  EXPECT_FALSE(KesGmIDFAController::IsAuthorizationNeeded());
}

TEST_F(KesGmIDFAControllerTest, StartAttemptPromptsAndCallsBackAfterTheAnswer) {
  InstallPlatform();
  int calls = 0;
  KesGmIDFAController::TryToInitiateAuthorization(true, true, [&] { ++calls; });
  EXPECT_EQ(prompts, 1);
  // The prompt is still open, so the callback waits, though the request flag and the try count are
  // already stored.
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(KesGmIDFAController::IDFAAuthorizationRequested());
  EXPECT_EQ(KesGmIDFAController::IDFAAuthorizationTotalTryCount(), 1);
  // The request is made as (false, false), whatever the attempt's own values.
  EXPECT_EQ(nativeUi, (std::vector<NativeUi>{{false, false, 1}}));

  pendingAnswer(Status::Authorized);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(KesGmIDFAController::AuthorizationStatus, Status::Authorized);
  EXPECT_EQ(statusEvents, std::vector<Status>{Status::Authorized});

  // Asked once per install: later attempts call back at once without a try.
  KesGmIDFAController::TryToInitiateAuthorization(true, false, [&] { ++calls; });
  // platformStatus still says NotDetermined, so it is not a new report from the platform that
  // keeps the second prompt away.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(KesGmIDFAController::IDFAAuthorizationTotalTryCount(), 1);
}

TEST_F(KesGmIDFAControllerTest, CustomUiAttemptWaitsForThePrePrompt) {
  InstallPlatform();
  ReceiveSettings(R"({"idfaAuthorizationWithCustomUi": true})");
  int calls = 0;
  KesGmIDFAController::TryToInitiateAuthorization(true, true, [&] { ++calls; });
  EXPECT_EQ(customUi, (std::vector<CustomUi>{{true, false}}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(prompts, 0);
  // "Later" on the pre-prompt.
  KesGmIDFAController::ExecuteCallback();
  // The first call releases the held callback and the second finds nothing left, so calls stays at
  // 1. Neither opens the native prompt.
  KesGmIDFAController::ExecuteCallback();
  EXPECT_EQ(calls, 1);
}

// With threshold 2 and interval 3 the due attempts are 2, 2 + 3 = 5 and 5 + 3 = 8. The attempts
// between them run their callback at once.
TEST_F(KesGmIDFAControllerTest, InGameAttemptsFollowThresholdAndInterval) {
  InstallPlatform();
  ReceiveSettings(R"({"idfaAuthorizationWithCustomUi": true,
      "idfaAuthorizationInitialThreshold": 2, "idfaAuthorizationInterval": 3})");
  std::vector<bool> dueAttempts;
  for (int attempt = 1; attempt <= 8; ++attempt) {
    // Cleared each round, so a non-empty vector means that this very attempt was due.
    customUi.clear();
    int calls = 0;
    KesGmIDFAController::TryToInitiateAuthorization(false, false, [&] { ++calls; });
    dueAttempts.push_back(!customUi.empty());
    if (!customUi.empty()) {
      // Only the attempt that reaches the threshold is reported as initial; 5 and 8 are repeats.
      EXPECT_EQ(customUi.front(), CustomUi(false, attempt == 2)) << attempt;
      EXPECT_EQ(calls, 0);
      // A due attempt leaves its callback held. Releasing it here lets each round end with exactly
      // one call, due or not.
      KesGmIDFAController::ExecuteCallback();
    }
    EXPECT_EQ(calls, 1) << attempt;
  }
  EXPECT_EQ(dueAttempts, (std::vector<bool>{false, true, false, false, true, false, false, true}));
  // Attempts that were not due are counted as well, which is what moves the count on to the next
  // due one.
  EXPECT_EQ(KesGmIDFAController::IDFAAuthorizationTotalTryCount(), 8);
  EXPECT_TRUE(KesGmIDFAController::IDFAAuthorizationInGameInitialShown());
}

TEST_F(KesGmIDFAControllerTest, NoAttemptOnceAnsweredOrWhenDisabled) {
  struct Case {
    Status status;
    const char* settings;
  };
  for (const Case c :
       {Case{Status::Denied, "{}"}, Case{Status::Authorized, "{}"}, Case{Status::Restricted, "{}"},
        Case{Status::NotDetermined, R"({"idfaAuthorizationEnabled": false})"}}) {
    // Each round starts from a reset controller, then installs the platform and settings again.
    // prompts and customUi are not cleared, so their checks also cover the rounds before.
    KesGm::ResetStaticState();
    InstallPlatform(c.status);
    ReceiveSettings(c.settings);
    int calls = 0;
    KesGmIDFAController::TryToInitiateAuthorization(true, true, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(prompts, 0);
    EXPECT_TRUE(customUi.empty());
    EXPECT_EQ(KesGmIDFAController::IDFAAuthorizationTotalTryCount(), 0);
  }
}

}  // namespace
}  // namespace framework
