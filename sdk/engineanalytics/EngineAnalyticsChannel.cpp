#include "sdk/engineanalytics/EngineAnalyticsChannel.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "sdk/core/UrlText.h"

namespace sdk {

using ordered_json = nlohmann::ordered_json;

namespace {

// The wire order: the UUID sits between the session and the time.
ordered_json EaWireEvent(const OutboxEvent& event) {
  const ordered_json payload = ordered_json::parse(event.payload, nullptr, false);
  ordered_json wire;
  for (const char* field : {"eventName", "userID", "sessionID"})
    if (payload.is_object() && payload.contains(field))
      wire[field] = payload[field];
  wire["eventUUID"] = event.uuid;
  for (const char* field : {"eventTimestamp", "eventParams"})
    if (payload.is_object() && payload.contains(field))
      wire[field] = payload[field];
  // A damaged row lacks its fields: the service names it in a 400 and it is set aside.
  return wire;
}

}  // namespace

EngineAnalyticsChannel::EngineAnalyticsChannel(SdkSettings::EngineAnalytics settings)
    : _settings(std::move(settings)) {}

void EngineAnalyticsChannel::SetSettings(SdkSettings::EngineAnalytics settings) {
  std::lock_guard lock(_mutex);
  _settings = std::move(settings);
}

std::optional<ChannelCall> EngineAnalyticsChannel::Next(std::span<const OutboxEvent> waiting,
                                                        int64_t) {
  SdkSettings::EngineAnalytics keys;
  {
    std::lock_guard lock(_mutex);
    keys = _settings;
  }
  if (keys.url.empty() || keys.projectId.empty() || keys.environment.empty() || waiting.empty())
    return std::nullopt;
  ChannelCall call;
  call.http.url = keys.url + "/api/analytics/collect/v1/projects/" +
                  UrlText::Encode(keys.projectId) + "/environments/" +
                  UrlText::Encode(keys.environment);
  call.http.headers = {{"Content-Type", "application/json"}};
  ordered_json list = ordered_json::array();
  size_t bytes = 0;
  for (const OutboxEvent& event : waiting.first(std::min(waiting.size(), MaxBatchEvents))) {
    ordered_json wire = EaWireEvent(event);
    const size_t size = wire.dump().size() + 1;
    if (!list.empty() && bytes + size > MaxBodyBytes)
      break;
    bytes += size;
    list.push_back(std::move(wire));
  }
  call.events = list.size();
  call.http.body = ordered_json{{"eventList", std::move(list)}}.dump();
  return call;
}

CallOutcome EngineAnalyticsChannel::Answer(const ChannelCall&, const HttpAnswer& answer,
                                           std::span<const OutboxEvent> carried) {
  CallOutcome outcome;
  if (answer.status == 404) {
    outcome.kind = CallOutcome::Kind::Pause;
    outcome.reason = "404: unknown project or environment";
    return outcome;
  }
  if (answer.status >= 200 && answer.status < 300 &&
      answer.body.find_first_not_of(" \t\r\n") != std::string::npos &&
      nlohmann::json::parse(answer.body, nullptr, false).is_discarded())
    return Channel::Unacknowledged(answer);
  if (answer.status != 400) {
    if (auto common = Channel::CommonOutcome(answer))
      return *common;
    outcome.reason = fmt::format("{} from the service", answer.status);
    return outcome;
  }
  std::unordered_set<std::string> carriedUuids;
  for (const OutboxEvent& event : carried)
    carriedUuids.insert(event.uuid);
  const auto body = nlohmann::json::parse(answer.body, nullptr, false);
  const auto errors = body.is_object() ? body.find("errors") : body.end();
  if (errors != body.end() && errors->is_array()) {
    for (const auto& error : *errors) {
      const auto uuid = error.is_object() ? error.find("eventUUID") : error.end();
      if (uuid == error.end() || !uuid->is_string())
        continue;
      const std::string text = uuid->get<std::string>();
      if (carriedUuids.erase(text))
        outcome.invalid.push_back(text);
    }
  }
  if (outcome.invalid.empty()) {
    outcome.reason = "400 naming no event";
    return outcome;
  }
  outcome.kind = CallOutcome::Kind::Rejected;
  outcome.reason = fmt::format("400: {} events refused", outcome.invalid.size());
  return outcome;
}

}  // namespace sdk
