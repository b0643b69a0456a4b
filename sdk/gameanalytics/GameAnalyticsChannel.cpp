#include "sdk/gameanalytics/GameAnalyticsChannel.h"

#include <fmt/format.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "engine/device/Sha256.h"
#include "sdk/core/Base64.h"
#include "sdk/core/Gzip.h"
#include "sdk/core/UrlText.h"

namespace sdk {

using ordered_json = nlohmann::ordered_json;

GameAnalyticsChannel::GameAnalyticsChannel(SdkSettings::GameAnalytics settings,
                                           std::string osVersion)
    : _settings(std::move(settings)), _osVersion(std::move(osVersion)) {}

void GameAnalyticsChannel::SetSettings(SdkSettings::GameAnalytics settings) {
  std::lock_guard lock(_mutex);
  _settings = std::move(settings);
  _offsetSeconds.reset();
  ++_keysVersion;
}

std::optional<int64_t> GameAnalyticsChannel::ServerOffsetSeconds() const {
  std::lock_guard lock(_mutex);
  return _offsetSeconds;
}

std::string GameAnalyticsChannel::EncodeEvents(std::span<const OutboxEvent> events,
                                               int64_t offsetSeconds) const {
  ordered_json array = ordered_json::array();
  for (const OutboxEvent& event : events) {
    ordered_json object = ordered_json::parse(event.payload, nullptr, false);
    if (!object.is_object()) {
      // A damaged row still travels under its UUID: the collector names it in its 400 and the
      // outbox sets it aside, instead of it blocking the queue or vanishing unseen.
      object = ordered_json{{"category", "unreadable"}};
    }
    if (auto ts = object.find("client_ts"); ts != object.end() && ts->is_number_integer())
      *ts = ts->get<int64_t>() + offsetSeconds;
    object["event_uuid"] = event.uuid;
    array.push_back(std::move(object));
  }
  return array.dump();
}

HttpCall GameAnalyticsChannel::Signed(const std::string& url, const std::string& json,
                                      const std::string& secret) const {
  HttpCall call;
  call.url = url;
  call.body = Gzip::Compress(json);
  const auto digest = engine::Sha256::Hmac(secret, call.body);
  call.headers = {
      {"Content-Type", "application/json"},
      {"Content-Encoding", "gzip"},
      {"Authorization", Base64::Encode(std::string_view(
                            reinterpret_cast<const char*>(digest.data()), digest.size()))}};
  return call;
}

std::optional<ChannelCall> GameAnalyticsChannel::Next(std::span<const OutboxEvent> waiting,
                                                      int64_t nowUnixMs) {
  std::unique_lock lock(_mutex);
  const SdkSettings::GameAnalytics keys = _settings;
  if (keys.url.empty() || keys.gameKey.empty() || keys.secretKey.empty())
    return std::nullopt;
  const std::string base = keys.url + "/v2/" + UrlText::Encode(keys.gameKey);
  if (!_offsetSeconds) {
    _initSentAtMs = nowUnixMs;
    _initKeysVersion = _keysVersion;
    lock.unlock();
    const ordered_json init = {
        {"platform", "linux"}, {"os_version", _osVersion}, {"sdk_version", "rest api v2"}};
    return ChannelCall{Signed(base + "/init", init.dump(), keys.secretKey), 0};
  }
  const int64_t offset = *_offsetSeconds;
  lock.unlock();
  if (waiting.empty())
    return std::nullopt;

  size_t count = std::min(waiting.size(), MaxBatchEvents);
  while (true) {
    ChannelCall call{
        Signed(base + "/events", EncodeEvents(waiting.first(count), offset), keys.secretKey),
        count};
    if (call.http.body.size() <= MaxBodyBytes || count == 1)
      return call;
    // Compressed size grows about linearly with the events: aim a little under the cap.
    const double share = double(MaxBodyBytes) / double(call.http.body.size());
    count = std::clamp<size_t>(size_t(double(count) * share * 0.95), 1, count - 1);
  }
}

CallOutcome GameAnalyticsChannel::Answer(const ChannelCall& call, const HttpAnswer& answer,
                                         std::span<const OutboxEvent> carried) {
  if (call.events == 0)
    return AnswerInit(answer);
  return AnswerEvents(answer, carried);
}

CallOutcome GameAnalyticsChannel::AnswerInit(const HttpAnswer& answer) {
  CallOutcome outcome;
  if (answer.status == 200) {
    const auto body = nlohmann::json::parse(answer.body, nullptr, false);
    const auto ts = body.is_object() ? body.find("server_ts") : body.end();
    if (ts == body.end() || !ts->is_number_integer()) {
      outcome.reason = "200 to init without a server_ts";
      return outcome;
    }
    if (body.value("enabled", true) == false) {
      outcome.kind = CallOutcome::Kind::Pause;
      outcome.reason = "the collector disabled this game";
      return outcome;
    }
    std::lock_guard lock(_mutex);
    // An init sent with keys since replaced says nothing about the new ones.
    if (_initKeysVersion == _keysVersion)
      _offsetSeconds = ts->get<int64_t>() - _initSentAtMs / 1000;
    outcome.kind = CallOutcome::Kind::Delivered;
    outcome.reason = "200 init";
    return outcome;
  }
  if (auto common = Channel::CommonOutcome(answer))
    return *common;
  outcome.reason = fmt::format("{} to init", answer.status);
  return outcome;
}

CallOutcome GameAnalyticsChannel::AnswerEvents(const HttpAnswer& answer,
                                               std::span<const OutboxEvent> carried) {
  if (answer.status >= 200 && answer.status < 300 &&
      !nlohmann::json::parse(answer.body, nullptr, false).is_object())
    return Channel::Unacknowledged(answer);
  if (answer.status != 400) {
    if (auto common = Channel::CommonOutcome(answer))
      return *common;
    CallOutcome retry;
    retry.reason = fmt::format("{} from the collector", answer.status);
    return retry;
  }
  std::unordered_set<std::string> carriedUuids;
  for (const OutboxEvent& event : carried)
    carriedUuids.insert(event.uuid);
  CallOutcome outcome;
  const auto body = nlohmann::json::parse(answer.body, nullptr, false);
  if (body.is_array()) {
    for (const auto& failure : body) {
      if (!failure.is_object())
        continue;
      const auto event = failure.find("event");
      if (event == failure.end() || !event->is_object())
        continue;
      const auto uuid = event->find("event_uuid");
      if (uuid != event->end() && uuid->is_string() &&
          carriedUuids.count(uuid->get<std::string>()) &&
          std::find(outcome.invalid.begin(), outcome.invalid.end(), uuid->get<std::string>()) ==
              outcome.invalid.end())
        outcome.invalid.push_back(uuid->get<std::string>());
    }
  }
  if (outcome.invalid.empty()) {
    outcome.kind = CallOutcome::Kind::Retry;
    outcome.reason = "400 naming no event";
    return outcome;
  }
  outcome.kind = CallOutcome::Kind::Rejected;
  outcome.reason = fmt::format("400: {} events failed validation", outcome.invalid.size());
  return outcome;
}

}  // namespace sdk
