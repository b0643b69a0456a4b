#pragma once
// AppsFlyerApi: the AppsFlyer client's calls and the conversion-data receiver it calls back.
// Callbacks arrive on the main thread; their texts are JSON objects as the service sends them.
#include <optional>
#include <string>

#include "sdk/api/EventParams.h"

namespace sdk {

class AppsFlyerConversionReceiver {
 public:
  virtual ~AppsFlyerConversionReceiver() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AppsFlyerApi {
 public:
  virtual ~AppsFlyerApi() = default;
  virtual void SetIsDebug(bool debug) = 0;
  virtual void SetCustomerUserId(const std::string& userId) = 0;
  virtual void SetCollectAndroidId(bool collect) = 0;
  // The receiver must outlive the client or be detached with InitSdk(..., nullptr).
  virtual void InitSdk(const std::string& devKey, const std::string& appId,
                       AppsFlyerConversionReceiver* receiver) = 0;
  virtual void StartSdk() = 0;
  virtual std::string GetAppsFlyerId() const = 0;
  virtual bool SendEvent(const std::string& eventName,
                         const std::optional<StringParams>& eventValues) = 0;
};

}  // namespace sdk
