#include "sdk/engineanalytics/EngineAnalyticsClient.h"

#include <fmt/format.h>

#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/device/Uuid.h"
#include "engine/log/Debug.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "sdk/core/JsonText.h"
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
  _identityText = R"(,"userID":)";
  AppendJsonString(_identityText, _userId);
  _identityText += R"(,"sessionID":)";
  AppendJsonString(_identityText, _sessionId);
}

namespace {

// A repeated key is written once, at its first place, with its last value: the tree does that.
bool EngineAnalyticsHasRepeatedKey(const EventParams& parameters) {
  for (size_t i = 0; i < parameters.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      if (parameters[i].first == parameters[j].first)
        return true;
  return false;
}

nlohmann::ordered_json EngineAnalyticsParamTree(const EventParams& parameters) {
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& [key, value] : parameters) {
    if (std::holds_alternative<bool>(value))
      params[key] = std::get<bool>(value);
    else if (std::holds_alternative<int64_t>(value))
      params[key] = std::get<int64_t>(value);
    else if (std::holds_alternative<double>(value))
      params[key] = std::get<double>(value);
    else if (std::holds_alternative<std::string>(value))
      params[key] = std::get<std::string>(value);
  }
  return params;
}

void EngineAnalyticsAppendParams(std::string& out, const EventParams& parameters) {
  if (EngineAnalyticsHasRepeatedKey(parameters)) {
    out += EngineAnalyticsParamTree(parameters).dump();
    return;
  }
  out += '{';
  bool first = true;
  for (const auto& [key, value] : parameters) {
    if (std::holds_alternative<std::monostate>(value))
      continue;
    if (!first)
      out += ',';
    first = false;
    AppendJsonString(out, key);
    out += ':';
    if (const bool* flag = std::get_if<bool>(&value))
      out += *flag ? "true" : "false";
    else if (const int64_t* whole = std::get_if<int64_t>(&value))
      out += fmt::format_int(*whole).c_str();
    else if (const double* real = std::get_if<double>(&value))
      AppendJsonNumber(out, *real);
    else
      AppendJsonString(out, std::get<std::string>(value));
  }
  out += '}';
}

}  // namespace

bool EngineAnalyticsClient::CustomData(const std::string& eventName,
                                       const EventParams& parameters) {
  auto refuse = [&](std::string_view why) {
    Debug::LogWarning(fmt::format("Engine analytics: event \"{}\" refused: {}", eventName, why));
    return false;
  };
  if (eventName.empty() || eventName.size() > MaxNameLength)
    return refuse(fmt::format("the name must have 1 to {} characters", MaxNameLength));
  for (const auto& [key, value] : parameters)
    if (const double* real = std::get_if<double>(&value); real && !std::isfinite(*real))
      return refuse(fmt::format("parameter \"{}\" is not a finite number", key));
  // Written straight as text, the bytes a JSON tree of the event would dump to.
  std::string event;
  event.reserve(_identityText.size() + eventName.size() + EventSlack + 32 * parameters.size());
  event += R"({"eventName":)";
  AppendJsonString(event, eventName);
  event += _identityText;
  event += R"(,"eventTimestamp":")";
  AppendUtcTimestamp(event, _now());
  event += R"(","eventParams":)";
  EngineAnalyticsAppendParams(event, parameters);
  event += '}';
  return !_queue.Queue(ChannelName, std::move(event), EventPriority::Normal).empty();
}

}  // namespace sdk
