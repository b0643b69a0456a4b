#pragma once
// AppsFlyerChannel: the outbox's "appsflyer" channel over the S2S in-app event API.
//
// Rules:
// - Without a URL, app id and developer key, Next() offers nothing: events wait.
// - One event per request: the queued body plus "af_customer_event_id" = its outbox UUID, with
//   the developer key in the `authentication` header.
// - 200 "OK" delivers (any other 2xx body is retried: a portal's page is no proof); 400
//   "Failed to Authenticate" pauses (as 401 and 403 do); any other 400 refuses the one event
//   (Rejected); 5xx and transport errors are retried.
// - Next()/Answer() run on the outbox's worker; SetSettings() may be called from any thread.
#include <mutex>

#include "sdk/core/Channel.h"
#include "sdk/core/SdkSettings.h"

namespace sdk {

class AppsFlyerChannel : public Channel {
 public:
  explicit AppsFlyerChannel(SdkSettings::AppsFlyer settings);
  void SetSettings(SdkSettings::AppsFlyer settings);

  std::string_view Name() const override { return "appsflyer"; }
  double FlushInterval() const override { return 5; }
  size_t MaxEvents() const override { return 1; }
  std::optional<ChannelCall> Next(std::span<const OutboxEvent> waiting, int64_t nowUnixMs) override;
  CallOutcome Answer(const ChannelCall& call, const HttpAnswer& answer,
                     std::span<const OutboxEvent> carried) override;

  // The request body for a queued payload and its UUID.
  static std::string Body(std::string_view payload, const std::string& uuid);

 private:
  mutable std::mutex _mutex;
  SdkSettings::AppsFlyer _settings;
};

}  // namespace sdk
