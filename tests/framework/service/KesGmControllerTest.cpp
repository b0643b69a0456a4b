#include "framework/service/KesGmControllerBase.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/JsonFieldWriter.h"
#include "framework/service/KesGmLiveTune.h"
#include "framework/service/KesRemoteSettingsProvider.h"
#include "tests/framework/service/ClientTest.h"

namespace {

using framework::KesGm;
using framework::KesGmControllerBase;
using Status = framework::KesGm::InitializationStatus;

// The host in a scene, configured through the settings file in the data folder.
class KesGmControllerTest : public sc::test::ClientTest {
 protected:
  // The environment variables are removed so that values from the calling shell cannot affect the
  // run. The tracker address is cleared after the base SetUp, and the settings file is written
  // before any host exists to read it.
  void SetUp() override {
    for (const char* name : {"SHAPECLASH_GM_SETTINGS", "SHAPECLASH_GM_URL", "SHAPECLASH_GM_GAME_ID",
                             "SHAPECLASH_GM_SECRET_KEY"})
      unsetenv(name);
    ClientTest::SetUp();
    KesGm::SetKesGmTrackerUrl("");  // the host takes it from the settings file
    WriteSettings(GameId);
    _initialized = KesGmControllerBase::Initialized.Add([this] { ++initializedEvents; });
    _update = KesGmControllerBase::UpdateRequired.Add([this] { ++updateRequired; });
    _pause = KesGmControllerBase::PauseStateChanged.Add([this](bool p) { pauses.push_back(p); });
    _focus = KesGmControllerBase::FocusStateChanged.Add([this](bool f) { focuses.push_back(f); });
    _quit = KesGmControllerBase::ApplicationQuit.Add([this] { ++quits; });
  }

  // The temporary stream closes at the end of the statement, so the file is complete when the host
  // opens it. A second call replaces the file, which is how a test changes the game id.
  void WriteSettings(int32_t gameId) {
    std::ofstream(dir().file("gm-service.json"))
        << R"({"url":")" << tracker().BaseUrl() << R"(","gameId":)" << gameId << R"(,"secretKey":")"
        << SecretKey << R"("})";
  }
  // Both arguments are JSON texts sent as string members, so they are encoded twice: dump escapes
  // their quotes and the client has to parse them again.
  void AnswerWith(const std::string& gameSettings, const std::string& settings = "{}") {
    engine::Json body = {{"ServerReturnCode", 0},
                         {"playerId", 77},
                         {"gameSettings", gameSettings},
                         {"settings", settings}};
    tracker().SetAnswer("/initialize", {200, body.dump(), false});
  }
  // The object is active, so the host's creation code has run by the time this returns. The game
  // object owns the component, and the reference is dead once that object is destroyed.
  framework::KesGmController& MakeHost() {
    engine::GameObject& object = engine::GameObject::Create("KesGm");
    return object.AddComponent<framework::KesGmController>();
  }

  int initializedEvents = 0;
  int updateRequired = 0;
  int quits = 0;
  std::vector<bool> pauses, focuses;

 private:
  engine::Subscription _initialized, _update, _pause, _focus, _quit;
};

// Shows the two stages. Right after creation the facade's parts exist, but there is no config and
// the status is NotStarted; the request goes out once frames run.
TEST_F(KesGmControllerTest, CreationBuildsTheFacadeAndFirstActivationStartsTheHandshake) {
  AnswerWith("{}");
  framework::KesGmController& host = MakeHost();
  EXPECT_TRUE(host.firstFrame());
  ASSERT_NE(KesGm::Reporting(), nullptr);
  ASSERT_NE(KesGm::LiveTune(), nullptr);
  ASSERT_NE(KesGm::PlayerProgress(), nullptr);
  // The "<null>" default separates an unset id from the empty one expected here.
  EXPECT_EQ(KesGm::GameSettings().AppStoreId().value_or("<null>"), "");  // desktop
  EXPECT_EQ(KesGm::Config(), nullptr);
  EXPECT_EQ(KesGm::Status(), Status::NotStarted);

  ASSERT_TRUE(StepUntil([] { return KesGmControllerBase::IsInitialized(); }, 5));
  EXPECT_TRUE(KesGm::IsInitialized());
  EXPECT_EQ(KesGm::PlayerId(), 77);
  EXPECT_EQ(KesGm::KesGmTrackerUrl(), tracker().BaseUrl());
  EXPECT_EQ(initializedEvents, 1);
  // The empty game settings leave the minimum version at 0, below the client's 1.
  EXPECT_EQ(updateRequired, 0);
  const auto request = tracker().Requests().at(0);
  EXPECT_EQ(request.Field("gameId"), "1001");
  EXPECT_EQ(request.Field("secretKey"), SecretKey);
  EXPECT_FALSE(host.firstFrame());
  EXPECT_EQ(host.IsUpdateRequired(), std::optional<bool>(false));
  EXPECT_EQ(engine::ComponentRegistry::NameOf(typeid(framework::KesGmController)),
            "KesGmController");
}

// The host does not wait for a connection: it becomes ready within a second while the service
// stays in WaitingToConnectInternet and sends no request.
TEST_F(KesGmControllerTest, OfflineStartStillInitializesTheHost) {
  SetOnline(false);
  engine::LogCapture capture;
  MakeHost();
  ASSERT_TRUE(StepUntil([] { return KesGmControllerBase::IsInitialized(); }, 1));
  EXPECT_EQ(KesGm::Status(), Status::WaitingToConnectInternet);
  EXPECT_FALSE(KesGm::IsInitialized());
  // The post-start check has no answer offline: it says so and raises nothing.
  EXPECT_TRUE(capture.Contains("[KesGmController] : Kestrel GM is not initialized yet!"));
  EXPECT_EQ(updateRequired, 0);
  EXPECT_EQ(tracker().Count("/initialize"), 0);

  // The connection returns: the handshake completes later, the host stays initialized.
  AnswerWith(R"({"minClientVersion":5})");
  // The answer demands version 5 from a client at version 1, so a second check after the handshake
  // would raise updateRequired to 1.
  SetOnline(true);
  ASSERT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
  EXPECT_EQ(initializedEvents, 1);
  EXPECT_EQ(updateRequired, 0);  // the check ran once, at start-up
}

// A game id of 0 is refused with a log line and the status Failed, yet the host still becomes
// ready, so a bad configuration does not keep the game from starting.
TEST_F(KesGmControllerTest, GameIdZeroStillStartsTheGame) {
  WriteSettings(0);
  engine::LogCapture capture;
  MakeHost();
  ASSERT_TRUE(StepUntil([] { return KesGmControllerBase::IsInitialized(); }, 1));
  EXPECT_TRUE(capture.Contains("Please change default gameId to a valid value!"));
  EXPECT_EQ(KesGm::Status(), Status::Failed);
}

// The comparison is strict. With the client at version 1, a minimum of 2 raises the event, while
// an equal 1 or a lower 0.5 does not.
TEST_F(KesGmControllerTest, UpdateRequiredWhenTheMinimumVersionIsAboveTheClient) {
  struct Case {
    const char* gameSettings;
    int raised;
  };
  for (const Case& c : {Case{R"({"minClientVersion":2})", 1}, Case{R"({"minClientVersion":1})", 0},
                        Case{R"({"minClientVersion":0.5})", 0}}) {
    SCOPED_TRACE(c.gameSettings);
    // Each round needs a fresh host and service. In the first round there is no old host to find,
    // hence the null check.
    KesGm::ResetStaticState();
    if (auto* old = engine::Object::FindObjectOfType<framework::KesGmController>())
      engine::Object::DestroyImmediate(&old->gameObject());
    // The subscription lives as long as the fixture, so the count would otherwise carry over from
    // the previous case.
    updateRequired = 0;
    AnswerWith(c.gameSettings);
    engine::LogCapture capture;
    MakeHost();
    ASSERT_TRUE(StepUntil([] { return KesGmControllerBase::IsInitialized(); }, 5));
    EXPECT_EQ(updateRequired, c.raised);
    EXPECT_EQ(capture.Contains("Min Client Version requirement does NOT satisfied!"),
              c.raised == 1);
    EXPECT_TRUE(capture.Contains("[DEBUG] [KesGmController] : ClientVersion: 1"));
  }
}

// The switch travels in the "settings" member, not in "gameSettings". Off iOS the authorization
// request does no more than log this line, which makes the line the sign that the flow was
// entered.
TEST_F(KesGmControllerTest, TrackingFlowStartsOnlyWhenTheRemoteSwitchAsks) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on);
    KesGm::ResetStaticState();
    if (auto* old = engine::Object::FindObjectOfType<framework::KesGmController>())
      engine::Object::DestroyImmediate(&old->gameObject());
    AnswerWith("{}", on ? R"({"idfaAuthenticationOnInitialize":true})"
                        : R"({"idfaAuthenticationOnInitialize":false})");
    engine::LogCapture capture;
    MakeHost();
    ASSERT_TRUE(StepUntil([] { return KesGmControllerBase::IsInitialized(); }, 5));
    EXPECT_EQ(capture.Contains("Request Authorization is ONLY avaliable in iOS"), on);
  }
}

// Pause and focus changes that arrive while firstFrame is set are logged and dropped, not queued:
// the lists stay empty, and the last active date is not written either.
TEST_F(KesGmControllerTest, PauseAndFocusInTheFirstFrameAreNotForwarded) {
  AnswerWith("{}");
  framework::KesGmController& host = MakeHost();
  Frames(1);  // Start ran; one physics step (0.02 s) has not passed yet
  ASSERT_NE(KesGm::Config(), nullptr);
  ASSERT_TRUE(host.firstFrame());
  {
    engine::LogCapture capture;
    engine().SetApplicationPaused(true);
    engine().SetApplicationFocus(false);
    EXPECT_TRUE(capture.Contains("On first frame. Will not fire Pause event."));
    EXPECT_TRUE(capture.Contains("On first frame. Will not fire Focus event."));
  }
  EXPECT_TRUE(pauses.empty());
  EXPECT_TRUE(focuses.empty());
  EXPECT_FALSE(engine::PlayerPrefs::HasKey("gmLastActiveAt"));

  // The flag clears once a physics step of 0.02 s has passed, well inside the 0.1 s allowed.
  ASSERT_TRUE(StepUntil([&] { return !host.firstFrame(); }, 0.1));
  engine().SetApplicationPaused(true);
  engine().SetApplicationPaused(false);
  engine().SetApplicationFocus(true);
  // Both directions of a pause are forwarded, in order. The two dropped events from the first
  // frame do not turn up late.
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  EXPECT_EQ(focuses, std::vector<bool>{true});
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("gmLastActiveAt"));

  // Removes the date written by the pause and focus changes, so its return below can be credited
  // to quitting.
  engine::PlayerPrefs::DeleteKey("gmLastActiveAt");
  engine().Quit();
  EXPECT_EQ(quits, 1);
  EXPECT_TRUE(engine::PlayerPrefs::HasKey("gmLastActiveAt"));
  // Lets the handshake finish, so no connection is left half-sent.
  EXPECT_TRUE(StepUntil([] { return KesGm::IsInitialized(); }, 5));
}

TEST_F(KesGmControllerTest, DestroyingTheHostDropsTheQualitySubscription) {
  framework::KesGmController& host = MakeHost();
  ASSERT_NE(KesGm::LiveTune(), nullptr);
  EXPECT_EQ(KesGm::LiveTune()->QualitySettingsApplied.count(), 1u);
  engine::Object::DestroyImmediate(&host.gameObject());
  EXPECT_EQ(KesGm::LiveTune()->QualitySettingsApplied.count(), 0u);

  // The tuner still applies the service's quality once the client is up; nothing reaches the
  // destroyed host, which would have turned it into a resolution.
  std::vector<int> applied;
  engine::Subscription quality =
      KesGm::LiveTune()->QualitySettingsApplied.Add([&](int q) { applied.push_back(q); });
  int resolutions = 0;
  engine::Subscription resolution =
      KesGmControllerBase::ResolutionChanged.Add([&](int, int) { ++resolutions; });
  engine::Json body = {{"ServerReturnCode", 0},
                       {"playerId", 77},
                       {"gameSettings", R"({"liveTuneEnabled":true})"},
                       {"qualitySetting", 5}};
  tracker().SetAnswer("/initialize", {200, body.dump(), false});
  KesGm::SetKesGmTrackerUrl(tracker().BaseUrl());  // the host that reads it never started
  KesGm::Initialize(std::make_unique<framework::KesGmConfig>(GameId, SecretKey));
  ASSERT_TRUE(StepUntil([&] { return !applied.empty(); }, 5));
  EXPECT_EQ(applied, std::vector<int>{5});
  EXPECT_EQ(resolutions, 0);
}

// Works on the static flag alone, with no host in the scene. The event and the waiters answer to
// the change from false to true: setting false at the start or true a second time does nothing
// more.
TEST_F(KesGmControllerTest, HostInitializationFlagAndItsWaiters) {
  int runs = 0;
  KesGmControllerBase::DoAfterInitialized([&] { ++runs; });
  KesGmControllerBase::SetIsInitialized(false);
  EXPECT_EQ(initializedEvents, 0);
  KesGmControllerBase::SetIsInitialized(true);
  KesGmControllerBase::SetIsInitialized(true);
  EXPECT_EQ(initializedEvents, 1);
  EXPECT_EQ(runs, 1);
  // The flag is already set, so this callback runs at once instead of being queued.
  KesGmControllerBase::DoAfterInitialized([&] { ++runs; });
  EXPECT_EQ(runs, 2);

  // A waiter from before a reset does not run for the next host.
  KesGm::ResetStaticState();
  // Adds 10 so that a waiter surviving the reset would show up as 12 instead of 2.
  KesGmControllerBase::DoAfterInitialized([&] { runs += 10; });
  KesGm::ResetStaticState();
  KesGmControllerBase::SetIsInitialized(true);
  EXPECT_EQ(runs, 2);
}

TEST_F(KesGmControllerTest, BuildNumberSwitchesArePersisted) {
  EXPECT_FALSE(KesGmControllerBase::IsCustomBuildNumberUsageForced());
  EXPECT_FLOAT_EQ(KesGmControllerBase::CustomBuildNumber(), 0.0f);
  KesGmControllerBase::SetIsCustomBuildNumberUsageForced(true);
  KesGmControllerBase::SetCustomBuildNumber(2.5f);
  EXPECT_EQ(engine::PlayerPrefs::GetInt("IsCustomBuildNumberUsageForced"), 1);
  EXPECT_FLOAT_EQ(engine::PlayerPrefs::GetFloat("CustomBuildNumber"), 2.5f);
  EXPECT_TRUE(KesGmControllerBase::IsCustomBuildNumberUsageForced());
  EXPECT_FLOAT_EQ(KesGmControllerBase::CustomBuildNumber(), 2.5f);
  // Just as with the config's flags, a stored number other than 1 does not count as true, so 2
  // reads as off.
  engine::PlayerPrefs::SetInt("IsCustomBuildNumberUsageForced", 2);
  EXPECT_FALSE(KesGmControllerBase::IsCustomBuildNumberUsageForced());
}

// An empty result means that the minimum version is not known yet, which callers must keep apart
// from false, meaning that no update is needed.
TEST_F(KesGmControllerTest, UpdateCheckBeforeTheHandshakeHasNoAnswer) {
  SetOnline(false);
  framework::KesGmController& host = MakeHost();
  engine::LogCapture capture;
  EXPECT_EQ(host.IsUpdateRequired(), std::nullopt);
  EXPECT_TRUE(capture.Contains("Kestrel GM is not initialized yet!"));
}

TEST_F(KesGmControllerTest, SceneSetsTheGameIdButNeverTheSecretKey) {
  AnswerWith("{}");
  engine::GameObject& object = engine::GameObject::Create("KesGm");
  // Adding a component to an active object would start the host at once. Keeping the object
  // inactive leaves time to fill in the fields before activation uses them.
  object.SetActive(false);
  auto& host = object.AddComponent<framework::KesGmController>();
  // Resolves no object references, since these fields hold plain values.
  auto noRefs = [](const std::string&, engine::RefField&, std::string&) { return false; };

  // The reader keeps a reference to its fields: they live in named objects.
  const engine::Json keyFields = {{"_secretKey", "from-scene"}};
  engine::JsonFieldReader withKey(keyFields, noRefs);
  host.Fields(withKey);
  // Finish returns an error text when the input has a member that Fields did not ask for, so a key
  // placed in a scene is reported, not silently taken.
  EXPECT_NE(withKey.Finish(), "");  // not an authored field

  const engine::Json fields = {{"_gameId", 2002},
                               {"_gameSettings", {{"PersistentProgressEnabled", true}}}};
  engine::JsonFieldReader reader(fields, noRefs);
  host.Fields(reader);
  ASSERT_EQ(reader.Finish(), "");
  // Writing goes through the same Fields method, so the names collected here show what a saved
  // scene would contain.
  engine::JsonFieldWriter writer([](const engine::Object&) { return std::string(); });
  host.Fields(writer);
  std::vector<std::string> names;
  for (const auto& [name, value] : writer.result().items())
    names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"_gameId", "_gameSettings"}));

  // Activation picks up the authored values: the scene's 2002 wins over the 1001 in the settings
  // file.
  object.SetActive(true);
  EXPECT_TRUE(KesGm::GameSettings().PersistentProgressEnabled);
  ASSERT_TRUE(StepUntil([this] { return tracker().Count("/initialize") == 1; }, 1));
  const auto request = tracker().Requests().at(0);
  EXPECT_EQ(request.Field("gameId"), "2002");
  EXPECT_EQ(request.Field("secretKey"), SecretKey);  // from the settings file
}

}  // namespace
