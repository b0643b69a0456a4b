#include "sdk/engineanalytics/EngineAnalyticsClient.h"

#include <fmt/format.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/device/Uuid.h"
#include "engine/log/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "sdk/core/UtcTimestamp.h"

namespace sdk {

using engine::Debug;

EngineAnalyticsClient::EngineAnalyticsClient(EventQueue& queue, UtcClock now)
    : _queue(queue), _now(std::move(now)), _sessionId(engine::NewUuid()) {
  if (!_now)
    _now = [] { return engine::Time::UtcNowMilliseconds(); };
  _userId = engine::PlayerPrefs::GetString(UserIdKey);
  if (_userId.empty()) {
    _userId = engine::NewUuid();
    engine::PlayerPrefs::SetString(UserIdKey, _userId);
  }
}

bool EngineAnalyticsClient::CustomData(const std::string& eventName,
                                       const EventParams& parameters) {
  auto refuse = [&](std::string_view why) {
    Debug::LogWarning(fmt::format("Engine analytics: event \"{}\" refused: {}", eventName, why));
    return false;
  };
  if (eventName.empty() || eventName.size() > MaxNameLength)
    return refuse(fmt::format("the name must have 1 to {} characters", MaxNameLength));
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) {
    if (std::holds_alternative<bool>(value))
      params[key] = std::get<bool>(value);
    else if (std::holds_alternative<int64_t>(value))
      params[key] = std::get<int64_t>(value);
    else if (std::holds_alternative<double>(value)) {
      if (!std::isfinite(std::get<double>(value)))
        return refuse(fmt::format("parameter \"{}\" is not a finite number", key));
      params[key] = std::get<double>(value);
    } else if (std::holds_alternative<std::string>(value))
      params[key] = std::get<std::string>(value);
  }
  const nlohmann::ordered_json event = {{"eventName", eventName},
                                        {"userID", _userId},
                                        {"sessionID", _sessionId},
                                        {"eventTimestamp", UtcTimestamp(_now())},
                                        {"eventParams", std::move(params)}};
  return !_queue.Queue(ChannelName, event.dump(), EventPriority::Normal).empty();
}

}  // namespace sdk
