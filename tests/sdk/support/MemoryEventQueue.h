#pragma once
// MemoryEventQueue: an EventQueue that keeps what the clients queue, so their encodings are read
// without an outbox; it hands the kept events to a channel as the outbox would.
#include <string>
#include <string_view>
#include <vector>

#include "engine/device/Uuid.h"
#include "sdk/core/EventQueue.h"

namespace sc::test {

struct QueuedEvent {
  std::string channel;
  sdk::OutboxEvent event;
};

class MemoryEventQueue : public sdk::EventQueue {
 public:
  std::string Queue(std::string_view channel, std::string payload,
                    sdk::EventPriority priority) override {
    QueuedEvent queued{std::string(channel), {}};
    queued.event.id = int64_t(_queued.size()) + 1;
    queued.event.uuid = engine::NewUuid();
    queued.event.payload = std::move(payload);
    queued.event.priority = priority;
    _queued.push_back(std::move(queued));
    return _queued.back().event.uuid;
  }

  const std::vector<QueuedEvent>& queued() const { return _queued; }
  std::vector<sdk::OutboxEvent> Events() const {
    std::vector<sdk::OutboxEvent> events;
    for (const auto& queued : _queued)
      events.push_back(queued.event);
    return events;
  }
  void Clear() { _queued.clear(); }

 private:
  std::vector<QueuedEvent> _queued;
};

}  // namespace sc::test
