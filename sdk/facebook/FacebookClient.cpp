#include "sdk/facebook/FacebookClient.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/device/Uuid.h"
#include "engine/log/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "sdk/facebook/FacebookEventName.h"

namespace sdk {

using engine::Debug;

FacebookClient::FacebookClient(EventQueue& queue, const SdkSettings::Facebook& settings,
                               UtcClock now)
    : _queue(queue),
      _configured(!settings.appId.empty() && !settings.accessToken.empty()),
      _now(std::move(now)) {
  if (!_now)
    _now = [] { return engine::Time::UtcNowMilliseconds(); };
  _anonId = engine::PlayerPrefs::GetString(AnonIdKey);
  if (_anonId.empty()) {
    _anonId = "XZ" + engine::NewUuid();
    engine::PlayerPrefs::SetString(AnonIdKey, _anonId);
  }
}

void FacebookClient::Init(std::function<void()> onInitComplete,
                          std::function<void(bool isGameShown)> onHideUnity) {
  _initialized = _configured;
  if (!_configured)
    Debug::LogWarning("Facebook: the app id or access token is not configured");
  _onHideUnity = std::move(onHideUnity);
  _pendingInitComplete = std::move(onInitComplete);
}

void FacebookClient::Update() {
  if (!_pendingInitComplete)
    return;
  // Taken out first: the callback may call Init again.
  auto callback = std::move(_pendingInitComplete);
  _pendingInitComplete = nullptr;
  callback();
}

void FacebookClient::OnFocusChanged(bool shown) {
  if (_onHideUnity)
    _onHideUnity(shown);
}

void FacebookClient::ActivateApp() {
  Queue(ActivateAppEvent, std::nullopt, {});
}

bool FacebookClient::LogAppEvent(const std::string& eventName, std::optional<double> valueToSum,
                                 const EventParams& parameters) {
  auto refuse = [&](const std::string& why) {
    Debug::LogWarning(fmt::format("Facebook: event \"{}\" refused: {}", eventName, why));
    return false;
  };
  if (const auto problem = FacebookEventName::Problem(eventName))
    return refuse("its name: " + *problem);
  for (const auto& [key, value] : parameters) {
    if (const auto problem = FacebookEventName::KeyProblem(key))
      return refuse(fmt::format("parameter \"{}\": {}", key, *problem));
    if (std::holds_alternative<double>(value) && !std::isfinite(std::get<double>(value)))
      return refuse(fmt::format("parameter \"{}\" is not a finite number", key));
  }
  if (valueToSum && !std::isfinite(*valueToSum))
    return refuse("the value to sum is not a finite number");
  return Queue(eventName, valueToSum, parameters);
}

bool FacebookClient::Queue(const std::string& eventName, std::optional<double> valueToSum,
                           const EventParams& parameters) {
  nlohmann::ordered_json entry = {{"_eventName", eventName}, {"_logTime", _now() / 1000}};
  if (valueToSum)
    entry["_valueToSum"] = *valueToSum;
  for (const auto& [key, value] : parameters) {
    if (std::holds_alternative<bool>(value))
      entry[key] = std::get<bool>(value) ? "true" : "false";
    else if (std::holds_alternative<int64_t>(value))
      entry[key] = std::get<int64_t>(value);
    else if (std::holds_alternative<double>(value))
      entry[key] = std::get<double>(value);
    else if (std::holds_alternative<std::string>(value))
      entry[key] = std::get<std::string>(value);
  }
  const nlohmann::ordered_json payload = {{"advertiser_tracking_enabled", _advertiserTracking},
                                          {"application_tracking_enabled", true},
                                          {"anon_id", _anonId},
                                          {"entry", std::move(entry)}};
  return !_queue.Queue(ChannelName, payload.dump(), EventPriority::Normal).empty();
}

}  // namespace sdk
