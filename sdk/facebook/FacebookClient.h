#pragma once
// FacebookClient: the game's Facebook App Events calls, queued on the "facebook" channel
// (FacebookChannel sends them).
//
// Rules:
// - Main thread. Init() ends initialized when the app id and the access token are configured;
//   `onInitComplete` runs on the next Update() (as the platform SDK calls back later, never
//   inside Init). OnFocusChanged(shown) is the platform seam the window front end calls when the
//   game loses or regains the foreground; it runs `onHideUnity(shown)`.
// - Events queue whether or not the client is initialized (they wait for keys in the outbox).
//   Each carries the tracking flags and the install's anon_id at the time it was logged
//   ("XZ" + a UUID, made once and kept in "sdkFbAnonId").
// - Names and parameter keys follow FacebookEventName; a refused one is logged as a warning
//   naming the event and nothing is queued. Parameter values: texts and numbers as given, flags
//   as "true"/"false", absent values left out.
// - ActivateApp() queues fb_mobile_activate_app.
#include <cstdint>
#include <functional>
#include <string>

#include "sdk/api/FacebookApi.h"
#include "sdk/core/EventQueue.h"
#include "sdk/core/SdkSettings.h"

namespace sdk {

class FacebookClient : public FacebookApi {
 public:
  static constexpr const char* ChannelName = "facebook";
  static constexpr const char* AnonIdKey = "sdkFbAnonId";
  static constexpr const char* ActivateAppEvent = "fb_mobile_activate_app";
  using UtcClock = std::function<int64_t()>;

  FacebookClient(EventQueue& queue, const SdkSettings::Facebook& settings, UtcClock now = {});

  bool IsInitialized() const override { return _initialized; }
  void Init(std::function<void()> onInitComplete,
            std::function<void(bool isGameShown)> onHideUnity) override;
  void SetAdvertiserTrackingEnabled(bool enabled) override { _advertiserTracking = enabled; }
  void ActivateApp() override;
  bool LogAppEvent(const std::string& eventName, std::optional<double> valueToSum,
                   const EventParams& parameters) override;

  // Main-thread pump: delivers a finished Init's callback.
  void Update();
  void OnFocusChanged(bool shown);
  const std::string& AnonId() const { return _anonId; }

 private:
  bool Queue(const std::string& eventName, std::optional<double> valueToSum,
             const EventParams& parameters);

  EventQueue& _queue;
  const bool _configured;
  UtcClock _now;
  std::string _anonId;
  bool _initialized = false;
  bool _advertiserTracking = false;
  std::function<void()> _pendingInitComplete;
  std::function<void(bool)> _onHideUnity;
};

}  // namespace sdk
