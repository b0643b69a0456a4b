#include "sdk/gameanalytics/GameAnalyticsClient.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>

#include "engine/device/Uuid.h"
#include "engine/log/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "sdk/core/JsonText.h"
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
  BuildAnnotationText();
  std::string event = Annotations(_sessionStartMs);
  event += R"(,"category":"user"})";
  Queue(std::move(event), EventPriority::Critical);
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
  std::string event = Annotations(_now());
  event += R"(,"category":"design","event_id":)";
  AppendJsonString(event, eventId);
  if (value) {
    event += R"(,"value":)";
    AppendJsonNumber(event, *value);
  }
  event += '}';
  return Queue(std::move(event), EventPriority::Normal);
}

void GameAnalyticsClient::EndSession() {
  if (!_inSession)
    return;
  const int64_t nowMs = _now();
  std::string event = Annotations(nowMs);
  fmt::format_to(std::back_inserter(event), R"(,"category":"session_end","length":{}}})",
                 std::max<int64_t>(0, (nowMs - _sessionStartMs) / 1000));
  Queue(std::move(event), EventPriority::Critical);
  _inSession = false;
}

// The annotations hold still for a session except client_ts: their text is made once, the
// same bytes a JSON tree of them would dump to, with client_ts's place left between the halves.
void GameAnalyticsClient::BuildAnnotationText() {
  _annotationHead = R"({"v":2,"user_id":)";
  AppendJsonString(_annotationHead, _userId);
  _annotationHead += R"(,"client_ts":)";
  _annotationTail = R"(,"sdk_version":)";
  AppendJsonString(_annotationTail, SdkVersion);
  _annotationTail += R"(,"os_version":)";
  AppendJsonString(_annotationTail, _device.osVersion);
  _annotationTail += R"(,"manufacturer":)";
  AppendJsonString(_annotationTail, _device.manufacturer);
  _annotationTail += R"(,"device":)";
  AppendJsonString(_annotationTail, _device.device);
  _annotationTail += R"(,"platform":"linux","session_id":)";
  AppendJsonString(_annotationTail, _sessionId);
  fmt::format_to(std::back_inserter(_annotationTail), R"(,"session_num":{})", _sessionNum);
  if (!_device.build.empty()) {
    _annotationTail += R"(,"build":)";
    AppendJsonString(_annotationTail, _device.build);
  }
}

std::string GameAnalyticsClient::Annotations(int64_t nowMs) const {
  std::string event;
  event.reserve(_annotationHead.size() + _annotationTail.size() + AnnotationSlack);
  event += _annotationHead;
  event += fmt::format_int(nowMs / 1000).c_str();
  event += _annotationTail;
  return event;
}

bool GameAnalyticsClient::Queue(std::string event, EventPriority priority) {
  return !_queue.Queue(ChannelName, std::move(event), priority).empty();
}

}  // namespace sdk
