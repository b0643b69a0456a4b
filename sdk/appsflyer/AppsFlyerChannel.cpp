#include "sdk/appsflyer/AppsFlyerChannel.h"

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "sdk/core/UrlText.h"

namespace sdk {
namespace {

// The service answers a collected event with the text "OK".
bool AfAcknowledged(std::string_view body) {
  const size_t first = body.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return false;
  const size_t last = body.find_last_not_of(" \t\r\n");
  return body.substr(first, last - first + 1) == "OK";
}

}  // namespace

AppsFlyerChannel::AppsFlyerChannel(SdkSettings::AppsFlyer settings)
    : _settings(std::move(settings)) {}

void AppsFlyerChannel::SetSettings(SdkSettings::AppsFlyer settings) {
  std::lock_guard lock(_mutex);
  _settings = std::move(settings);
}

std::string AppsFlyerChannel::Body(std::string_view payload, const std::string& uuid) {
  auto body = nlohmann::ordered_json::parse(payload, nullptr, false);
  // A damaged row goes without its fields: the service refuses it and the outbox sets it aside.
  if (!body.is_object())
    body = nlohmann::ordered_json::object();
  body["af_customer_event_id"] = uuid;
  return body.dump();
}

std::optional<ChannelCall> AppsFlyerChannel::Next(std::span<const OutboxEvent> waiting, int64_t) {
  SdkSettings::AppsFlyer keys;
  {
    std::lock_guard lock(_mutex);
    keys = _settings;
  }
  if (keys.url.empty() || keys.appId.empty() || keys.devKey.empty() || waiting.empty())
    return std::nullopt;
  ChannelCall call;
  call.events = 1;
  call.http.url = keys.url + "/inappevent/" + UrlText::Encode(keys.appId);
  call.http.headers = {{"authentication", keys.devKey}, {"Content-Type", "application/json"}};
  call.http.body = Body(waiting.front().payload, waiting.front().uuid);
  return call;
}

CallOutcome AppsFlyerChannel::Answer(const ChannelCall&, const HttpAnswer& answer,
                                     std::span<const OutboxEvent> carried) {
  if (answer.status >= 200 && answer.status < 300 && !AfAcknowledged(answer.body))
    return Channel::Unacknowledged(answer);
  if (answer.status != 400) {
    if (auto common = Channel::CommonOutcome(answer))
      return *common;
    CallOutcome retry;
    retry.reason = fmt::format("{} from the service", answer.status);
    return retry;
  }
  CallOutcome outcome;
  if (answer.body.find("Failed to Authenticate") != std::string::npos) {
    outcome.kind = CallOutcome::Kind::Pause;
    outcome.reason = "400: the developer key is refused";
    return outcome;
  }
  if (carried.empty()) {
    outcome.reason = "400 for no event";
    return outcome;
  }
  outcome.kind = CallOutcome::Kind::Rejected;
  outcome.invalid = {carried.front().uuid};
  // The service's short texts name no key; the first line is enough for the log.
  outcome.reason = "400: " + answer.body.substr(0, std::min<size_t>(answer.body.find('\n'), 80));
  return outcome;
}

}  // namespace sdk
