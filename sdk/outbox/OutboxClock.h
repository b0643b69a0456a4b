#pragma once
// OutboxClock: the two times the outbox reads. UTC stamps queued rows and ages them out; the
// monotonic clock paces passes and back-off, so a wall-clock jump never stalls or floods sending.
// Tests drive both by hand, so a 300 s back-off or a 30-day expiry takes milliseconds.
#include <atomic>
#include <cstdint>

namespace sdk {

class OutboxClock {
 public:
  virtual ~OutboxClock() = default;
  virtual int64_t UtcNowMs() const = 0;        // milliseconds since the Unix epoch
  virtual int64_t MonotonicNowMs() const = 0;  // milliseconds on a clock that never goes back
};

class SystemOutboxClock final : public OutboxClock {
 public:
  int64_t UtcNowMs() const override;
  int64_t MonotonicNowMs() const override;
};

// Safe to move from one thread while the outbox's worker reads it.
class ManualOutboxClock final : public OutboxClock {
 public:
  explicit ManualOutboxClock(int64_t utcStartMs = 1798761600000 /* 2027-01-01 */)
      : _utc(utcStartMs) {}
  int64_t UtcNowMs() const override { return _utc.load(); }
  int64_t MonotonicNowMs() const override { return _monotonic.load(); }
  // Moves both clocks on.
  void Advance(int64_t ms) {
    _utc += ms;
    _monotonic += ms;
  }
  // Moves the wall clock only (the user set the date, or days passed while the game was off).
  void AdvanceUtc(int64_t ms) { _utc += ms; }

 private:
  std::atomic<int64_t> _utc;
  std::atomic<int64_t> _monotonic{0};
};

}  // namespace sdk
