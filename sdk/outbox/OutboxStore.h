#pragma once
// OutboxStore: the outbox's SQLite file, "<dataDir>/outbox.sqlite" (mode 0600, WAL). One row per
// queued event, never rewritten once committed: a send leases rows in the outbox's memory, an
// answer deletes them or moves them to dead_letter. Counters that must outlive the process
// (evicted, expired, delivered, dead-lettered) live in the same file, changed in the same
// transaction as the rows they count.
//
// Rules:
// - Only the outbox's worker uses a store. Every call notes its thread; calls made on the
//   watched thread (the frame thread) are counted, so a test or bench can prove there are none.
// - Commit() inserts a batch and then evicts to the bounds in one transaction: oldest Low first,
//   then oldest Normal; Critical rows are never evicted (the bounds may then be passed).
// - A file SQLite calls damaged is moved aside (never deleted) and a new one begun.
// - Payload bytes are counted as given, in their own column, so the byte bound is exact.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteStatement.h"
#include "sdk/core/OutboxEvent.h"

namespace sdk {

class OutboxStore {
 public:
  static constexpr const char* FileName = "outbox.sqlite";
  struct Limits {
    int64_t maxRows = 10000;
    int64_t maxBytes = int64_t(8) << 20;
  };
  struct NewRow {
    std::string channel;
    std::string uuid;
    std::string payload;
    EventPriority priority = EventPriority::Normal;
    int64_t queuedAtMs = 0;
  };
  struct Eviction {
    int64_t low = 0, normal = 0;
  };
  struct Counters {
    int64_t delivered = 0, deadLettered = 0, evicted = 0, expired = 0;
  };

  // Null (with the reason) when no usable file could be made.
  static std::unique_ptr<OutboxStore> Open(const std::string& dataDir, std::string& error);
  ~OutboxStore();
  OutboxStore(const OutboxStore&) = delete;
  OutboxStore& operator=(const OutboxStore&) = delete;

  const std::string& path() const { return _path; }
  // False (nothing committed) when the transaction failed; `evicted` says what went to fit.
  bool Commit(std::span<const NewRow> rows, const Limits& limits, Eviction& evicted);
  // Deletes rows queued before `cutoffUtcMs`; how many.
  int64_t Expire(int64_t cutoffUtcMs);
  // The oldest rows of `channel` that are not in `skip`, at most `limit`.
  std::vector<OutboxEvent> Oldest(const std::string& channel, size_t limit,
                                  const std::unordered_set<int64_t>& skip);
  // Deletes `delivered` and moves `rejected` to dead_letter with `reason`, in one transaction.
  bool Settle(std::span<const int64_t> delivered, std::span<const int64_t> rejected,
              const std::string& reason, int64_t nowUtcMs);
  // Gives freed pages back to the file system (incremental vacuum, then a checkpoint) once
  // ShrinkPages are free, or any are and the outbox is empty.
  static constexpr int64_t ShrinkPages = 256;
  void Shrink();

  int64_t rows() const { return _rows; }
  int64_t bytes() const { return _bytes; }
  const std::map<std::string, int64_t, std::less<>>& waiting() const { return _waiting; }
  const Counters& counters() const { return _counters; }

  void WatchThread(std::thread::id thread) { _watched = thread; }
  int64_t watchedThreadCalls() const { return _watchedCalls.load(); }

 private:
  struct Statements;
  OutboxStore(std::string path, std::unique_ptr<engine::SqliteDatabase> db);
  bool Prepare();
  bool LoadTotals();
  void Note();
  enum class Sync { Full, Normal };
  bool Begin(Sync sync);
  bool End(bool ok);
  bool Insert(const NewRow& row);
  // Deletes `id`; its channel and bytes leave the totals. False on an SQL failure.
  bool DeleteRow(int64_t id, bool& found);
  bool EvictOne(EventPriority priority, bool& evicted);
  bool AddCounter(const char* name, int64_t delta);
  void Forget(const std::string& channel, int64_t bytes);

  std::string _path;
  std::unique_ptr<engine::SqliteDatabase> _db;
  std::unique_ptr<Statements> _statements;  // on _db; goes before it
  int64_t _rows = 0;
  int64_t _bytes = 0;
  std::map<std::string, int64_t, std::less<>> _waiting;
  Counters _counters;
  std::thread::id _watched;
  std::atomic<int64_t> _watchedCalls{0};
};

}  // namespace sdk
