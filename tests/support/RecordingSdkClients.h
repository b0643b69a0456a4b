#pragma once
// RecordingSdkClients: fakes of the outside services' call surfaces that record every call, in
// order, as short lines ("Design:Shop:item_hat"), and an installer that puts them in SdkClients
// for a test and takes them out again.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/analytics/EventParamText.h"
#include "framework/analytics/SdkClients.h"
#include "sdk/api/AppsFlyerApi.h"
#include "sdk/api/EngineAnalyticsApi.h"
#include "sdk/api/FacebookApi.h"
#include "sdk/api/GameAnalyticsApi.h"

namespace sc::test {

inline std::string ParamsLine(const sdk::EventParams& parameters) {
  std::string line;
  for (const auto& [key, value] : parameters)
    line += (line.empty() ? "" : ",") + key + "=" + framework::EventParamText(value);
  return line;
}

inline std::string StringParamsLine(const std::optional<sdk::StringParams>& values) {
  if (!values)
    return "(none)";
  std::string line;
  for (const auto& [key, value] : *values)
    line += (line.empty() ? "" : ",") + key + "=" + value;
  return line;
}

class RecordingGameAnalytics : public sdk::GameAnalyticsApi {
 public:
  void SetCustomId(const std::string& userId) override { calls.push_back("SetCustomId:" + userId); }
  void Initialize() override {
    initialized = true;
    calls.push_back("Initialize");
  }
  bool IsInitialized() const override { return initialized; }
  bool NewDesignEvent(const std::string& eventId, std::optional<double>) override {
    calls.push_back("Design:" + eventId);
    return true;
  }
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> events;
    for (const std::string& call : calls)
      if (call.rfind("Design:", 0) == 0)
        events.push_back(call.substr(7));
    return events;
  }

  bool initialized = false;
  std::vector<std::string> calls;
};

class RecordingEngineAnalytics : public sdk::EngineAnalyticsApi {
 public:
  std::string DisplayName() const override { return "Recording Engine Analytics"; }
  bool CustomData(const std::string& eventName, const sdk::EventParams& parameters) override {
    events.push_back(eventName + "(" + ParamsLine(parameters) + ")");
    return true;
  }
  std::vector<std::string> events;
};

class RecordingFacebook : public sdk::FacebookApi {
 public:
  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)> onHideUnity) override {
    calls.push_back("Init");
    initComplete = std::move(onInitComplete);
    hideUnity = std::move(onHideUnity);
  }
  void SetAdvertiserTrackingEnabled(bool enabled) override {
    calls.push_back(std::string("SetAdvertiserTrackingEnabled:") + (enabled ? "True" : "False"));
  }
  void ActivateApp() override { calls.push_back("ActivateApp"); }
  bool LogAppEvent(const std::string& eventName, std::optional<double>,
                   const sdk::EventParams&) override {
    calls.push_back("LogAppEvent:" + eventName);
    return true;
  }

  // The SDK ends its initialization, successfully or not.
  void CompleteInit(bool success) {
    initialized = success;
    if (initComplete)
      initComplete();
  }

  bool initialized = false;
  std::function<void()> initComplete;
  std::function<void(bool)> hideUnity;
  std::vector<std::string> calls;
};

class RecordingAppsFlyer : public sdk::AppsFlyerApi {
 public:
  void SetIsDebug(bool debug) override {
    calls.push_back(std::string("SetIsDebug:") + (debug ? "True" : "False"));
  }
  void SetCustomerUserId(const std::string& userId) override {
    calls.push_back("SetCustomerUserId:" + userId);
  }
  void SetCollectAndroidId(bool collect) override {
    calls.push_back(std::string("SetCollectAndroidId:") + (collect ? "True" : "False"));
  }
  void InitSdk(const std::string& devKey, const std::string& appId,
               sdk::AppsFlyerConversionReceiver* conversionReceiver) override {
    calls.push_back("InitSdk:" + devKey + "," + appId + (conversionReceiver ? ",receiver" : ""));
    receiver = conversionReceiver;
  }
  void StartSdk() override { calls.push_back("StartSdk"); }
  std::string GetAppsFlyerId() const override { return appsFlyerId; }
  bool SendEvent(const std::string& eventName,
                 const std::optional<sdk::StringParams>& eventValues) override {
    events.push_back(eventName + "(" + StringParamsLine(eventValues) + ")");
    return true;
  }
  // The events sent under `name`, with their values.
  std::vector<std::string> EventsNamed(const std::string& name) const {
    std::vector<std::string> found;
    for (const std::string& event : events)
      if (event.rfind(name + "(", 0) == 0)
        found.push_back(event);
    return found;
  }

  std::string appsFlyerId = "1767182400000-1234567";
  sdk::AppsFlyerConversionReceiver* receiver = nullptr;
  std::vector<std::string> calls;
  std::vector<std::string> events;
};

// The four fakes installed for one test.
class RecordingSdkClients {
 public:
  RecordingSdkClients() {
    framework::SdkClients::Install({&gameAnalytics, &engineAnalytics, &facebook, &appsFlyer});
  }
  ~RecordingSdkClients() { framework::SdkClients::ResetStaticState(); }
  RecordingSdkClients(const RecordingSdkClients&) = delete;
  RecordingSdkClients& operator=(const RecordingSdkClients&) = delete;

  RecordingGameAnalytics gameAnalytics;
  RecordingEngineAnalytics engineAnalytics;
  RecordingFacebook facebook;
  RecordingAppsFlyer appsFlyer;
};

}  // namespace sc::test
