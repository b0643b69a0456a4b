#pragma once
// OutboxEvent: one queued report as a channel sees it when the outbox offers it for sending.
#include <cstdint>
#include <string>

namespace sdk {

// Low events are evicted first when the outbox is full; Critical ones (sessions, purchases) never.
enum class EventPriority : int { Low = 0, Normal = 1, Critical = 2 };

struct OutboxEvent {
  int64_t id = 0;       // the outbox row
  std::string uuid;     // lowercase UUID v4, made at enqueue, the same on every retry
  std::string payload;  // the channel's own encoding of the event (usually a JSON object)
  EventPriority priority = EventPriority::Normal;
  int64_t queuedAtMs = 0;  // UTC, milliseconds since the Unix epoch
  int attempts = 0;        // sends tried before this one
};

}  // namespace sdk
