#include "sdk/outbox/OutboxClock.h"

#include <chrono>

namespace sdk {

int64_t SystemOutboxClock::UtcNowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SystemOutboxClock::MonotonicNowMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace sdk
