/*
 * Covers two records: GameSettings, the four switches authored in the editor, and
 * KesGmGameSettings, the larger set exchanged with the service. The second can be built from four
 * host values, read from a JSON text with FromJson, or updated from another record with CopyFrom.
 * The two ways of filling it differ on purpose in these checks: FromJson replaces the whole
 * record, while CopyFrom merges and skips values that count as not given. That is why a null
 * string and an empty one are kept apart throughout.
 */
#include "framework/service/KesGmGameSettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/JsonFieldReader.h"
#include "engine/resources/JsonFieldWriter.h"

namespace framework {
namespace {

using Text = KesGmGameSettings::Text;

// Works for both records because each lists its members through a Fields method that takes a
// reader or a writer. The record is not const, as the same method also fills it. The callback
// would name object references, of which these records have none.
template <class Record>
std::string Dump(Record& record) {
  engine::JsonFieldWriter writer([](const engine::Object&) { return std::string(); });
  record.Fields(writer);
  return writer.result().dump();
}

// Follows the order of the JSON keys, so a list of expected values can be read against kFullJson.
std::vector<Text> EventNames(const KesGmGameSettings& s) {
  return {s.AdjustFirstOpenEventToken(),
          s.AdjustFirstLevelCompletedEvent(),
          s.AdjustInterstitialAttemptEvent(),
          s.AdjustInterstitialShowEvent(),
          s.AdjustRewardedShowEvent(),
          s.AdjustPaymentInitEventToken(),
          s.AdjustGiftEventToken()};
}

// PersistentProgressEnabled comes last, apart from the six service flags, because CopyFrom treats
// it differently.
std::vector<bool> Flags(const KesGmGameSettings& s) {
  return {s.TrackProgress(),          s.PushEnabled(),        s.LiveTuneEnabled(),
          s.SubscriptionEnabled(),    s.LeaderboardEnabled(), s.LegacyMarketingEnabled(),
          s.PersistentProgressEnabled};
}

// Every value differs from its default and every string is unique, so a key that is skipped or
// read into the wrong member shows up.
const char* const kFullJson = R"({
  "adjustFirstOpenEvent": "fo", "adjustFirstLevelCompletedEvent": "flc",
  "adjustInterstitialAttemptEvent": "ia", "adjustInterstitialShowEvent": "is",
  "adjustRewardedShowEvent": "rs", "adjustPaymentInitEvent": "pi", "adjustGiftEvent": "g",
  "minClientVersion": 1.5, "appStoreId": "id123", "trackProgress": true, "pushEnabled": true,
  "liveTuneEnabled": true, "subscriptionEnabled": true, "leaderboardEnabled": true,
  "legacyMarketingEnabled": true, "PersistentProgressEnabled": true})";

// The dump is compared as text, so renaming or reordering a field fails here. The authored text
// then leaves out SubscriptionEnabled, which keeps its false.
TEST(GameSettingsTest, FieldsAreTheFourEditorSwitchesInOrder) {
  GameSettings settings;
  EXPECT_EQ(Dump(settings),
            R"({"AppStoreId":"","PersistentProgressEnabled":false,"SubscriptionEnabled":false,)"
            R"("LegacyMarketingEnabled":false})");

  const engine::Json authored = engine::Json::parse(
      R"({"AppStoreId":"1500","PersistentProgressEnabled":true,"LegacyMarketingEnabled":true})");
  engine::JsonFieldReader reader(authored, nullptr);
  settings.Fields(reader);
  ASSERT_EQ(reader.Finish(), "");
  EXPECT_EQ(settings.AppStoreId, "1500");
  EXPECT_TRUE(settings.PersistentProgressEnabled);
  EXPECT_FALSE(settings.SubscriptionEnabled);
  EXPECT_TRUE(settings.LegacyMarketingEnabled);
}

// A vector of seven default Text values is seven nulls, not seven empty strings.
TEST(KesGmGameSettingsTest, DefaultHasNullStringsZeroAndFalse) {
  KesGmGameSettings settings;
  EXPECT_EQ(EventNames(settings), std::vector<Text>(7));
  EXPECT_EQ(settings.AppStoreId(), std::nullopt);
  EXPECT_EQ(settings.MinClientVersion(), 0.0f);
  EXPECT_EQ(Flags(settings), std::vector<bool>(7, false));
}

// Unset strings are written as null, not left out. PersistentProgressEnabled is the one key with a
// capital first letter.
TEST(KesGmGameSettingsTest, FieldsCarryTheServiceKeysInOrder) {
  KesGmGameSettings settings;
  EXPECT_EQ(Dump(settings),
            R"({"adjustFirstOpenEvent":null,"adjustFirstLevelCompletedEvent":null,)"
            R"("adjustInterstitialAttemptEvent":null,"adjustInterstitialShowEvent":null,)"
            R"("adjustRewardedShowEvent":null,"adjustPaymentInitEvent":null,)"
            R"("adjustGiftEvent":null,"minClientVersion":0.0,"appStoreId":null,)"
            R"("trackProgress":false,"pushEnabled":false,"liveTuneEnabled":false,)"
            R"("subscriptionEnabled":false,"leaderboardEnabled":false,)"
            R"("legacyMarketingEnabled":false,"PersistentProgressEnabled":false})");
}

// The three flags follow each other as legacy, subscription, persistent, which is not the order of
// the fields in GameSettings. Swapped arguments would still compile, so each of the first three
// cases sets a single flag.
TEST(KesGmGameSettingsTest, HostConstructorSetsOnlyItsFourFields) {
  struct Case {
    bool legacy, subscription, persistent;
  };
  for (const Case c : {Case{true, false, false}, Case{false, true, false}, Case{false, false, true},
                       Case{true, true, true}}) {
    KesGmGameSettings settings("store", c.legacy, c.subscription, c.persistent);
    EXPECT_EQ(settings.AppStoreId(), Text("store"));
    EXPECT_EQ(settings.LegacyMarketingEnabled(), c.legacy);
    EXPECT_EQ(settings.SubscriptionEnabled(), c.subscription);
    EXPECT_EQ(settings.PersistentProgressEnabled, c.persistent);
    EXPECT_EQ(EventNames(settings), std::vector<Text>(7));
    EXPECT_FALSE(settings.TrackProgress() || settings.PushEnabled() || settings.LiveTuneEnabled() ||
                 settings.LeaderboardEnabled());
    EXPECT_EQ(settings.MinClientVersion(), 0.0f);
  }
}

TEST(KesGmGameSettingsTest, FromJsonReadsEveryKeyByName) {
  KesGmGameSettings settings;
  ASSERT_TRUE(KesGmGameSettings::FromJson(kFullJson, settings));
  EXPECT_EQ(EventNames(settings), (std::vector<Text>{"fo", "flc", "ia", "is", "rs", "pi", "g"}));
  EXPECT_EQ(settings.MinClientVersion(), 1.5f);
  EXPECT_EQ(settings.AppStoreId(), Text("id123"));
  EXPECT_EQ(Flags(settings), std::vector<bool>(7, true));
}

// Values from before the call do not survive: the old store id becomes null and the three old
// flags go off. A null member reads like a missing one, an unknown key is ignored, and the whole
// number 2 is accepted for a float.
TEST(KesGmGameSettingsTest, FromJsonStartsFromAFreshRecord) {
  KesGmGameSettings settings("old", true, true, true);
  ASSERT_TRUE(KesGmGameSettings::FromJson(
      R"({"trackProgress": true, "minClientVersion": 2, "adjustGiftEvent": null, "extra": 1})",
      settings));
  EXPECT_EQ(settings.AppStoreId(), std::nullopt);
  EXPECT_EQ(settings.AdjustGiftEventToken(), std::nullopt);
  EXPECT_EQ(settings.MinClientVersion(), 2.0f);
  EXPECT_EQ(Flags(settings), (std::vector<bool>{true, false, false, false, false, false, false}));
}

// The difference matters later: CopyFrom skips a null string but copies an empty one.
TEST(KesGmGameSettingsTest, FromJsonKeepsAnEmptyStringApartFromNull) {
  KesGmGameSettings settings;
  ASSERT_TRUE(KesGmGameSettings::FromJson(R"({"appStoreId": ""})", settings));
  EXPECT_EQ(settings.AppStoreId(), Text(""));
}

TEST(KesGmGameSettingsTest, FromJsonRefusesTextsAndTypesThatDoNotFit) {
  // The fourth text is a JSON string that merely contains an object; it is not unwrapped. Types
  // are not converted, so "true" and 1 are no flags. 1e300 is a valid JSON number but far above
  // the largest float, about 3.4e38.
  const std::vector<std::string> texts = {
      "",
      "not json",
      "[1, 2]",
      R"("{\"trackProgress\": true}")",
      "{\"trackProgress\": true",
      R"({"trackProgress": "true"})",
      R"({"liveTuneEnabled": 1})",
      R"({"appStoreId": 5})",
      R"({"adjustGiftEvent": {"token": "x"}})",
      R"({"minClientVersion": "1.2"})",
      R"({"minClientVersion": 1e300})",
      R"({"PersistentProgressEnabled": "yes"})",
  };
  for (const std::string& text : texts) {
    KesGmGameSettings settings;
    // The record is filled first, so the checks after the refusal prove that a bad text leaves the
    // old values in place, with no half-read result.
    ASSERT_TRUE(KesGmGameSettings::FromJson(kFullJson, settings));
    EXPECT_FALSE(KesGmGameSettings::FromJson(text, settings)) << text;
    EXPECT_EQ(settings.AppStoreId(), Text("id123")) << text;
    EXPECT_EQ(settings.MinClientVersion(), 1.5f) << text;
    EXPECT_EQ(Flags(settings), std::vector<bool>(7, true)) << text;
  }
}

// A null string and a version of 0 count as not given and leave the target alone. A bool has no
// such state, so an answer that omits a service flag switches it off.
TEST(KesGmGameSettingsTest, CopyFromAnEmptyAnswerChangesOnlyTheSixFlags) {
  KesGmGameSettings settings;
  ASSERT_TRUE(KesGmGameSettings::FromJson(kFullJson, settings));
  KesGmGameSettings answer;  // minClientVersion 0, strings null, flags false
  settings.CopyFrom(answer);
  EXPECT_EQ(EventNames(settings), (std::vector<Text>{"fo", "flc", "ia", "is", "rs", "pi", "g"}));
  EXPECT_EQ(settings.AppStoreId(), Text("id123"));
  EXPECT_EQ(settings.MinClientVersion(), 1.5f);
  // The six service flags go off; PersistentProgressEnabled keeps the host's value.
  EXPECT_EQ(Flags(settings), (std::vector<bool>{false, false, false, false, false, false, true}));
}

// Here the host has PersistentProgressEnabled off and the answer has it on, the reverse of the
// previous test; the host's value stays in both directions.
TEST(KesGmGameSettingsTest, CopyFromTakesEveryGivenValueButPersistentProgress) {
  KesGmGameSettings settings("host-store", false, false, false);
  KesGmGameSettings answer;
  ASSERT_TRUE(KesGmGameSettings::FromJson(kFullJson, answer));
  settings.CopyFrom(answer);
  EXPECT_EQ(EventNames(settings), (std::vector<Text>{"fo", "flc", "ia", "is", "rs", "pi", "g"}));
  EXPECT_EQ(settings.AppStoreId(), Text("id123"));
  EXPECT_EQ(settings.MinClientVersion(), 1.5f);
  EXPECT_EQ(Flags(settings), (std::vector<bool>{true, true, true, true, true, true, false}));
}

// Marks the edge of "not given": an empty string still replaces "host-store", and -1 is copied
// because the version is skipped for 0, not for everything below 1.
TEST(KesGmGameSettingsTest, CopyFromTakesAnEmptyStringAndANegativeVersion) {
  KesGmGameSettings settings("host-store", false, false, false);
  KesGmGameSettings answer;
  ASSERT_TRUE(KesGmGameSettings::FromJson(R"({"appStoreId": "", "minClientVersion": -1})", answer));
  settings.CopyFrom(answer);
  EXPECT_EQ(settings.AppStoreId(), Text(""));
  EXPECT_EQ(settings.MinClientVersion(), -1.0f);
}

}  // namespace
}  // namespace framework
