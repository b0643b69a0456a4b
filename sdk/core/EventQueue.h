#pragma once
// EventQueue: where a client puts an event for later delivery. The outbox is the real one; tests
// of a client's encoding may hold the queued payloads in memory.
#include <string>
#include <string_view>

#include "sdk/core/OutboxEvent.h"

namespace sdk {

class EventQueue {
 public:
  virtual ~EventQueue() = default;
  // Queues `payload` on `channel` and returns the event's new UUID, or "" when it was refused
  // (logged by the queue). Never blocks on the network.
  virtual std::string Queue(std::string_view channel, std::string payload,
                            EventPriority priority) = 0;
};

}  // namespace sdk
