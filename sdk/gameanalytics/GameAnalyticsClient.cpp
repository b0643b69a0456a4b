#include "sdk/gameanalytics/GameAnalyticsClient.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/device/Uuid.h"
#include "engine/log/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "sdk/gameanalytics/GameAnalyticsEventId.h"

namespace sdk {

using engine::Debug;
using engine::PlayerPrefs;

GameAnalyticsClient::GameAnalyticsClient(EventQueue& queue, GameAnalyticsDevice device,
                                         UtcClock now)
    : _queue(queue), _device(std::move(device)), _now(std::move(now)) {
  if (!_now)
    _now = [] { return engine::Time::UtcNowMilliseconds(); };
}

void GameAnalyticsClient::SetCustomId(const std::string& userId) {
  if (_inSession) {
    Debug::LogWarning("GameAnalytics: the custom id must be set before Initialize; ignored");
    return;
  }
  _customId = userId;
}

void GameAnalyticsClient::Initialize() {
  if (_inSession) {
    Debug::LogWarning("GameAnalytics: already initialized");
    return;
  }
  _userId = _customId;
  if (_userId.empty()) {
    _userId = PlayerPrefs::GetString(UserIdKey);
    if (_userId.empty()) {
      _userId = engine::NewUuid();
      PlayerPrefs::SetString(UserIdKey, _userId);
    }
  }
  _sessionNum = std::max(0, PlayerPrefs::GetInt(SessionNumKey)) + 1;
  PlayerPrefs::SetInt(SessionNumKey, _sessionNum);
  _sessionId = engine::NewUuid();
  _sessionStartMs = _now();
  _inSession = true;
  nlohmann::ordered_json event = Annotations(_sessionStartMs);
  event["category"] = "user";
  Queue(event, EventPriority::Critical);
}

bool GameAnalyticsClient::NewDesignEvent(const std::string& eventId, std::optional<double> value) {
  if (const auto problem = GameAnalyticsEventId::Problem(eventId)) {
    Debug::LogWarning(
        fmt::format("GameAnalytics: design event \"{}\" refused: {}", eventId, *problem));
    return false;
  }
  if (value && !std::isfinite(*value)) {
    Debug::LogWarning(fmt::format(
        "GameAnalytics: design event \"{}\" refused: its value is not a number", eventId));
    return false;
  }
  if (!_inSession) {
    Debug::LogWarning(fmt::format(
        "GameAnalytics: design event \"{}\" refused: no session (Initialize first)", eventId));
    return false;
  }
  nlohmann::ordered_json event = Annotations(_now());
  event["category"] = "design";
  event["event_id"] = eventId;
  if (value)
    event["value"] = *value;
  return Queue(event, EventPriority::Normal);
}

void GameAnalyticsClient::EndSession() {
  if (!_inSession)
    return;
  const int64_t nowMs = _now();
  nlohmann::ordered_json event = Annotations(nowMs);
  event["category"] = "session_end";
  event["length"] = std::max<int64_t>(0, (nowMs - _sessionStartMs) / 1000);
  Queue(event, EventPriority::Critical);
  _inSession = false;
}

nlohmann::ordered_json GameAnalyticsClient::Annotations(int64_t nowMs) const {
  nlohmann::ordered_json event;
  event["v"] = 2;
  event["user_id"] = _userId;
  event["client_ts"] = nowMs / 1000;
  event["sdk_version"] = SdkVersion;
  event["os_version"] = _device.osVersion;
  event["manufacturer"] = _device.manufacturer;
  event["device"] = _device.device;
  event["platform"] = "linux";
  event["session_id"] = _sessionId;
  event["session_num"] = _sessionNum;
  if (!_device.build.empty())
    event["build"] = _device.build;
  return event;
}

bool GameAnalyticsClient::Queue(const nlohmann::ordered_json& event, EventPriority priority) {
  return !_queue.Queue(ChannelName, event.dump(), priority).empty();
}

}  // namespace sdk
