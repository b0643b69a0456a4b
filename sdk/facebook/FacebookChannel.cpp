#include "sdk/facebook/FacebookChannel.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <unordered_set>

#include "sdk/core/UrlText.h"

namespace sdk {

using ordered_json = nlohmann::ordered_json;

namespace {

struct FbQueued {
  bool advertiserTracking = false;
  bool applicationTracking = true;
  std::string anonId;
  ordered_json entry;
};

FbQueued FbRead(const OutboxEvent& event) {
  const ordered_json payload = ordered_json::parse(event.payload, nullptr, false);
  FbQueued queued;
  if (payload.is_object()) {
    queued.advertiserTracking = payload.value("advertiser_tracking_enabled", false);
    queued.applicationTracking = payload.value("application_tracking_enabled", true);
    queued.anonId = payload.value("anon_id", "");
    if (payload.contains("entry") && payload["entry"].is_object())
      queued.entry = payload["entry"];
  }
  // A damaged row travels as an entry without a name: the service names it in its 400.
  if (!queued.entry.is_object())
    queued.entry = ordered_json::object();
  queued.entry["_event_uuid"] = event.uuid;
  return queued;
}

void FbAddField(std::string& form, std::string_view name, std::string_view value) {
  if (!form.empty())
    form += '&';
  form += UrlText::Encode(name);
  form += '=';
  form += UrlText::Encode(value);
}

}  // namespace

FacebookChannel::FacebookChannel(SdkSettings::Facebook settings) : _settings(std::move(settings)) {}

void FacebookChannel::SetSettings(SdkSettings::Facebook settings) {
  std::lock_guard lock(_mutex);
  _settings = std::move(settings);
}

std::optional<ChannelCall> FacebookChannel::Next(std::span<const OutboxEvent> waiting, int64_t) {
  SdkSettings::Facebook keys;
  {
    std::lock_guard lock(_mutex);
    keys = _settings;
  }
  if (keys.url.empty() || keys.appId.empty() || keys.accessToken.empty() || waiting.empty())
    return std::nullopt;
  const FbQueued first = FbRead(waiting.front());
  ordered_json entries = ordered_json::array({first.entry});
  for (const OutboxEvent& event : waiting.subspan(1)) {
    if (entries.size() >= MaxBatchEvents)
      break;
    FbQueued next = FbRead(event);
    // One request has one set of flags: a change of consent starts the next request.
    if (next.advertiserTracking != first.advertiserTracking ||
        next.applicationTracking != first.applicationTracking || next.anonId != first.anonId)
      break;
    entries.push_back(std::move(next.entry));
  }
  ChannelCall call;
  call.events = entries.size();
  call.http.url = keys.url + "/" + UrlText::Encode(keys.appId) + "/activities";
  call.http.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  std::string& form = call.http.body;
  FbAddField(form, "access_token", keys.accessToken);
  FbAddField(form, "event", "CUSTOM_APP_EVENTS");
  FbAddField(form, "custom_events", entries.dump());
  FbAddField(form, "advertiser_tracking_enabled", first.advertiserTracking ? "1" : "0");
  FbAddField(form, "application_tracking_enabled", first.applicationTracking ? "1" : "0");
  if (!first.anonId.empty())
    FbAddField(form, "anon_id", first.anonId);
  return call;
}

CallOutcome FacebookChannel::Answer(const ChannelCall&, const HttpAnswer& answer,
                                    std::span<const OutboxEvent> carried) {
  const auto body = nlohmann::json::parse(answer.body, nullptr, false);
  const auto error = body.is_object() ? body.find("error") : body.end();
  const int code = error != body.end() && error->is_object() ? error->value("code", 0) : 0;
  CallOutcome outcome;
  const auto success = body.is_object() ? body.find("success") : body.end();
  if (answer.status >= 200 && answer.status < 300 &&
      !(success != body.end() && success->is_boolean() && success->get<bool>()))
    return Channel::Unacknowledged(answer);
  // A refused token says so by its code whatever the status.
  if (code == 190 && answer.status >= 400) {
    outcome.kind = CallOutcome::Kind::Pause;
    outcome.reason = fmt::format("{}: the access token is refused (code 190)", answer.status);
    return outcome;
  }
  if (answer.status != 400 || code != 100) {
    if (auto common = Channel::CommonOutcome(answer))
      return *common;
    outcome.reason = fmt::format("{} (code {}) from the service", answer.status, code);
    return outcome;
  }
  std::unordered_set<std::string> carriedUuids;
  for (const OutboxEvent& event : carried)
    carriedUuids.insert(event.uuid);
  const auto data = error->find("error_data");
  if (data != error->end() && data->is_object() && data->contains("invalid_event_uuids") &&
      (*data)["invalid_event_uuids"].is_array()) {
    for (const auto& uuid : (*data)["invalid_event_uuids"])
      if (uuid.is_string() && carriedUuids.erase(uuid.get<std::string>()))
        outcome.invalid.push_back(uuid.get<std::string>());
  }
  if (outcome.invalid.empty()) {
    outcome.reason = "400 (code 100) naming no event";
    return outcome;
  }
  outcome.kind = CallOutcome::Kind::Rejected;
  outcome.reason = fmt::format("400 (code 100): {} events refused", outcome.invalid.size());
  return outcome;
}

}  // namespace sdk
