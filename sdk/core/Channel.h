#pragma once
// Channel: one outside service's side of the outbox: how waiting events become HTTP calls and what
// an answer means for them. The outbox pump owns cadence, leases, retries and bounds; a channel
// only encodes and judges, so it is tested without a network.
//
// Rules:
// - Next() gets the events waiting on the channel, oldest first, at most MaxEvents(); it returns
//   a call carrying the first `events` of them (fewer when the encoded body would pass the
//   service's size limit), a call of the channel's own with `events` = 0 (a handshake such as
//   GameAnalytics' init, sent before any event), or nothing (not ready: keys missing, paused).
// - Answer() judges the answer to a call Next() built, with the events it carried.
// - CommonOutcome() gives the rules every channel shares: transport errors, 408, 429 and every
//   5xx retry (429 and 503 honour Retry-After); 413 splits the batch; 401 and 403 pause the
//   channel with everything kept; other 4xx are the channel's to read (Rejected with the events
//   the answer names, or Retry when it names none); 2xx delivers. Each channel checks that a
//   2xx carries its service's acknowledgement first (Unacknowledged otherwise).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/core/HttpCall.h"
#include "sdk/core/OutboxEvent.h"

namespace sdk {

struct ChannelCall {
  HttpCall http;
  size_t events = 0;  // how many of the offered events the call carries; 0 = the channel's own
};

struct CallOutcome {
  enum class Kind {
    Delivered,  // every carried event is held by the service: delete them
    Retry,      // keep them all, back off (from 2 s doubling to 300 s, or retryAfter)
    Split,      // the body was too large: keep them, send half as many per call next time
    Pause,      // the keys are refused: keep everything, stop sending until restart or new keys
    Rejected,   // the answer names `invalid` events: set those aside, the rest are delivered
  };
  Kind kind = Kind::Retry;
  std::optional<double> retryAfterSeconds;
  std::vector<std::string> invalid;  // UUIDs of the carried events the service refused
  std::string reason;                // for the log: status and a short cause, never a key
};

class Channel {
 public:
  virtual ~Channel() = default;
  virtual std::string_view Name() const = 0;  // the outbox's channel key, e.g. "gameanalytics"
  virtual double FlushInterval() const = 0;   // seconds between sending passes
  // A pass starts early once this many events wait.
  virtual size_t FlushCount() const { return SIZE_MAX; }
  virtual size_t MaxEvents() const = 0;  // events offered to one call

  virtual std::optional<ChannelCall> Next(std::span<const OutboxEvent> waiting,
                                          int64_t nowUnixMs) = 0;
  virtual CallOutcome Answer(const ChannelCall& call, const HttpAnswer& answer,
                             std::span<const OutboxEvent> carried) = 0;

  // The shared rules above; `std::nullopt` for a 4xx the channel must read itself.
  static std::optional<CallOutcome> CommonOutcome(const HttpAnswer& answer);
  // A 2xx whose body is not the service's own acknowledgement (a captive portal's or a proxy's
  // page): nothing says the events arrived, so they are kept and retried.
  static CallOutcome Unacknowledged(const HttpAnswer& answer);
};

}  // namespace sdk
