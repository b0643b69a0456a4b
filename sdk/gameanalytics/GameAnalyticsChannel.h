#pragma once
// GameAnalyticsChannel: the outbox's "gameanalytics" channel over the collector's REST API v2.
//
// Rules:
// - Without a URL, game key and secret key, Next() offers nothing: events wait.
// - The first call of a process (and after new keys) is the init call (events = 0); its 200
//   gives the collector's server_ts, and every later event's client_ts is corrected by the
//   difference to the local clock at the init's sending (queued payloads keep the local time).
// - An events call carries at most 500 events and at most MaxBodyBytes gzipped: fewer when the
//   whole batch would pass it. Each event gets "event_uuid" = its outbox UUID.
// - Bodies are gzipped; Authorization is base64(HMAC-SHA256(secret, gzipped bytes)).
// - An events call is delivered by a 2xx with a JSON object ({}); any other 2xx body (empty, a
//   portal's page) is retried.
// - 400 naming events (by event.event_uuid) rejects exactly those; a 400 naming none is retried.
// - Next()/Answer() run on the outbox's worker; SetSettings() may be called from any thread.
#include <mutex>
#include <optional>
#include <string>

#include "sdk/core/Channel.h"
#include "sdk/core/SdkSettings.h"

namespace sdk {

class GameAnalyticsChannel : public Channel {
 public:
  static constexpr size_t MaxBodyBytes = 900 * 1024;
  static constexpr size_t MaxBatchEvents = 500;

  GameAnalyticsChannel(SdkSettings::GameAnalytics settings, std::string osVersion);
  // New keys: the next call is an init again.
  void SetSettings(SdkSettings::GameAnalytics settings);

  std::string_view Name() const override { return "gameanalytics"; }
  double FlushInterval() const override { return 8; }
  size_t MaxEvents() const override { return MaxBatchEvents; }
  std::optional<ChannelCall> Next(std::span<const OutboxEvent> waiting, int64_t nowUnixMs) override;
  CallOutcome Answer(const ChannelCall& call, const HttpAnswer& answer,
                     std::span<const OutboxEvent> carried) override;

  // The server's clock minus ours, in seconds, once an init was answered.
  std::optional<int64_t> ServerOffsetSeconds() const;

  // The events array as sent (before gzip), for the events given.
  std::string EncodeEvents(std::span<const OutboxEvent> events, int64_t offsetSeconds) const;

 private:
  HttpCall Signed(const std::string& url, const std::string& json, const std::string& secret) const;
  CallOutcome AnswerInit(const HttpAnswer& answer);
  CallOutcome AnswerEvents(const HttpAnswer& answer, std::span<const OutboxEvent> carried);

  mutable std::mutex _mutex;
  SdkSettings::GameAnalytics _settings;
  const std::string _osVersion;
  std::optional<int64_t> _offsetSeconds;
  int64_t _initSentAtMs = 0;
  int _keysVersion = 0;      // bumped by SetSettings
  int _initKeysVersion = 0;  // the keys the init in flight was sent with
};

}  // namespace sdk
