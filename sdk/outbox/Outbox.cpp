#include "sdk/outbox/Outbox.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "engine/log/Debug.h"
#include "sdk/outbox/HttpSender.h"
#include "sdk/outbox/OutboxStore.h"

namespace sdk {
namespace {

using OutboxKind = CallOutcome::Kind;
using RealClock = std::chrono::steady_clock;

constexpr double FirstBackoffSeconds = 2;
constexpr double MaxBackoffSeconds = 300;
constexpr int64_t ReopenDelayMs = 5000;
constexpr int IdleWakeMs = 1000;
// A channel asking for no interval at all would keep the worker spinning.
constexpr int64_t MinIntervalMs = 10;

int64_t IntervalMs(const Channel& channel) {
  return std::max(MinIntervalMs, int64_t(channel.FlushInterval() * 1000));
}

}  // namespace

// What Queue() keeps: the UUID inline, so the frame thread allocates only the returned copy.
struct Outbox::Pending {
  std::string channel;  // a channel name fits the string's inline buffer
  std::array<char, 36> uuid{};
  std::string payload;
  EventPriority priority = EventPriority::Normal;
  int64_t queuedAtMs = 0;
};

struct Outbox::ChannelState {
  std::unique_ptr<Channel> channel;
  std::string name;
  size_t limit = 1;          // events offered per call (halved by Split)
  int64_t nextPassMs = 0;    // monotonic; the next timed pass
  int64_t quietUntilMs = 0;  // Next() had nothing: no early pass before this
  int64_t backoffUntilMs = 0;
  double backoffSeconds = 0;
  bool paused = false;
  bool continueNow = false;  // the last call went through and more may follow at once
  bool handshakeInPass = false;
  bool flushSkip = false;  // at shutdown: Next() had nothing, do not ask again
  bool inFlight = false;
  HttpSender::CallId callId = 0;
  ChannelCall call;
  std::vector<OutboxEvent> carried;
};

struct Outbox::Worker {
  std::unique_ptr<OutboxStore> store;
  int64_t nextOpenMs = 0;
  bool openFailureLogged = false;
  std::vector<ChannelState> channels;
  std::unordered_set<int64_t> leased;
  std::unordered_map<int64_t, int> attempts;  // sends tried per row, this process
  std::vector<Pending> taken;                 // swapped with _queued, keeps its capacity
  std::vector<OutboxStore::NewRow> unsaved;   // taken but not committed yet
  std::vector<std::string> durableUuids;
  int64_t durable = 0;
  int64_t retried = 0;
  int64_t refusedLogged = 0;
  bool removedRows = false;
  bool flushing = false;
};

Outbox::Outbox(Options options)
    : _options(std::move(options)),
      _clock(_options.clock ? *_options.clock : _systemClock),
      _sender(std::make_unique<HttpSender>()),
      _worker(std::make_unique<Worker>()) {
  // Both lists keep their capacity as they swap, so a frame's burst rarely grows one under the
  // lock.
  _queued.reserve(1024);
  _worker->taken.reserve(1024);
  if (_options.ownThread)
    _thread = std::thread([this] { WorkerMain(); });
}

Outbox::~Outbox() {
  Shutdown();
}

std::string Outbox::Queue(std::string_view channel, std::string payload, EventPriority priority) {
  std::string uuid;
  bool wake = false;
  {
    std::lock_guard lock(_queueMutex);
    // The bounds apply in the file; this only stops memory growing while the file cannot open.
    const int64_t memoryCap = std::max<int64_t>(2 * _options.maxRows, 20000);
    if (_closed || channel.empty() || int64_t(_queued.size()) + _backlog >= memoryCap) {
      ++_refusedCount;
      return {};
    }
    uuid = _uuids.Next();
    Pending& pending = _queued.emplace_back();
    pending.channel.assign(channel);
    std::memcpy(pending.uuid.data(), uuid.data(), pending.uuid.size());
    pending.payload = std::move(payload);
    pending.priority = priority;
    pending.queuedAtMs = _clock.UtcNowMs();
    ++_queuedCount;
    // The worker takes the whole list at once: only the first event after that needs to wake it.
    wake = _queued.size() == 1;
  }
  if (wake && _options.ownThread)
    _sender->Wakeup();
  return uuid;
}

void Outbox::AddChannel(std::unique_ptr<Channel> channel) {
  if (!channel)
    return;
  {
    std::lock_guard lock(_queueMutex);
    _newChannels.push_back(std::move(channel));
  }
  if (_options.ownThread)
    _sender->Wakeup();
}

void Outbox::Pump() {
  std::vector<DurableBatch> batches;
  {
    std::lock_guard lock(_queueMutex);
    batches.swap(_durable);
  }
  if (_options.onDurable)
    for (const DurableBatch& batch : batches)
      _options.onDurable(batch);
}

OutboxStats Outbox::Stats() const {
  std::lock_guard lock(_queueMutex);
  OutboxStats stats = _published;
  stats.queued = _queuedCount;
  stats.refused = _refusedCount;
  return stats;
}

void Outbox::Shutdown(std::chrono::milliseconds max) {
  if (_shutDown)
    return;
  _shutDown = true;
  const auto deadline = RealClock::now() + max;
  {
    std::lock_guard lock(_queueMutex);
    _closed = true;
    _stopping = true;
    _deadline = deadline;
  }
  if (_thread.joinable()) {
    _sender->Wakeup();
    _thread.join();
  } else {
    Drain(deadline);
  }
}

void Outbox::RunOnce(std::chrono::milliseconds wait) {
  if (!_options.ownThread)
    Step(int(wait.count()), false);
}

bool Outbox::RunUntilIdle(std::chrono::milliseconds max) {
  if (_options.ownThread)
    return false;
  const auto deadline = RealClock::now() + max;
  do {
    Step(20, false);
    if (Idle())
      return true;
  } while (RealClock::now() < deadline);
  return false;
}

void Outbox::WorkerMain() {
  for (;;) {
    bool queued = false;
    bool stopping = false;
    RealClock::time_point deadline;
    {
      std::lock_guard lock(_queueMutex);
      queued = !_queued.empty();
      stopping = _stopping;
      deadline = _deadline;
    }
    if (stopping) {
      Drain(deadline);
      return;
    }
    // A frame queues its events in a burst: waiting a moment lets them share one transaction.
    if (queued && _options.commitDelay.count() > 0)
      std::this_thread::sleep_for(_options.commitDelay);
    Step(NextWakeMs(_clock.MonotonicNowMs()), true);
  }
}

void Outbox::Drain(RealClock::time_point deadline) {
  Worker& w = *_worker;
  w.flushing = true;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - RealClock::now());
    const int wait = int(std::clamp<int64_t>(left.count(), 0, 50));
    Step(wait, false);
    if (Idle() || RealClock::now() >= deadline)
      break;
  }
  // Calls still open are dropped: their rows stay and go out after the next start.
  _sender->Abort();
  for (ChannelState& channel : w.channels)
    channel.inFlight = false;
  w.leased.clear();
  Publish();
  w.store.reset();  // closing checkpoints the WAL, here rather than on the caller's frame
  std::lock_guard lock(_queueMutex);
  _published.open = false;
}

void Outbox::Step(int waitMs, bool sleep) {
  Worker& w = *_worker;
  const int64_t now = _clock.MonotonicNowMs();
  TakeQueued();
  EnsureOpen(now);
  CommitQueued();
  ExpireOld();
  if (w.store) {
    for (ChannelState& channel : w.channels)
      if (Due(channel, now))
        StartCall(channel, now);
  }
  const bool waitForAnswers = _sender->inFlight() > 0;
  std::vector<HttpSender::Done> done = _sender->Wait(waitForAnswers || sleep ? waitMs : 0);
  const int64_t answeredAt = _clock.MonotonicNowMs();
  for (HttpSender::Done& finished : done) {
    for (ChannelState& channel : w.channels) {
      if (channel.inFlight && channel.callId == finished.id) {
        Apply(channel, finished.answer, answeredAt);
        break;
      }
    }
  }
  if (w.removedRows && w.store) {
    w.store->Shrink();
    w.removedRows = false;
  }
  Publish();
}

void Outbox::TakeQueued() {
  Worker& w = *_worker;
  std::vector<std::unique_ptr<Channel>> adopted;
  int64_t refused = 0;
  {
    std::lock_guard lock(_queueMutex);
    w.taken.swap(_queued);
    adopted.swap(_newChannels);
    refused = _refusedCount;
  }
  for (auto& channel : adopted) {
    ChannelState& state = w.channels.emplace_back();
    state.name = std::string(channel->Name());
    state.limit = std::max<size_t>(1, channel->MaxEvents());
    state.channel = std::move(channel);
  }
  if (refused > w.refusedLogged) {
    engine::Debug::LogWarning(
        fmt::format("Outbox: {} events refused ({} in all)", refused - w.refusedLogged, refused));
    w.refusedLogged = refused;
  }
  for (Pending& pending : w.taken) {
    OutboxStore::NewRow& row = w.unsaved.emplace_back();
    row.channel = std::move(pending.channel);
    row.uuid.assign(pending.uuid.data(), pending.uuid.size());
    row.payload = std::move(pending.payload);
    row.priority = pending.priority;
    row.queuedAtMs = pending.queuedAtMs;
  }
  w.taken.clear();
  std::lock_guard lock(_queueMutex);
  _backlog = int64_t(w.unsaved.size());
}

void Outbox::EnsureOpen(int64_t now) {
  Worker& w = *_worker;
  if (w.store || now < w.nextOpenMs)
    return;
  std::string error;
  w.store = OutboxStore::Open(_options.dataDir, error);
  if (!w.store) {
    w.nextOpenMs = now + ReopenDelayMs;
    if (!w.openFailureLogged)
      engine::Debug::LogError("Outbox: cannot open the outbox in " + _options.dataDir + " (" +
                              error + "); events are kept in memory until it opens");
    w.openFailureLogged = true;
    return;
  }
  w.store->WatchThread(_options.frameThread);
  if (w.openFailureLogged)
    engine::Debug::Log("Outbox: the outbox file is open again");
  w.openFailureLogged = false;
}

void Outbox::CommitQueued() {
  Worker& w = *_worker;
  if (!w.store || w.unsaved.empty())
    return;
  OutboxStore::Eviction evicted;
  const OutboxStore::Limits limits{_options.maxRows, _options.maxBytes};
  if (!w.store->Commit(w.unsaved, limits, evicted))
    return;  // logged by the store; tried again at the next wake
  w.durable += int64_t(w.unsaved.size());
  if (evicted.low + evicted.normal > 0) {
    w.removedRows = true;
    engine::Debug::LogWarning(fmt::format(
        "Outbox: full ({} rows, {} bytes): evicted {} low and {} normal events ({} in all)",
        w.store->rows(), w.store->bytes(), evicted.low, evicted.normal,
        w.store->counters().evicted));
  }
  DurableBatch batch;
  if (_options.onDurable) {
    batch.uuids.reserve(w.unsaved.size());
    for (const auto& row : w.unsaved)
      batch.uuids.push_back(row.uuid);
    batch.durableTotal = w.durable;
  }
  w.unsaved.clear();
  std::lock_guard lock(_queueMutex);
  _backlog = 0;
  if (_options.onDurable)
    _durable.push_back(std::move(batch));
}

void Outbox::ExpireOld() {
  Worker& w = *_worker;
  if (!w.store)
    return;
  // One seek in the age index that usually finds nothing: cheap enough for every wake.
  const int64_t expired = w.store->Expire(_clock.UtcNowMs() - _options.maxAgeMs);
  if (expired == 0)
    return;
  w.removedRows = true;
  engine::Debug::LogWarning(fmt::format("Outbox: {} events older than {} days expired ({} in all)",
                                        expired, _options.maxAgeMs / (24 * 3600 * 1000),
                                        w.store->counters().expired));
}

bool Outbox::Due(const ChannelState& channel, int64_t now) const {
  if (channel.paused || channel.inFlight || now < channel.backoffUntilMs)
    return false;
  if (channel.continueNow || now >= channel.nextPassMs)
    return !(_worker->flushing && channel.flushSkip);
  const auto& waiting = _worker->store->waiting();
  const auto it = waiting.find(channel.name);
  const int64_t count = it == waiting.end() ? 0 : it->second;
  if (_worker->flushing)
    return count > 0 && !channel.flushSkip;
  return now >= channel.quietUntilMs && count > 0 && size_t(count) >= channel.channel->FlushCount();
}

void Outbox::StartCall(ChannelState& channel, int64_t now) {
  Worker& w = *_worker;
  const int64_t interval = IntervalMs(*channel.channel);
  auto endPass = [&] {
    channel.continueNow = false;
    channel.handshakeInPass = false;
    channel.nextPassMs = now + interval;
  };
  std::vector<OutboxEvent> events = w.store->Oldest(channel.name, channel.limit, w.leased);
  for (OutboxEvent& event : events)
    event.attempts = w.attempts.contains(event.id) ? w.attempts[event.id] : 0;
  std::optional<ChannelCall> call = channel.channel->Next(events, _clock.UtcNowMs());
  if (!call || (call->events == 0 && channel.handshakeInPass)) {
    endPass();
    // Events wait but the channel cannot send them (keys missing): no early pass either.
    if (!events.empty())
      channel.quietUntilMs = now + interval;
    channel.flushSkip = w.flushing;
    return;
  }
  channel.handshakeInPass = call->events == 0;
  const size_t carried = std::min(call->events, events.size());
  events.resize(carried);
  for (const OutboxEvent& event : events) {
    w.leased.insert(event.id);
    ++w.attempts[event.id];
  }
  channel.carried = std::move(events);
  channel.call = std::move(*call);
  channel.call.events = carried;
  channel.callId = _sender->Start(channel.call.http);
  channel.inFlight = true;
  channel.continueNow = false;
}

void Outbox::Apply(ChannelState& channel, const HttpAnswer& answer, int64_t now) {
  Worker& w = *_worker;
  channel.inFlight = false;
  for (const OutboxEvent& event : channel.carried)
    w.leased.erase(event.id);
  const CallOutcome outcome = channel.channel->Answer(channel.call, answer, channel.carried);
  std::vector<int64_t> delivered, rejected;
  switch (outcome.kind) {
    case OutboxKind::Rejected:
    case OutboxKind::Delivered:
      for (const OutboxEvent& event : channel.carried) {
        const bool named = outcome.kind == OutboxKind::Rejected &&
                           std::find(outcome.invalid.begin(), outcome.invalid.end(), event.uuid) !=
                               outcome.invalid.end();
        (named ? rejected : delivered).push_back(event.id);
      }
      if (!rejected.empty())
        engine::Debug::LogWarning(fmt::format("Outbox: {}: {} events set aside ({})", channel.name,
                                              rejected.size(), outcome.reason));
      if (w.store && w.store->Settle(delivered, rejected, outcome.reason, _clock.UtcNowMs())) {
        for (const OutboxEvent& event : channel.carried)
          w.attempts.erase(event.id);
        w.removedRows = w.removedRows || !channel.carried.empty();
      }
      channel.backoffSeconds = 0;
      channel.backoffUntilMs = 0;
      // The pass goes on while events wait; a handshake is followed by the events it opened.
      channel.continueNow =
          channel.call.events == 0 || (w.store && w.store->waiting().contains(channel.name));
      if (!channel.continueNow) {
        channel.handshakeInPass = false;
        channel.nextPassMs = now + IntervalMs(*channel.channel);
      }
      break;
    case OutboxKind::Split:
      if (channel.carried.size() > 1) {
        channel.limit = std::max<size_t>(1, channel.carried.size() / 2);
        channel.continueNow = true;
        engine::Debug::LogWarning(fmt::format("Outbox: {}: {}; {} events per call from now on",
                                              channel.name, outcome.reason, channel.limit));
        break;
      }
      // One event alone is too large: halving cannot help, so it waits like any failure.
      BackOff(channel, outcome, now);
      break;
    case OutboxKind::Retry:
      BackOff(channel, outcome, now);
      break;
    case OutboxKind::Pause:
      channel.paused = true;
      engine::Debug::LogWarning(
          fmt::format("Outbox: {} stops sending until restart ({})", channel.name, outcome.reason));
      break;
  }
  channel.carried.clear();
}

void Outbox::BackOff(ChannelState& channel, const CallOutcome& outcome, int64_t now) {
  ++_worker->retried;
  channel.backoffSeconds = channel.backoffSeconds == 0
                               ? FirstBackoffSeconds
                               : std::min(MaxBackoffSeconds, channel.backoffSeconds * 2);
  // The service's own word replaces the step, within the same cap.
  const double wait = outcome.retryAfterSeconds
                          ? std::clamp(*outcome.retryAfterSeconds, 0.0, MaxBackoffSeconds)
                          : channel.backoffSeconds;
  channel.backoffUntilMs = now + int64_t(wait * 1000);
  channel.continueNow = false;
  channel.handshakeInPass = false;
  engine::Debug::Log(
      fmt::format("Outbox: {}: {}; next try in {} s", channel.name, outcome.reason, wait));
}

bool Outbox::Idle() const {
  const Worker& w = *_worker;
  if (_sender->inFlight() > 0 || !w.unsaved.empty())
    return false;
  {
    std::lock_guard lock(_queueMutex);
    if (!_queued.empty() || !_newChannels.empty())
      return false;
  }
  if (!w.store)
    return true;
  const int64_t now = _clock.MonotonicNowMs();
  return std::none_of(w.channels.begin(), w.channels.end(),
                      [&](const ChannelState& channel) { return Due(channel, now); });
}

int Outbox::NextWakeMs(int64_t now) const {
  int64_t wake = now + IdleWakeMs;
  for (const ChannelState& channel : _worker->channels) {
    if (channel.paused || channel.inFlight)
      continue;
    wake = std::min(
        wake, std::max(channel.backoffUntilMs, channel.continueNow ? now : channel.nextPassMs));
  }
  return int(std::clamp<int64_t>(wake - now, 0, IdleWakeMs));
}

void Outbox::Publish() {
  const Worker& w = *_worker;
  OutboxStats stats;
  stats.durable = w.durable;
  stats.retried = w.retried;
  stats.inFlight = int64_t(_sender->inFlight());
  if (w.store) {
    const auto& counters = w.store->counters();
    stats.delivered = counters.delivered;
    stats.deadLettered = counters.deadLettered;
    stats.evicted = counters.evicted;
    stats.expired = counters.expired;
    stats.rows = w.store->rows();
    stats.bytes = w.store->bytes();
    stats.waiting = w.store->waiting();
    stats.frameThreadStoreCalls = w.store->watchedThreadCalls();
    stats.open = true;
  }
  for (const ChannelState& channel : w.channels)
    stats.paused[channel.name] = channel.paused;
  std::lock_guard lock(_queueMutex);
  _published = std::move(stats);
}

}  // namespace sdk
