/*
 * Holds string constants for stat keys, grouped in a struct that has no state or behaviour.
 * Callers pass the constant, so the text behind it is what counts for lookup and storage.
 */
#pragma once
// zinstats::StatKeys: key names the stat store's framework reserves. This game registers none of
// them; some of the strings name report fields and steps elsewhere.
namespace game::zinstats {

// These are plain character pointers: comparing two with == compares addresses, so compare them as
// std::string. Changing a text changes the key, and values stored under the old text are no longer
// found.
struct StatKeys {
  static constexpr const char* IsVip = "IsVip";
  // The text can differ from the constant's name, as here and in "Ads", "SubsEndDate" or
  // "Receipt"; search for both.
  static constexpr const char* IsFirstSession = "FirstSession";
  static constexpr const char* IsAdsActive = "Ads";
  static constexpr const char* InitialLaunchTime = "InitialLaunchTime";
  static constexpr const char* SubscriptionEndDate = "SubsEndDate";
  static constexpr const char* LastActiveAt = "LastActiveAt";
  static constexpr const char* TotalPlayCount = "TotalPlayCount";
  static constexpr const char* TotalInterstitialCount = "TotalInterstitialCount";
  static constexpr const char* AdjustIdUpdated = "AdjustIdUpdated";
  static constexpr const char* GameStart = "GameStart";
  static constexpr const char* PushRegistered = "PushRegistered";
  static constexpr const char* PushSubscribed = "PushSubscribed";
  static constexpr const char* PushAsked = "PushAsked";
  static constexpr const char* PushToken = "PushToken";
  static constexpr const char* OneSignalId = "OneSignalId";
  static constexpr const char* PushTokenSent = "PushTokenSent";
  static constexpr const char* UnclaimedRewards = "UnclaimedRewards";
  static constexpr const char* ReceiptPrefKey = "Receipt";
  static constexpr const char* AdjustIdKey = "AdjustId";
  static constexpr const char* RateUsGiftExpireKey = "RateUsGift";
  static constexpr const char* AbTestId = "AbTestId";
  static constexpr const char* AbTestGroup = "AbTestGroup";
  static constexpr const char* RateUsShown = "RateUsShown";
  static constexpr const char* Vibration = "Vibration";
};

}  // namespace game::zinstats
