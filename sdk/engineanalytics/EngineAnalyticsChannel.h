#pragma once
// EngineAnalyticsChannel: the outbox's "engineanalytics" channel over the collect endpoint.
//
// Rules:
// - Without a URL, project id and environment, Next() offers nothing: events wait.
// - One call carries up to MaxBatchEvents events as {"eventList":[...]}, each with "eventUUID"
//   = its outbox UUID (the service deduplicates by it); the body stays under MaxBodyBytes.
// - 204 (any 2xx without a body, or with a JSON one) delivers; a 2xx with another body (a
//   portal's page) is retried; 400 naming events by eventUUID rejects those; a 400 naming none is
//   retried; 404 (unknown project or environment) pauses, as 401 and 403 do.
// - Next()/Answer() run on the outbox's worker; SetSettings() may be called from any thread.
#include <mutex>

#include "sdk/core/Channel.h"
#include "sdk/core/SdkSettings.h"

namespace sdk {

class EngineAnalyticsChannel : public Channel {
 public:
  static constexpr size_t MaxBatchEvents = 200;
  static constexpr size_t MaxBodyBytes = 512 * 1024;

  explicit EngineAnalyticsChannel(SdkSettings::EngineAnalytics settings);
  void SetSettings(SdkSettings::EngineAnalytics settings);

  std::string_view Name() const override { return "engineanalytics"; }
  double FlushInterval() const override { return 60; }
  size_t MaxEvents() const override { return MaxBatchEvents; }
  std::optional<ChannelCall> Next(std::span<const OutboxEvent> waiting, int64_t nowUnixMs) override;
  CallOutcome Answer(const ChannelCall& call, const HttpAnswer& answer,
                     std::span<const OutboxEvent> carried) override;

 private:
  mutable std::mutex _mutex;
  SdkSettings::EngineAnalytics _settings;
};

}  // namespace sdk
