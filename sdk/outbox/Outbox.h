#pragma once
// Outbox: the one durable queue of reports to outside services, and the worker that sends them.
//
// Rules:
// - Queue() (any thread, the frame thread in practice) makes the event's UUID and appends it to
//   a list in memory under a short lock: no SQLite, no file, no system call beyond waking the
//   worker when the list was empty. The worker commits what was queued in one transaction per
//   wake, a few ms later (commitDelay lets a frame's events share a transaction).
// - Committed rows are "durable": they survive SIGKILL and power loss (synchronous=FULL). Stats()
//   counts them; with onDurable set, Pump() (the owner's thread, once per frame) hands over each
//   committed batch's UUIDs.
// - Per channel (AddChannel), the worker runs a pass every FlushInterval() seconds, or at once
//   when FlushCount() events wait: it offers the MaxEvents() oldest waiting rows to Next() and
//   sends the call; a delivered call is followed at once by the next while events wait. One call
//   per channel is in flight at a time; its rows are leased in memory and not offered again
//   until it is answered. After a restart every row is offered again with the same UUID, which
//   lets the service drop what it already holds. Next() and Answer() run on the worker.
// - Answers: Delivered deletes the carried rows; Retry keeps them and backs the channel off (2 s
//   doubling to 300 s; a Retry-After replaces the step, up to 300 s); Split halves the events
//   offered per call (min 1, until restart) and tries again at once (at 1, it backs off instead);
//   Pause keeps everything and stops the channel until restart; Rejected moves the named carried
//   rows to dead_letter (reason, time) and deletes the rest as delivered.
// - Bounds: maxRows rows and maxBytes payload bytes; eviction takes the oldest Low events, then
//   Normal, never Critical, counts them and logs one warning with the counts. Events older than
//   maxAge are deleted and counted. Freed pages go back to the file system.
// - Shutdown(max) refuses new events, commits what was queued, lets every channel send what waits
//   for at most `max` of real time (calls still open then are dropped, their rows kept), and
//   stops the worker. The destructor does the same with 1 s when it was not called.
// - Options::ownThread = false runs no thread: tests drive the worker with RunOnce() on a
//   ManualOutboxClock, so back-off and expiry take no real time.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "sdk/core/Channel.h"
#include "sdk/core/EventQueue.h"
#include "sdk/outbox/OutboxClock.h"
#include "sdk/outbox/UuidSource.h"

namespace sdk {

class HttpSender;
class OutboxStore;

struct OutboxStats {
  int64_t queued = 0;        // accepted by Queue() since start
  int64_t refused = 0;       // refused by Queue() (after Shutdown, or while the file is missing)
  int64_t durable = 0;       // committed to the file since start
  int64_t delivered = 0;     // deleted after the service took them (persisted)
  int64_t retried = 0;       // calls answered Retry since start
  int64_t deadLettered = 0;  // moved to dead_letter (persisted)
  int64_t evicted = 0;       // pushed out by the bounds (persisted)
  int64_t expired = 0;       // older than maxAge (persisted)
  int64_t rows = 0;          // rows in the file
  int64_t bytes = 0;         // payload bytes in the file
  int64_t inFlight = 0;      // calls sent and not yet answered
  int64_t frameThreadStoreCalls = 0;  // store calls made on Options::frameThread (must stay 0)
  bool open = false;                  // the file is open
  std::map<std::string, int64_t, std::less<>> waiting;  // rows per channel
  std::map<std::string, bool, std::less<>> paused;      // per registered channel
};

// One committed batch, as Pump() hands it over.
struct DurableBatch {
  std::vector<std::string> uuids;
  int64_t durableTotal = 0;  // committed since start, this batch included
};

class Outbox final : public EventQueue {
 public:
  struct Options {
    std::string dataDir;
    bool ownThread = true;
    const OutboxClock* clock = nullptr;  // null: the system's clocks
    int64_t maxRows = 10000;
    int64_t maxBytes = int64_t(8) << 20;
    int64_t maxAgeMs = int64_t(30) * 24 * 3600 * 1000;
    std::chrono::milliseconds commitDelay{2};
    // The thread whose store calls are counted in Stats().frameThreadStoreCalls.
    std::thread::id frameThread{};
    std::function<void(const DurableBatch&)> onDurable;
  };

  explicit Outbox(Options options);
  ~Outbox() override;
  Outbox(const Outbox&) = delete;
  Outbox& operator=(const Outbox&) = delete;

  std::string Queue(std::string_view channel, std::string payload, EventPriority priority) override;
  void AddChannel(std::unique_ptr<Channel> channel);
  // Hands committed batches to onDurable; the owner's thread, once per frame.
  void Pump();
  OutboxStats Stats() const;
  void Shutdown(std::chrono::milliseconds max = std::chrono::seconds(1));

  // One step of the worker (only without ownThread): adopts channels, commits what was queued,
  // expires, starts due passes, waits up to `wait` for answers and applies them.
  void RunOnce(std::chrono::milliseconds wait = std::chrono::milliseconds(0));
  // RunOnce until no call is in flight and nothing was queued, at most `max` of real time; true
  // when it got there (tests against a loopback server).
  bool RunUntilIdle(std::chrono::milliseconds max = std::chrono::seconds(10));

 private:
  struct Pending;
  struct Worker;
  struct ChannelState;

  void WorkerMain();
  // One worker step; `sleep`: wait in curl's poll even with nothing in flight (the thread).
  void Step(int waitMs, bool sleep);
  void TakeQueued();
  void EnsureOpen(int64_t now);
  void CommitQueued();
  void ExpireOld();
  bool Due(const ChannelState& channel, int64_t now) const;
  void StartCall(ChannelState& channel, int64_t now);
  void Apply(ChannelState& channel, const HttpAnswer& answer, int64_t now);
  void BackOff(ChannelState& channel, const CallOutcome& outcome, int64_t now);
  bool Idle() const;  // nothing queued, in flight or due
  int NextWakeMs(int64_t now) const;
  void Publish();
  // Commits, sends until idle or `deadline`, drops what is still open; then stops.
  void Drain(std::chrono::steady_clock::time_point deadline);

  Options _options;
  SystemOutboxClock _systemClock;
  const OutboxClock& _clock;
  std::unique_ptr<HttpSender> _sender;  // Wakeup() is called from Queue's thread

  mutable std::mutex _queueMutex;  // guards the members up to _worker
  std::vector<Pending> _queued;
  int64_t _backlog = 0;  // queued events the worker holds but could not commit yet
  bool _stopping = false;
  std::chrono::steady_clock::time_point _deadline;
  std::vector<std::unique_ptr<Channel>> _newChannels;
  UuidSource _uuids;
  bool _closed = false;
  int64_t _queuedCount = 0;
  int64_t _refusedCount = 0;
  std::vector<DurableBatch> _durable;
  OutboxStats _published;  // the worker's last view, for Stats()

  std::unique_ptr<Worker> _worker;  // the worker's own state; only its thread touches it
  bool _shutDown = false;
  std::thread _thread;  // last: starts after everything above exists
};

}  // namespace sdk
