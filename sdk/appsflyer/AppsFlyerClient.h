#pragma once
// AppsFlyerClient: the game's AppsFlyer calls: in-app events queued on the "appsflyer" channel
// (AppsFlyerChannel sends them one per request), the install's conversion data
// (AppsFlyerConversionFetch) and links opened on the game.
//
// Rules:
// - Main thread; Update() once per frame drives the conversion fetch and its callbacks.
// - The developer key, app id and URLs are the settings' (configuration, never code): InitSdk's
//   key and app id arguments are not used for sending; it attaches the receiver.
// - The AppsFlyer id is made once per install (13 digits of the time in ms, "-", 7 random
//   digits) and kept in "sdkAfAppsFlyerId".
// - SendEvent checks AppsFlyerEventRule: a refused name or value, or a body that would pass
//   1 KB, is logged as a warning naming the event and nothing is queued. Events queue whether
//   or not the SDK is started or keyed (they wait in the outbox).
// - StartSdk() fetches the conversion data once per launch.
// - OpenDeepLink(url) hands a shapeclash:// link's query, as JSON, to onAppOpenAttribution at
//   once; a malformed link goes to onAppOpenAttributionFailure.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/api/AppsFlyerApi.h"
#include "sdk/appsflyer/AppsFlyerConversionFetch.h"
#include "sdk/core/EventQueue.h"
#include "sdk/core/SdkSettings.h"

namespace sdk {

class AppsFlyerClient : public AppsFlyerApi {
 public:
  static constexpr const char* ChannelName = "appsflyer";
  static constexpr const char* AppsFlyerIdKey = "sdkAfAppsFlyerId";
  using UtcClock = std::function<int64_t()>;

  AppsFlyerClient(EventQueue& queue, SdkSettings::AppsFlyer settings, std::string osVersion,
                  UtcClock now = {});

  void SetIsDebug(bool debug) override { _debug = debug; }
  void SetCustomerUserId(const std::string& userId) override { _customerUserId = userId; }
  void SetCollectAndroidId(bool) override {}  // no Android id on this platform
  void InitSdk(const std::string& devKey, const std::string& appId,
               AppsFlyerConversionReceiver* receiver) override;
  void StartSdk() override;
  std::string GetAppsFlyerId() const override { return _appsFlyerId; }
  bool SendEvent(const std::string& eventName,
                 const std::optional<StringParams>& eventValues) override;

  void Update();
  void OpenDeepLink(const std::string& url);
  bool IsDebug() const { return _debug; }
  const AppsFlyerConversionFetch& ConversionFetch() const { return _fetch; }

  static std::string NewAppsFlyerId(int64_t nowMs);

 private:
  EventQueue& _queue;
  const SdkSettings::AppsFlyer _settings;
  const std::string _osVersion;
  UtcClock _now;
  std::string _appsFlyerId;
  std::string _customerUserId;
  bool _debug = false;
  AppsFlyerConversionReceiver* _receiver = nullptr;
  AppsFlyerConversionFetch _fetch;
};

}  // namespace sdk
