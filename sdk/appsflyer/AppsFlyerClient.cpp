#include "sdk/appsflyer/AppsFlyerClient.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <random>

#include "engine/log/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "sdk/appsflyer/AppsFlyerChannel.h"
#include "sdk/appsflyer/AppsFlyerDeepLink.h"
#include "sdk/appsflyer/AppsFlyerEventRule.h"
#include "sdk/core/UtcTimestamp.h"

namespace sdk {

using engine::Debug;

AppsFlyerClient::AppsFlyerClient(EventQueue& queue, SdkSettings::AppsFlyer settings,
                                 std::string osVersion, UtcClock now)
    : _queue(queue),
      _settings(std::move(settings)),
      _osVersion(std::move(osVersion)),
      _now(std::move(now)) {
  if (!_now)
    _now = [] { return engine::Time::UtcNowMilliseconds(); };
  _appsFlyerId = engine::PlayerPrefs::GetString(AppsFlyerIdKey);
  if (_appsFlyerId.empty()) {
    _appsFlyerId = NewAppsFlyerId(_now());
    engine::PlayerPrefs::SetString(AppsFlyerIdKey, _appsFlyerId);
  }
}

std::string AppsFlyerClient::NewAppsFlyerId(int64_t nowMs) {
  // Not the game's seeded Random: that one must give the same run for the same seed.
  std::random_device device;
  std::uniform_int_distribution<int> digits(0, 9'999'999);
  return fmt::format("{:013}-{:07}", nowMs % 10'000'000'000'000, digits(device));
}

void AppsFlyerClient::InitSdk(const std::string&, const std::string&,
                              AppsFlyerConversionReceiver* receiver) {
  _receiver = receiver;
}

void AppsFlyerClient::StartSdk() {
  _fetch.Start(_settings, _appsFlyerId);
}

void AppsFlyerClient::Update() {
  _fetch.Update(_receiver);
}

bool AppsFlyerClient::SendEvent(const std::string& eventName,
                                const std::optional<StringParams>& eventValues) {
  auto refuse = [&](const std::string& why) {
    Debug::LogWarning(fmt::format("AppsFlyer: event \"{}\" refused: {}", eventName, why));
    return false;
  };
  if (const auto problem = AppsFlyerEventRule::NameProblem(eventName))
    return refuse(*problem);
  std::string eventValue;
  if (eventValues) {
    if (const auto problem = AppsFlyerEventRule::ValuesProblem(*eventValues))
      return refuse(*problem);
    nlohmann::ordered_json values = nlohmann::ordered_json::object();
    for (const auto& [key, value] : *eventValues)
      values[key] = value;
    eventValue = values.dump();
  }
  nlohmann::ordered_json payload = {{"appsflyer_id", _appsFlyerId}};
  if (!_customerUserId.empty())
    payload["customer_user_id"] = _customerUserId;
  payload["eventName"] = eventName;
  payload["eventValue"] = eventValue;
  payload["eventTime"] = UtcTimestamp(_now());
  payload["os"] = _osVersion;
  const std::string text = payload.dump();
  // The channel adds a 36-character UUID: measure the body as it will be sent.
  const size_t bodySize = AppsFlyerChannel::Body(text, std::string(36, '0')).size();
  if (bodySize > AppsFlyerEventRule::MaxBodyBytes)
    return refuse(fmt::format("its body would be {} bytes, over the service's {}", bodySize,
                              AppsFlyerEventRule::MaxBodyBytes));
  return !_queue.Queue(ChannelName, text, EventPriority::Normal).empty();
}

void AppsFlyerClient::OpenDeepLink(const std::string& url) {
  if (!_receiver) {
    Debug::LogWarning("AppsFlyer: a link was opened before a receiver was attached; ignored");
    return;
  }
  const auto parsed = AppsFlyerDeepLink::Parse(url);
  if (const auto* malformed = std::get_if<AppsFlyerDeepLink::Malformed>(&parsed))
    _receiver->onAppOpenAttributionFailure(malformed->reason);
  else
    _receiver->onAppOpenAttribution(std::get<std::string>(parsed));
}

}  // namespace sdk
