/*
 * Checks the client configuration against a preferences store in a temporary folder, comparing
 * what each getter returns with what lies under its "gm" key. The fixture opens the store and
 * clears the class's static state before a test builds a config, because construction already
 * reads and writes preferences. Building a second config over the same store plays the part of a
 * later launch. The wall clock is moved by hand, so day counts and "now" can be compared exactly.
 * The advertising id comes from a replaceable static source that is asked during construction, so
 * a test that wants its own source must install it before calling Make.
 */
#include "framework/service/KesGmConfig.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/Application.h"
#include "engine/log/LogCapture.h"
#include "engine/prefs/PlayerPrefs.h"
#include "framework/runtime/DeviceUtility.h"
#include "framework/service/KesGm.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace framework {
namespace {

using engine::DateTime;
using engine::PlayerPrefs;

// Seconds in a day, the unit that Pass takes.
constexpr int64_t kDay = 86400;
constexpr const char* kSecret = "s3cret-key-value";
// The zero id in GUID form. The config handles it like an empty id: it stores an empty string and
// announces nothing.
constexpr const char* kZeroId = "00000000-0000-0000-0000-000000000000";

class KesGmConfigTest : public sc::test::EngineTest {
 protected:
  // The store has to be open before Make runs, since the constructor looks up the launch marker,
  // the launch date and the device id there.
  void SetUp() override {
    PlayerPrefs::Open(_dir.file("prefs.sqlite"));
    KesGmConfig::ResetStaticState();
    KesLog::IsDebugModeOn = true;
    _received = KesGmConfig::AdvertisingIdReceived.Add([this] { ++idEvents; });
  }
  // Debug mode, the simulated platform and the id source are static and would carry over into the
  // next test. The deferred source also captures this fixture, so the reset must drop it before
  // the fixture is destroyed.
  void TearDown() override {
    KesLog::IsDebugModeOn = false;
    KesGm::SimulatePlatform = 0;
    KesGmConfig::ResetStaticState();
    PlayerPrefs::Close();
  }

  // Each call acts as one launch of game 7 over the current store. The caller owns the config,
  // which lets a test destroy it while a reply is still pending.
  std::unique_ptr<KesGmConfig> Make() { return std::make_unique<KesGmConfig>(7, kSecret); }

  // The platform answers later: the reply is kept for the test to call.
  void DeferAdvertisingId() {
    // Nothing is stored here yet: pendingReply stays empty until a config is built and asks the
    // source.
    KesGmConfig::SetAdvertisingIdSource(
        [this](KesGmConfig::AdvertisingIdReply reply) { pendingReply = std::move(reply); });
  }

  // Moves the wall clock on by `seconds` (one frame).
  void Pass(int64_t seconds) {
    clock().Advance(double(seconds));
    Frames(1);
  }

  // Counts the announcements of a usable advertising id, not the replies.
  int idEvents = 0;
  KesGmConfig::AdvertisingIdReply pendingReply;

 private:
  sc::test::TempDir _dir;
  engine::Subscription _received;
};

TEST_F(KesGmConfigTest, KeepsGameIdAndSecretKeyAndFixedValues) {
  auto config = Make();
  EXPECT_EQ(config->GameId(), 7);
  EXPECT_EQ(config->SecretKey(), kSecret);
  EXPECT_EQ(config->Environment(), 3);
  EXPECT_EQ(config->AbTestId(), 0);
  EXPECT_EQ(config->AbTestGroup(), 0);
  config->SetAbTestId(12);
  config->SetAbTestGroup(2);
  EXPECT_EQ(config->AbTestId(), 12);
  EXPECT_EQ(config->AbTestGroup(), 2);
}

// A missing marker is what makes a launch the first one, and construction then writes 0 under it.
// Ten hours are passed first to show that the time of day is left out of the stored date.
TEST_F(KesGmConfigTest, FirstLaunchWritesTheMarkerAndTodaysDate) {
  // The manual clock starts at 2026-01-01 00:00 UTC.
  Pass(10 * 3600);
  auto config = Make();
  EXPECT_TRUE(config->IsFirstSession());
  ASSERT_TRUE(PlayerPrefs::HasKey("gmIsFirstTime"));
  // The default of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(PlayerPrefs::GetInt("gmIsFirstTime", -1), 0);
  EXPECT_EQ(PlayerPrefs::GetString("gmInitialLaunchTime"), "01 January 2026");
  EXPECT_EQ(config->UserAge(), 0);
}

TEST_F(KesGmConfigTest, LaterLaunchCountsTheUtcMidnightsPassed) {
  Make();
  // Leads to 4 January, 05:00. Three midnights have passed since the stored 1 January, so the age
  // is 3, and the five extra hours add nothing.
  Pass(3 * kDay + 5 * 3600);
  auto config = Make();
  EXPECT_FALSE(config->IsFirstSession());
  EXPECT_EQ(PlayerPrefs::GetString("gmInitialLaunchTime"), "01 January 2026");
  EXPECT_EQ(config->UserAge(), 3);
}

// The age is worked out at each call, so one config follows the clock. It counts from midnight of
// the launch date: a player who starts at 23:00 is one day old an hour later.
TEST_F(KesGmConfigTest, UserAgeGrowsAtEachUtcMidnight) {
  Pass(23 * 3600);
  auto config = Make();
  Pass(3600 - 1);  // 23:59:59 of the first day
  EXPECT_EQ(config->UserAge(), 0);
  Pass(2);
  EXPECT_EQ(config->UserAge(), 1);
  // From 00:00:01 on 2 January this reaches 23:59:59 of the same day, so the age is still 1. The
  // next second is midnight itself, which already counts.
  Pass(kDay - 2);
  EXPECT_EQ(config->UserAge(), 1);
  Pass(1);
  EXPECT_EQ(config->UserAge(), 2);
}

// With a readable date the age would be 40 by now, so the 0 shows that a bad or missing date is
// replaced by the current time.
TEST_F(KesGmConfigTest, UnreadableInitialDateCountsAsNow) {
  Make();
  Pass(40 * kDay);
  PlayerPrefs::SetString("gmInitialLaunchTime", "yesterday");
  EXPECT_EQ(Make()->UserAge(), 0);
  PlayerPrefs::DeleteKey("gmInitialLaunchTime");
  EXPECT_EQ(Make()->UserAge(), 0);
}

TEST_F(KesGmConfigTest, DatesAreWrittenAsEnGbLongDates) {
  struct Case {
    DateTime date;
    const char* text;
  };
  // The day has two digits and the year four, hence "0001". The time is dropped without rounding:
  // 23:59:59 on the 5th stays the 5th.
  const std::vector<Case> cases = {
      {DateTime(2026, 12, 5, 23, 59, 59, engine::DateTimeKind::Utc), "05 December 2026"},
      {DateTime(2031, 7, 14, 0, 0, 0, engine::DateTimeKind::Utc), "14 July 2031"},
      {DateTime(2028, 2, 29), "29 February 2028"},
      {DateTime(1, 1, 1), "01 January 0001"},
  };
  auto config = Make();
  for (const Case& c : cases) {
    config->SetLastActiveAt(c.date);
    EXPECT_EQ(PlayerPrefs::GetString("gmLastActiveAt"), c.text);
  }
}

// Reading is more lenient than writing: case, outer spaces, short month names and some other
// layouts are accepted, but the whole text must form a real date.
TEST_F(KesGmConfigTest, DatesReadBackAsMidnightOfTheirDay) {
  struct Case {
    const char* text;
    std::optional<DateTime> date;  // none: unreadable, reads as now
  };
  const DateTime dec5(2026, 12, 5);
  // "12/05/2026" is read month first, as 5 December, although the written form puts the day first.
  // Impossible days are refused, not rolled over: 31 February does not become 3 March. "105
  // December" is not cut down to "05" either.
  const std::vector<Case> cases = {
      {"05 December 2026", dec5},
      {"5 December 2026", dec5},
      {"  5 december 2026 ", dec5},
      {"05 Dec 2026", dec5},
      {"December 5, 2026", dec5},
      {"2026-12-05", dec5},
      {"12/05/2026", dec5},
      {"29 February 2028", DateTime(2028, 2, 29)},
      {"", std::nullopt},
      {"garbage", std::nullopt},
      {"31 February 2026", std::nullopt},
      {"29 February 2027", std::nullopt},
      {"05 Decembre 2026", std::nullopt},
      {"05 December 26", std::nullopt},
      {"05 December 2026 extra", std::nullopt},
      {"105 December 2026", std::nullopt},
      {"00 December 2026", std::nullopt},
  };
  auto config = Make();
  // Moves now to 6 January, 00:20:34, which is neither a midnight nor a date in the table, so the
  // fallback cannot be mistaken for a parsed value.
  Pass(5 * kDay + 1234);
  for (const Case& c : cases) {
    PlayerPrefs::SetString("gmLastActiveAt", c.text);
    EXPECT_EQ(config->LastActiveAt(), c.date.value_or(DateTime::UtcNow())) << c.text;
  }
  PlayerPrefs::DeleteKey("gmLastActiveAt");
  EXPECT_EQ(config->LastActiveAt(), DateTime::UtcNow());
  EXPECT_EQ(config->LastActiveAt().Kind(), engine::DateTimeKind::Utc);
}

TEST_F(KesGmConfigTest, StoredDeviceIdIsReused) {
  PlayerPrefs::SetString("gmDeviceId", "stored-device");
  auto config = Make();
  EXPECT_EQ(config->DeviceId(), "stored-device");
  EXPECT_EQ(PlayerPrefs::GetString("gmDeviceId"), "stored-device");
}

TEST_F(KesGmConfigTest, MissingOrEmptyDeviceIdIsTakenFromThePlatformAndSaved) {
  const std::string platformId = DeviceUtility::GetDeviceUniqueId();
  // With an empty platform id the comparisons below would prove nothing.
  ASSERT_FALSE(platformId.empty());
  for (bool storeEmpty : {false, true}) {
    // The previous round saved the platform id, which would be reused if the key stayed.
    PlayerPrefs::DeleteKey("gmDeviceId");
    if (storeEmpty)
      PlayerPrefs::SetString("gmDeviceId", "");
    auto config = Make();
    EXPECT_EQ(config->DeviceId(), platformId);
    EXPECT_EQ(config->SavedDeviceId(), platformId);
  }
}

TEST_F(KesGmConfigTest, DeviceFactsComeFromThePlatform) {
  auto config = Make();
  EXPECT_EQ(config->Language(), engine::Application::systemLanguage());
  EXPECT_EQ(config->DeviceModel(), DeviceUtility::GetDeviceModel());
  EXPECT_EQ(config->DeviceOs(), DeviceUtility::GetDeviceOs());
}

// Each row pairs a key with its getter and setter as member pointers, so a property wired to the
// wrong key fails with that key's name. The device id is reached through SavedDeviceId, the stored
// value.
TEST_F(KesGmConfigTest, StringPropertiesGoStraightThroughThePreferences) {
  using Get = std::string (KesGmConfig::*)() const;
  using Set = void (KesGmConfig::*)(const std::string&);
  struct Case {
    const char* key;
    Get get;
    Set set;
  };
  const std::vector<Case> cases = {
      {"gmAdvertisingId", &KesGmConfig::AdvertisingId, &KesGmConfig::SetAdvertisingId},
      {"gmConversionData", &KesGmConfig::ConversionData, &KesGmConfig::SetConversionData},
      {"gmRefSource", &KesGmConfig::RefSource, &KesGmConfig::SetRefSource},
      {"gmRefCampaign", &KesGmConfig::RefCampaign, &KesGmConfig::SetRefCampaign},
      {"gmRefAdGroup", &KesGmConfig::RefAdGroup, &KesGmConfig::SetRefAdGroup},
      {"gmRefCreative", &KesGmConfig::RefCreative, &KesGmConfig::SetRefCreative},
      {"gmPushToken", &KesGmConfig::PushToken, &KesGmConfig::SetPushToken},
      {"gmDeviceId", &KesGmConfig::SavedDeviceId, &KesGmConfig::SetSavedDeviceId},
  };
  auto config = Make();
  for (const Case& c : cases) {
    // Construction has already filled some of these keys, such as gmDeviceId, so each is removed
    // to test the missing case.
    PlayerPrefs::DeleteKey(c.key);
    EXPECT_EQ(((*config).*c.get)(), "") << c.key;
    ((*config).*c.set)(std::string("set ") + c.key);
    EXPECT_EQ(PlayerPrefs::GetString(c.key), std::string("set ") + c.key);
    // Writes behind the config's back; a getter that cached its value would still return the text
    // set above.
    PlayerPrefs::SetString(c.key, "from the store");
    EXPECT_EQ(((*config).*c.get)(), "from the store") << c.key;
  }
}

// Reading is strict: 1 means true, while 0, 2, -1, a missing key and even the string "1" mean
// false.
TEST_F(KesGmConfigTest, FlagsAreTheIntOneAndZero) {
  using Get = bool (KesGmConfig::*)() const;
  using Set = void (KesGmConfig::*)(bool);
  struct Case {
    const char* key;
    Get get;
    Set set;
  };
  const std::vector<Case> cases = {
      {"gmIsAttributionUpdated", &KesGmConfig::IsAttributionUpdated,
       &KesGmConfig::SetIsAttributionUpdated},
      {"gmIsPushTokenSent", &KesGmConfig::IsPushTokenSent, &KesGmConfig::SetIsPushTokenSent},
      {"gmAdvertisingIdUpdated", &KesGmConfig::IsAdvertisingIdUpdated,
       &KesGmConfig::SetIsAdvertisingIdUpdated},
  };
  auto config = Make();
  for (const Case& c : cases) {
    EXPECT_FALSE(((*config).*c.get)()) << c.key;
    ((*config).*c.set)(true);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 1) << c.key;
    EXPECT_TRUE(((*config).*c.get)()) << c.key;
    ((*config).*c.set)(false);
    EXPECT_EQ(PlayerPrefs::GetInt(c.key, -1), 0) << c.key;
    for (int stored : {0, 2, -1}) {
      PlayerPrefs::SetInt(c.key, stored);
      EXPECT_FALSE(((*config).*c.get)()) << c.key << " " << stored;
    }
    PlayerPrefs::SetString(c.key, "1");
    EXPECT_FALSE(((*config).*c.get)()) << c.key;
  }
}

TEST_F(KesGmConfigTest, NonEmptyRefSourceFallsBackToOrganic) {
  auto config = Make();
  EXPECT_EQ(config->GetNonEmptyRefSource(), "Organic");
  config->SetRefSource("");
  EXPECT_EQ(config->GetNonEmptyRefSource(), "Organic");
  config->SetRefSource("googleadwords_int");
  EXPECT_EQ(config->GetNonEmptyRefSource(), "googleadwords_int");
}

// The two assertions state the precondition: simulation is checked here for a desktop run, not for
// a phone. The value is read at each call, so one config follows every change.
TEST_F(KesGmConfigTest, DesktopPlatformIdFollowsSimulatePlatform) {
  ASSERT_NE(engine::Application::platform(), engine::RuntimePlatform::IPhonePlayer);
  ASSERT_NE(engine::Application::platform(), engine::RuntimePlatform::Android);
  auto config = Make();
  EXPECT_EQ(config->PlatformId(), 0);
  for (int simulated : {1, 2, 0}) {
    KesGm::SimulatePlatform = simulated;
    EXPECT_EQ(config->PlatformId(), simulated);
  }
}

// Takes the leading digits and at most one fraction, so "2.15.3" gives 2.15 and the third part is
// lost. The result is a decimal, not a pair of numbers: 2.15 ranks below 2.5. A text that does not
// start with a digit gives no value, which ClientVersion turns into 0.
TEST_F(KesGmConfigTest, ClientVersionIsTheLeadingMajorMinorDecimal) {
  struct Case {
    const char* text;
    std::optional<float> value;
  };
  const std::vector<Case> cases = {
      {"1.0.0", 1.0f},    {"2.15.3", 2.15f},    {"1.5", 1.5f},          {"3", 3.0f},
      {"10.02", 10.02f},  {"4.", 4.0f},         {"1.2-beta", 1.2f},     {"v1.0", std::nullopt},
      {"", std::nullopt}, {".5", std::nullopt}, {"-1.0", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KesGmConfig::ParseClientVersion(c.text), c.value) << c.text;
  EXPECT_EQ(Make()->ClientVersion(),
            KesGmConfig::ParseClientVersion(engine::Application::version()).value_or(0));
}

// The desktop source replies inside the constructor, so the capture has to start before Make.
// IsAdvertisingIdReceived means that an answer came, not that it held an id.
TEST_F(KesGmConfigTest, DesktopAnswersAtOnceWithNoId) {
  engine::LogCapture capture;
  auto config = Make();
  EXPECT_TRUE(config->IsAdvertisingIdReceived);
  EXPECT_EQ(config->AdvertisingId(), "");
  EXPECT_EQ(idEvents, 0);
  EXPECT_TRUE(capture.Contains("Advertising Id Received. Id: , TrackingEnabled: False"));
}

TEST_F(KesGmConfigTest, AUsableAdvertisingIdIsStoredAndAnnounced) {
  DeferAdvertisingId();
  auto config = Make();
  EXPECT_FALSE(config->IsAdvertisingIdReceived);
  ASSERT_TRUE(pendingReply);

  // Started after construction, so the exact comparison below covers just the lines the reply
  // causes.
  engine::LogCapture capture;
  pendingReply("6D92078A-8246-4BA4-AE5B-76104861E7DC", true, "");
  EXPECT_TRUE(config->IsAdvertisingIdReceived);
  EXPECT_EQ(config->AdvertisingId(), "6D92078A-8246-4BA4-AE5B-76104861E7DC");
  EXPECT_EQ(idEvents, 1);
  EXPECT_EQ(capture.Texts(), std::vector<std::string>{
                                 "[DEBUG] [KesGmConfig] : Advertising Id Received. Id: "
                                 "6D92078A-8246-4BA4-AE5B-76104861E7DC, TrackingEnabled: True"});
}

// The earlier id is set after construction and before the reply, so it is the reply that wipes it.
// The key stays in the store with an empty value, and the log still shows the id as it was given.
TEST_F(KesGmConfigTest, AnAllZeroOrEmptyIdClearsTheStoredOneSilently) {
  for (const char* id : {kZeroId, ""}) {
    DeferAdvertisingId();
    auto config = Make();
    config->SetAdvertisingId("earlier-id");
    engine::LogCapture capture;
    pendingReply(id, false, "not allowed");
    EXPECT_TRUE(config->IsAdvertisingIdReceived) << id;
    EXPECT_EQ(config->AdvertisingId(), "") << id;
    EXPECT_TRUE(PlayerPrefs::HasKey("gmAdvertisingId"));
    EXPECT_EQ(idEvents, 0) << id;
    EXPECT_TRUE(capture.Contains(std::string("Id: ") + id + ", TrackingEnabled: False")) << id;
  }
}

TEST_F(KesGmConfigTest, WithoutAnAnswerNothingIsReceived) {
  KesGmConfig::SetAdvertisingIdSource([](KesGmConfig::AdvertisingIdReply) {});
  auto config = Make();
  // There is no timeout within this minute: without a reply the config goes on waiting.
  Pass(60);
  EXPECT_FALSE(config->IsAdvertisingIdReceived);
  EXPECT_EQ(idEvents, 0);
}

TEST_F(KesGmConfigTest, ALateAnswerAfterTheConfigIsGoneIsIgnored) {
  DeferAdvertisingId();
  // The reply outlives its config here. Calling it must not touch the destroyed object, the store
  // or the log.
  Make().reset();
  engine::LogCapture capture;
  pendingReply("6D92078A-8246-4BA4-AE5B-76104861E7DC", true, "");
  EXPECT_FALSE(PlayerPrefs::HasKey("gmAdvertisingId"));
  EXPECT_EQ(idEvents, 0);
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(KesGmConfigTest, TheSecretKeyIsNeverLogged) {
  engine::LogCapture capture;
  DeferAdvertisingId();
  auto config = Make();
  // The key is passed as the reply's message too, so the test also fails if that text is copied
  // into the log.
  pendingReply("id", true, kSecret);
  config->ClientVersion();
  config->UserAge();
  // Guards against an empty capture, with which the check below would pass without testing
  // anything.
  ASSERT_FALSE(capture.lines().empty());
  EXPECT_FALSE(capture.Contains(kSecret));
}

// Had the deferred source survived the reset, pendingReply would be filled and the config would
// still be waiting.
TEST_F(KesGmConfigTest, ResetPutsTheDesktopSourceBack) {
  DeferAdvertisingId();
  KesGmConfig::ResetStaticState();
  auto config = Make();
  EXPECT_FALSE(pendingReply);
  EXPECT_TRUE(config->IsAdvertisingIdReceived);
}

}  // namespace
}  // namespace framework
