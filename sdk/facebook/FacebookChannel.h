#pragma once
// FacebookChannel: the outbox's "facebook" channel over Graph's /{app-id}/activities.
//
// Rules:
// - Without a URL, app id and access token, Next() offers nothing: events wait.
// - One form POST (event=CUSTOM_APP_EVENTS) carries the oldest waiting events that share their
//   tracking flags and anon_id, at most MaxBatchEvents, each custom_events entry with
//   "_event_uuid" = its outbox UUID. A pass starts early once more than 100 events wait.
// - Error code 190 (bad token) pauses; code 100 with error_data.invalid_event_uuids rejects the
//   named carried events; any other 4xx answer is retried, and so is a 2xx without
//   {"success":true} (a portal's page is no proof the events arrived).
// - Next()/Answer() run on the outbox's worker; SetSettings() may be called from any thread.
#include <mutex>

#include "sdk/core/Channel.h"
#include "sdk/core/SdkSettings.h"

namespace sdk {

class FacebookChannel : public Channel {
 public:
  static constexpr size_t MaxBatchEvents = 100;

  explicit FacebookChannel(SdkSettings::Facebook settings);
  void SetSettings(SdkSettings::Facebook settings);

  std::string_view Name() const override { return "facebook"; }
  double FlushInterval() const override { return 15; }
  size_t FlushCount() const override { return 101; }
  size_t MaxEvents() const override { return MaxBatchEvents; }
  std::optional<ChannelCall> Next(std::span<const OutboxEvent> waiting, int64_t nowUnixMs) override;
  CallOutcome Answer(const ChannelCall& call, const HttpAnswer& answer,
                     std::span<const OutboxEvent> carried) override;

 private:
  mutable std::mutex _mutex;
  SdkSettings::Facebook _settings;
};

}  // namespace sdk
