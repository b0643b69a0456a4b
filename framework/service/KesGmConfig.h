#pragma once
// KesGmConfig: the service client's picture of this install: game id and secret key, the
// persistent device id, device facts, first-session flag, user age, advertising id, attribution
// values, push-token state and the A/B assignment.
//
// Rules:
// - Persisted properties read and write the preferences store on every access (keys "gm...");
//   booleans are the int 1 / 0, and read true only for exactly 1.
// - Dates are stored as en-GB long dates, "dd MMMM yyyy" ("05 December 2026"), for the calendar
//   date of the value given (callers pass UTC). Reading accepts that form, "d MMMM yyyy",
//   abbreviated or any-case month names, "MMMM d, yyyy", "yyyy-MM-dd" and "MM/dd/yyyy", and
//   gives midnight of that day; an absent or unreadable one reads as the current UTC time
//   (engine::DateTime::UtcNow, the engine's clock). UserAge: whole days from that to now.
// - ClientVersion: the application's version text "1.0.0" is no decimal number, so its leading
//   "major.minor" (here 1.0) is parsed, invariantly; a text without leading digits gives 0 and
//   one logged error per config.
// - The constructor follows the documented steps; the advertising-id request goes to the
//   platform through AdvertisingIdSource (desktop: answers at once with an empty id, so
//   IsAdvertisingIdReceived becomes true and AdvertisingIdReceived is not raised). An empty or
//   all-zero id stores AdvertisingId "" and raises nothing. A reply that comes after the config
//   was destroyed is ignored. ResetStaticState() puts the desktop source back.
// - SecretKey is never logged.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/LifeToken.h"
#include "engine/core/OwnedEvent.h"
#include "engine/time/DateTime.h"
#include "framework/runtime/KesLog.h"

namespace framework {

class KesGmConfig {
 public:
  KesGmConfig(int32_t gameId, std::string secretKey);
  // The pending advertising-id reply refers to this object.
  KesGmConfig(const KesGmConfig&) = delete;
  KesGmConfig& operator=(const KesGmConfig&) = delete;

  static inline engine::OwnedEvent<KesGmConfig> AdvertisingIdReceived;

  // The platform's asynchronous advertising-id answer: the request calls `reply(id,
  // trackingEnabled, error)` now or later. Empty = the desktop's (answers at once, empty id).
  using AdvertisingIdReply = std::function<void(std::string, bool, std::string)>;
  using AdvertisingIdSource = std::function<void(AdvertisingIdReply)>;
  static void SetAdvertisingIdSource(AdvertisingIdSource source);
  static void ResetStaticState();
  // The leading "major.minor" decimal of a version text; none without leading digits.
  static std::optional<float> ParseClientVersion(std::string_view version);

  int32_t GameId() const { return _gameId; }
  const std::string& SecretKey() const { return _secretKey; }
  bool IsAdvertisingIdReceived = false;
  const std::string& DeviceId() const { return _deviceId; }
  const std::string& DeviceModel() const { return _deviceModel; }
  const std::string& DeviceOs() const { return _deviceOs; }
  const std::string& Language() const { return _language; }
  bool IsFirstSession() const { return _isFirstSession; }
  int32_t AbTestId() const { return _abTestId; }
  void SetAbTestId(int32_t v) { _abTestId = v; }
  int32_t AbTestGroup() const { return _abTestGroup; }
  void SetAbTestGroup(int32_t v) { _abTestGroup = v; }

  std::string AdvertisingId() const;
  void SetAdvertisingId(const std::string& v);
  std::string ConversionData() const;
  void SetConversionData(const std::string& v);
  std::string RefSource() const;
  void SetRefSource(const std::string& v);
  std::string RefCampaign() const;
  void SetRefCampaign(const std::string& v);
  std::string RefAdGroup() const;
  void SetRefAdGroup(const std::string& v);
  std::string RefCreative() const;
  void SetRefCreative(const std::string& v);
  std::string PushToken() const;
  void SetPushToken(const std::string& v);
  engine::DateTime LastActiveAt() const;
  void SetLastActiveAt(engine::DateTime v);
  bool IsAttributionUpdated() const;
  void SetIsAttributionUpdated(bool v);
  bool IsPushTokenSent() const;
  void SetIsPushTokenSent(bool v);
  std::string SavedDeviceId() const;
  void SetSavedDeviceId(const std::string& v);
  bool IsAdvertisingIdUpdated() const;
  void SetIsAdvertisingIdUpdated(bool v);

  int32_t PlatformId() const;
  uint8_t Environment() const { return 3; }
  float ClientVersion() const;
  int32_t UserAge() const;
  std::string GetNonEmptyRefSource() const;

  KesLog Log{"KesGmConfig", DebugLevels::Debug};

 private:
  engine::DateTime InitialLaunchTime() const;
  void SetInitialLaunchTime(engine::DateTime v);
  void RequestAdvertisingId();
  void OnAdvertisingId(const std::string& id, bool trackingEnabled, const std::string& error);

  int32_t _gameId = 0;
  std::string _secretKey;
  std::string _deviceId, _deviceModel, _deviceOs, _language;
  bool _isFirstSession = false;
  int32_t _abTestId = 0;
  int32_t _abTestGroup = 0;
  mutable bool _versionReported = false;
  engine::LifeToken _life;  // late platform answers
};

}  // namespace framework
