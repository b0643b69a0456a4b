#include "sdk/outbox/OutboxStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "engine/log/Debug.h"
#include "engine/prefs/PrefsFiles.h"

namespace sdk {
namespace {

using engine::SqliteDatabase;
using engine::SqliteStatement;
using engine::StatementScope;

// auto_vacuum must be chosen before the first table exists; INCREMENTAL lets the worker hand
// freed pages back after deliveries without rewriting the whole file.
constexpr const char* OutboxSchema =
    "CREATE TABLE IF NOT EXISTS events(id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " uuid TEXT NOT NULL UNIQUE, channel TEXT NOT NULL, priority INTEGER NOT NULL,"
    " queued_at INTEGER NOT NULL, bytes INTEGER NOT NULL, payload BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS events_by_channel ON events(channel, id);"
    "CREATE INDEX IF NOT EXISTS events_by_priority ON events(priority, id);"
    "CREATE INDEX IF NOT EXISTS events_by_age ON events(queued_at);"
    "CREATE TABLE IF NOT EXISTS dead_letter(id INTEGER PRIMARY KEY, uuid TEXT NOT NULL,"
    " channel TEXT NOT NULL, priority INTEGER NOT NULL, queued_at INTEGER NOT NULL,"
    " payload BLOB NOT NULL, reason TEXT NOT NULL, dead_at INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS counters(name TEXT PRIMARY KEY NOT NULL,"
    " value INTEGER NOT NULL) WITHOUT ROWID;";

bool OutboxIsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// True when usable; `damaged` when SQLite's verdict on the contents condemns the file.
bool ConfigureOutbox(SqliteDatabase& db, std::string& error, bool& damaged) {
  sqlite3_busy_timeout(db.handle(), 2000);
  // Before anything writes the header (the WAL switch does): the mode is fixed from then on.
  if (!db.Exec("PRAGMA auto_vacuum=INCREMENTAL")) {
    error = db.errorMessage();
    damaged = OutboxIsDamage(db.errorCode());
    return false;
  }
  SqliteStatement journal(db.handle(), "PRAGMA journal_mode=WAL");
  const bool wal = journal.ok() && journal.Step() == SQLITE_ROW && journal.ColumnText(0) == "wal";
  journal.Reset();
  if (!wal || !db.Exec("PRAGMA synchronous=NORMAL") || !db.Exec(OutboxSchema)) {
    error = wal ? db.errorMessage() : "WAL journal mode refused";
    damaged = OutboxIsDamage(db.errorCode());
    return false;
  }
  // A file made without it is rebuilt once, so it too can give space back.
  SqliteStatement vacuumMode(db.handle(), "PRAGMA auto_vacuum");
  if (vacuumMode.ok() && vacuumMode.Step() == SQLITE_ROW && vacuumMode.ColumnInt64(0) != 2) {
    vacuumMode.Reset();
    if (!db.Exec("VACUUM"))
      engine::Debug::LogWarning("Outbox: cannot rebuild the file (" + db.errorMessage() + ")");
  }
  SqliteStatement check(db.handle(), "PRAGMA quick_check");
  if (!check.ok() || check.Step() != SQLITE_ROW || check.ColumnText(0) != "ok") {
    error = "quick_check failed";
    damaged = true;
    return false;
  }
  return true;
}

std::unique_ptr<SqliteDatabase> OpenOutboxFile(const std::string& path, std::string& error,
                                               bool& damaged) {
  damaged = false;
  if (!engine::PrefsFiles::MakePrivateFile(path, error))
    return nullptr;
  SqliteDatabase::OpenError openError;
  auto db = SqliteDatabase::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, openError);
  if (!db) {
    error = openError.message;
    damaged = OutboxIsDamage(openError.code);
    return nullptr;
  }
  if (!ConfigureOutbox(*db, error, damaged))
    return nullptr;
  engine::PrefsFiles::RestrictCompanions(path);
  return db;
}

}  // namespace

struct OutboxStore::Statements {
  explicit Statements(sqlite3* db)
      : insert(db,
               "INSERT OR IGNORE INTO events(uuid, channel, priority, queued_at, bytes, payload)"
               " VALUES(?, ?, ?, ?, ?, ?)"),
        remove(db, "DELETE FROM events WHERE id = ? RETURNING channel, bytes"),
        oldestOfPriority(db, "SELECT id FROM events WHERE priority = ? ORDER BY id LIMIT 1"),
        // No ORDER BY: sorting by id would walk the whole table instead of the age index.
        expired(db, "SELECT id FROM events INDEXED BY events_by_age WHERE queued_at < ?"),
        oldest(db,
               "SELECT id, uuid, payload, priority, queued_at FROM events WHERE channel = ?"
               " ORDER BY id LIMIT ?"),
        deadLetter(db,
                   "INSERT INTO dead_letter(uuid, channel, priority, queued_at, payload, reason,"
                   " dead_at) SELECT uuid, channel, priority, queued_at, payload, ?, ?"
                   " FROM events WHERE id = ?"),
        counter(db,
                "INSERT INTO counters(name, value) VALUES(?, ?)"
                " ON CONFLICT(name) DO UPDATE SET value = value + excluded.value") {}
  bool ok() const {
    return insert.ok() && remove.ok() && oldestOfPriority.ok() && expired.ok() && oldest.ok() &&
           deadLetter.ok() && counter.ok();
  }
  SqliteStatement insert, remove, oldestOfPriority, expired, oldest, deadLetter, counter;
};

std::unique_ptr<OutboxStore> OutboxStore::Open(const std::string& dataDir, std::string& error) {
  if (auto problem = engine::PrefsFiles::EnsureFolder(dataDir)) {
    error = "cannot create folder " + problem->folder + ": " + problem->reason;
    return nullptr;
  }
  const std::string path = (std::filesystem::path(dataDir) / FileName).string();
  bool damaged = false;
  auto db = OpenOutboxFile(path, error, damaged);
  if (!db && damaged) {
    std::string moveError;
    const auto aside = engine::PrefsFiles::MoveAside(path, moveError);
    if (!aside) {
      error += "; " + moveError;
      return nullptr;
    }
    engine::Debug::LogError("Outbox: " + path + " was damaged (" + error + "); moved to " + *aside +
                            ", starting a new one");
    db = OpenOutboxFile(path, error, damaged);
  }
  if (!db)
    return nullptr;
  std::unique_ptr<OutboxStore> store(new OutboxStore(path, std::move(db)));
  if (!store->Prepare()) {
    error = store->_db->errorMessage();
    return nullptr;
  }
  return store;
}

OutboxStore::OutboxStore(std::string path, std::unique_ptr<SqliteDatabase> db)
    : _path(std::move(path)), _db(std::move(db)) {}

OutboxStore::~OutboxStore() {
  _statements.reset();
  _db.reset();
  engine::PrefsFiles::RestrictCompanions(_path);
}

bool OutboxStore::Prepare() {
  _statements = std::make_unique<Statements>(_db->handle());
  return _statements->ok() && LoadTotals();
}

bool OutboxStore::LoadTotals() {
  SqliteStatement totals(_db->handle(),
                         "SELECT channel, count(*), total(bytes) FROM events GROUP BY channel");
  if (!totals.ok())
    return false;
  int rc;
  while ((rc = totals.Step()) == SQLITE_ROW) {
    _waiting[totals.ColumnText(0)] = totals.ColumnInt64(1);
    _rows += totals.ColumnInt64(1);
    _bytes += int64_t(totals.ColumnDouble(2));
  }
  if (rc != SQLITE_DONE)
    return false;
  SqliteStatement counters(_db->handle(), "SELECT name, value FROM counters");
  if (!counters.ok())
    return false;
  while ((rc = counters.Step()) == SQLITE_ROW) {
    const std::string name = counters.ColumnText(0);
    const int64_t value = counters.ColumnInt64(1);
    if (name == "delivered")
      _counters.delivered = value;
    else if (name == "dead_lettered")
      _counters.deadLettered = value;
    else if (name == "evicted")
      _counters.evicted = value;
    else if (name == "expired")
      _counters.expired = value;
  }
  return rc == SQLITE_DONE;
}

void OutboxStore::Note() {
  if (_watched != std::thread::id() && std::this_thread::get_id() == _watched)
    ++_watchedCalls;
}

bool OutboxStore::Begin(Sync sync) {
  // New rows commit with FULL: the WAL is synced before "durable" is reported, so it holds across
  // a power loss too, not only a killed process (NORMAL's promise in WAL mode). Deletions commit
  // with NORMAL: losing one to a power cut only sends an event again, which the service drops by
  // its UUID, and it saves a sync per answer. Both run on the worker, never on the frame thread.
  const bool set =
      _db->Exec(sync == Sync::Full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
  return set && _db->Exec("BEGIN IMMEDIATE");
}

bool OutboxStore::End(bool ok) {
  if (ok && _db->Exec("COMMIT"))
    return true;
  engine::Debug::LogError("Outbox: a write to " + _path + " failed (" + _db->errorMessage() + ")");
  if (!_db->Exec("ROLLBACK")) {
    // Nothing to undo: SQLite rolled back by itself.
  }
  // The totals followed the statements that were undone: count again from the file.
  _rows = _bytes = 0;
  _waiting.clear();
  _counters = {};
  if (!LoadTotals())
    engine::Debug::LogError("Outbox: cannot read " + _path + " (" + _db->errorMessage() + ")");
  return false;
}

bool OutboxStore::Insert(const NewRow& row) {
  auto& s = _statements->insert;
  StatementScope scope(s);
  s.Bind(1, std::string_view(row.uuid));
  s.Bind(2, std::string_view(row.channel));
  s.Bind(3, int64_t(row.priority));
  s.Bind(4, row.queuedAtMs);
  s.Bind(5, int64_t(row.payload.size()));
  s.Bind(6, std::string_view(row.payload));
  if (s.Step() != SQLITE_DONE)
    return false;
  if (sqlite3_changes(_db->handle()) > 0) {
    ++_rows;
    _bytes += int64_t(row.payload.size());
    ++_waiting[row.channel];
  }
  return true;
}

bool OutboxStore::DeleteRow(int64_t id, bool& found) {
  auto& s = _statements->remove;
  StatementScope scope(s);
  s.Bind(1, id);
  const int rc = s.Step();
  found = rc == SQLITE_ROW;
  if (found) {
    Forget(s.ColumnText(0), s.ColumnInt64(1));
    return s.Step() == SQLITE_DONE;
  }
  return rc == SQLITE_DONE;
}

void OutboxStore::Forget(const std::string& channel, int64_t bytes) {
  --_rows;
  _bytes -= bytes;
  if (auto it = _waiting.find(channel); it != _waiting.end() && --it->second <= 0)
    _waiting.erase(it);
}

bool OutboxStore::EvictOne(EventPriority priority, bool& evicted) {
  evicted = false;
  int64_t id = 0;
  {
    auto& s = _statements->oldestOfPriority;
    StatementScope scope(s);
    s.Bind(1, int64_t(priority));
    const int rc = s.Step();
    if (rc == SQLITE_DONE)
      return true;
    if (rc != SQLITE_ROW)
      return false;
    id = s.ColumnInt64(0);
  }
  return DeleteRow(id, evicted);
}

bool OutboxStore::AddCounter(const char* name, int64_t delta) {
  if (delta == 0)
    return true;
  auto& s = _statements->counter;
  StatementScope scope(s);
  s.Bind(1, std::string_view(name));
  s.Bind(2, delta);
  return s.Step() == SQLITE_DONE;
}

bool OutboxStore::Commit(std::span<const NewRow> rows, const Limits& limits, Eviction& evicted) {
  Note();
  evicted = {};
  if (!Begin(Sync::Full))
    return End(false);
  bool ok = true;
  for (const NewRow& row : rows)
    ok = ok && Insert(row);
  auto over = [&] { return _rows > limits.maxRows || _bytes > limits.maxBytes; };
  for (EventPriority priority : {EventPriority::Low, EventPriority::Normal}) {
    int64_t& count = priority == EventPriority::Low ? evicted.low : evicted.normal;
    bool removed = true;
    while (ok && removed && over()) {
      ok = EvictOne(priority, removed);
      count += removed ? 1 : 0;
    }
  }
  ok = ok && AddCounter("evicted", evicted.low + evicted.normal);
  if (!End(ok)) {
    evicted = {};
    return false;
  }
  _counters.evicted += evicted.low + evicted.normal;
  return true;
}

int64_t OutboxStore::Expire(int64_t cutoffUtcMs) {
  Note();
  std::vector<int64_t> ids;
  {
    auto& s = _statements->expired;
    StatementScope scope(s);
    s.Bind(1, cutoffUtcMs);
    while (s.Step() == SQLITE_ROW)
      ids.push_back(s.ColumnInt64(0));
  }
  if (ids.empty() || !Begin(Sync::Normal))
    return 0;
  bool ok = true;
  int64_t removed = 0;
  for (int64_t id : ids) {
    bool found = false;
    ok = ok && DeleteRow(id, found);
    removed += found ? 1 : 0;
  }
  ok = ok && AddCounter("expired", removed);
  if (!End(ok))
    return 0;
  _counters.expired += removed;
  return removed;
}

std::vector<OutboxEvent> OutboxStore::Oldest(const std::string& channel, size_t limit,
                                             const std::unordered_set<int64_t>& skip) {
  Note();
  std::vector<OutboxEvent> events;
  auto& s = _statements->oldest;
  StatementScope scope(s);
  s.Bind(1, std::string_view(channel));
  s.Bind(2, int64_t(limit + skip.size()));
  while (events.size() < limit && s.Step() == SQLITE_ROW) {
    const int64_t id = s.ColumnInt64(0);
    if (skip.contains(id))
      continue;
    OutboxEvent& event = events.emplace_back();
    event.id = id;
    event.uuid = s.ColumnText(1);
    event.payload = s.ColumnText(2);
    event.priority = EventPriority(s.ColumnInt64(3));
    event.queuedAtMs = s.ColumnInt64(4);
  }
  return events;
}

bool OutboxStore::Settle(std::span<const int64_t> delivered, std::span<const int64_t> rejected,
                         const std::string& reason, int64_t nowUtcMs) {
  Note();
  if (!Begin(Sync::Normal))
    return End(false);
  bool ok = true;
  int64_t deliveredCount = 0, deadCount = 0;
  for (int64_t id : rejected) {
    auto& s = _statements->deadLetter;
    StatementScope scope(s);
    s.Bind(1, std::string_view(reason));
    s.Bind(2, nowUtcMs);
    s.Bind(3, id);
    ok = ok && s.Step() == SQLITE_DONE;
    bool found = false;
    ok = ok && DeleteRow(id, found);
    deadCount += found ? 1 : 0;
  }
  for (int64_t id : delivered) {
    bool found = false;
    ok = ok && DeleteRow(id, found);
    deliveredCount += found ? 1 : 0;
  }
  ok = ok && AddCounter("delivered", deliveredCount) && AddCounter("dead_lettered", deadCount);
  if (!End(ok))
    return false;
  _counters.delivered += deliveredCount;
  _counters.deadLettered += deadCount;
  return true;
}

void OutboxStore::Shrink() {
  Note();
  SqliteStatement freePages(_db->handle(), "PRAGMA freelist_count");
  if (!freePages.ok() || freePages.Step() != SQLITE_ROW)
    return;
  const int64_t free = freePages.ColumnInt64(0);
  freePages.Reset();
  // Each vacuum and checkpoint costs syncs: wait for a megabyte's worth of pages, or the end.
  if (free == 0 || (free < ShrinkPages && _rows > 0))
    return;
  if (!_db->Exec("PRAGMA incremental_vacuum"))
    return;
  // The shorter file reaches the disk only when the WAL is copied back.
  sqlite3_wal_checkpoint_v2(_db->handle(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

}  // namespace sdk
