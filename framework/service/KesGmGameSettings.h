#pragma once
// GameSettings: the host's editor-set switch board. KesGmGameSettings: the game settings in
// effect; the handshake merges the service's "gameSettings" into it with CopyFrom.
//
// Rules (CopyFrom): the seven event names and appStoreId are copied when the source's is set
// (not null); minClientVersion when it is not zero; the six service flags always;
// PersistentProgressEnabled never. FromJson reads the service's JSON keys by name into a fresh
// record and stores it in `out` (absent or null members keep the fresh value: strings null,
// numbers 0, flags false). False, `out` unchanged, when the text is not a JSON object or a
// member has another JSON type than its field (a string "true" for a flag, a number for a
// string); any JSON number fits the float. Nothing is logged (the caller says what failed).
#include <optional>
#include <string>

#include "engine/core/FieldVisitor.h"

namespace framework {

struct GameSettings {
  std::string AppStoreId;
  bool PersistentProgressEnabled = false;
  bool SubscriptionEnabled = false;
  bool LegacyMarketingEnabled = false;

  void Fields(engine::FieldVisitor& f);
};

class KesGmGameSettings {
 public:
  using Text = std::optional<std::string>;  // null = not given

  KesGmGameSettings() = default;
  KesGmGameSettings(std::string appStoreId, bool legacyMarketingEnabled, bool subscriptionEnabled,
                    bool persistentProgressEnabled);

  static bool FromJson(const std::string& text, KesGmGameSettings& out);
  void CopyFrom(const KesGmGameSettings& gameSettings);

  const Text& AdjustFirstOpenEventToken() const { return adjustFirstOpenEvent; }
  const Text& AdjustFirstLevelCompletedEvent() const { return adjustFirstLevelCompletedEvent; }
  const Text& AdjustInterstitialAttemptEvent() const { return adjustInterstitialAttemptEvent; }
  const Text& AdjustInterstitialShowEvent() const { return adjustInterstitialShowEvent; }
  const Text& AdjustRewardedShowEvent() const { return adjustRewardedShowEvent; }
  const Text& AdjustPaymentInitEventToken() const { return adjustPaymentInitEvent; }
  const Text& AdjustGiftEventToken() const { return adjustGiftEvent; }
  float MinClientVersion() const { return minClientVersion; }
  const Text& AppStoreId() const { return appStoreId; }
  bool TrackProgress() const { return trackProgress; }
  bool PushEnabled() const { return pushEnabled; }
  bool LiveTuneEnabled() const { return liveTuneEnabled; }
  bool SubscriptionEnabled() const { return subscriptionEnabled; }
  bool LeaderboardEnabled() const { return leaderboardEnabled; }
  bool LegacyMarketingEnabled() const { return legacyMarketingEnabled; }

  bool PersistentProgressEnabled = false;

  // Every field under its service JSON key, in declaration order (private ones included).
  template <class V>
  void Fields(V& v) {
    v("adjustFirstOpenEvent", adjustFirstOpenEvent);
    v("adjustFirstLevelCompletedEvent", adjustFirstLevelCompletedEvent);
    v("adjustInterstitialAttemptEvent", adjustInterstitialAttemptEvent);
    v("adjustInterstitialShowEvent", adjustInterstitialShowEvent);
    v("adjustRewardedShowEvent", adjustRewardedShowEvent);
    v("adjustPaymentInitEvent", adjustPaymentInitEvent);
    v("adjustGiftEvent", adjustGiftEvent);
    v("minClientVersion", minClientVersion);
    v("appStoreId", appStoreId);
    v("trackProgress", trackProgress);
    v("pushEnabled", pushEnabled);
    v("liveTuneEnabled", liveTuneEnabled);
    v("subscriptionEnabled", subscriptionEnabled);
    v("leaderboardEnabled", leaderboardEnabled);
    v("legacyMarketingEnabled", legacyMarketingEnabled);
    v("PersistentProgressEnabled", PersistentProgressEnabled);
  }

 private:
  Text adjustFirstOpenEvent, adjustFirstLevelCompletedEvent, adjustInterstitialAttemptEvent,
      adjustInterstitialShowEvent, adjustRewardedShowEvent, adjustPaymentInitEvent, adjustGiftEvent;
  float minClientVersion = 0;
  Text appStoreId;
  bool trackProgress = false;
  bool pushEnabled = false;
  bool liveTuneEnabled = false;
  bool subscriptionEnabled = false;
  bool leaderboardEnabled = false;
  bool legacyMarketingEnabled = false;
};

}  // namespace framework
