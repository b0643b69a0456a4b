/*
 * Reads the service's game settings from JSON and merges them into settings already held. FromJson
 * passes a JsonFieldReader through the record's Fields, so the field names serve as the JSON keys
 * and the field types decide which values are accepted. CopyFrom then lays one record over
 * another, keeping existing texts and the minimum version where the source has none.
 */
#include "framework/service/KesGmGameSettings.h"

#include <cmath>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

namespace framework {
namespace {

// Reads the members of a JSON object into a record's fields by name. An absent or null member
// leaves its field as it is; a member of another type stops the read (ok = false).
class JsonFieldReader {
 public:
  explicit JsonFieldReader(const nlohmann::json& json) : _json(json) {}

  void operator()(const char* name, KesGmGameSettings::Text& field) {
    Read(name, [&](const nlohmann::json& value) {
      if (!value.is_string())
        return false;
      field = value.get<std::string>();
      return true;
    });
  }
  void operator()(const char* name, bool& field) {
    Read(name, [&](const nlohmann::json& value) {
      if (!value.is_boolean())
        return false;
      field = value.get<bool>();
      return true;
    });
  }
  void operator()(const char* name, float& field) {
    Read(name, [&](const nlohmann::json& value) {
      if (!value.is_number())
        return false;
      const double number = value.get<double>();
      // Checked before the cast, because converting a double outside float's range is undefined. A
      // value of 1e39 therefore fails the read instead of reaching the field.
      if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        return false;
      field = static_cast<float>(number);
      return true;
    });
  }

  bool ok() const { return _ok; }

 private:
  template <class F>
  void Read(const char* name, F&& assign) {
    // The first mismatch is final: later fields are skipped, so a good member cannot turn the
    // failure back into success.
    if (!_ok)
      return;
    auto it = _json.find(name);
    if (it == _json.end() || it->is_null())
      return;
    _ok = assign(*it);
  }

  const nlohmann::json& _json;
  bool _ok = true;
};

}  // namespace

void GameSettings::Fields(engine::FieldVisitor& f) {
  f("AppStoreId", AppStoreId);
  f("PersistentProgressEnabled", PersistentProgressEnabled);
  f("SubscriptionEnabled", SubscriptionEnabled);
  f("LegacyMarketingEnabled", LegacyMarketingEnabled);
}

// The three flags are adjacent bools, so the compiler cannot catch a swapped pair; callers must
// keep the order legacy marketing, subscription, persistent progress.
KesGmGameSettings::KesGmGameSettings(std::string appStoreId, bool legacyMarketingEnabled,
                                     bool subscriptionEnabled, bool persistentProgressEnabled)
    : PersistentProgressEnabled(persistentProgressEnabled),
      appStoreId(std::move(appStoreId)),
      subscriptionEnabled(subscriptionEnabled),
      legacyMarketingEnabled(legacyMarketingEnabled) {}

bool KesGmGameSettings::FromJson(const std::string& text, KesGmGameSettings& out) {
  // With exceptions turned off, malformed text yields a discarded value, which is no object and so
  // fails the same test as a top-level array or number.
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (!json.is_object())
    return false;
  // Fields are read into a fresh record, so a failure halfway leaves the caller's record
  // untouched, and members absent from the text take their defaults rather than old values from
  // out.
  KesGmGameSettings read;
  JsonFieldReader reader(json);
  read.Fields(reader);
  if (!reader.ok())
    return false;
  out = std::move(read);
  return true;
}

// Texts and the minimum version are copied only when the source has them: a source version of 0
// leaves an existing 1.5 alone. The flags below have no such unset state, so a false in the source
// replaces a true here.
void KesGmGameSettings::CopyFrom(const KesGmGameSettings& gameSettings) {
  auto copyText = [](Text& to, const Text& from) {
    if (from)
      to = from;
  };
  copyText(adjustFirstOpenEvent, gameSettings.adjustFirstOpenEvent);
  copyText(adjustFirstLevelCompletedEvent, gameSettings.adjustFirstLevelCompletedEvent);
  copyText(adjustInterstitialAttemptEvent, gameSettings.adjustInterstitialAttemptEvent);
  copyText(adjustInterstitialShowEvent, gameSettings.adjustInterstitialShowEvent);
  copyText(adjustRewardedShowEvent, gameSettings.adjustRewardedShowEvent);
  copyText(adjustPaymentInitEvent, gameSettings.adjustPaymentInitEvent);
  copyText(adjustGiftEvent, gameSettings.adjustGiftEvent);
  // Zero means the service gave no minimum version.
  if (std::fabs(gameSettings.minClientVersion) > std::numeric_limits<float>::denorm_min())
    minClientVersion = gameSettings.minClientVersion;
  copyText(appStoreId, gameSettings.appStoreId);
  trackProgress = gameSettings.trackProgress;
  pushEnabled = gameSettings.pushEnabled;
  liveTuneEnabled = gameSettings.liveTuneEnabled;
  subscriptionEnabled = gameSettings.subscriptionEnabled;
  leaderboardEnabled = gameSettings.leaderboardEnabled;
  legacyMarketingEnabled = gameSettings.legacyMarketingEnabled;
}

}  // namespace framework
