/*
 * Keeps typed key/value pairs in one SQLite table and reads them back only under the type they
 * were written with. Opening runs in order: make the file private, check its content, switch it to
 * WAL, prepare the statements, start the worker; a file judged corrupt is moved aside and the open
 * is tried once more. Setters bind the shared upsert statement and hand it to RunWrite, while
 * getters go through SelectTyped inside a StatementScope that resets the statement. Commits report
 * the WAL size to a hook, which asks the worker for a checkpoint once it is large enough.
 */
#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <limits>

#include "engine/log/Debug.h"
#include "engine/prefs/PrefsFiles.h"

namespace engine {
namespace {

// The value column has no declared type, so SQLite keeps integers, reals and text as they were
// bound. It also allows NULL, which is how a NaN is stored. CheckSchema compares the column names,
// so a change here must be made there too.
constexpr const char* CreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, "
    "value) WITHOUT ROWID";

// Why a file could not be used; `corrupt` when moving it aside may help.
struct OpenProblem {
  std::string reason;
  bool corrupt = false;
};

// These codes speak of the moment, not of the file's content, so the file must stay where it is.
// The mask drops the extended part: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
bool IsTransient(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
         primary == SQLITE_FULL;
}

OpenProblem SqliteProblem(const SqliteDatabase& db) {
  return {db.errorMessage(), !IsTransient(db.errorCode())};
}

// quick_check answers "ok" in one row, or the problems found.
std::optional<OpenProblem> QuickCheck(SqliteDatabase& db) {
  SqliteStatement check(db.handle(), "PRAGMA quick_check");
  if (!check.ok())
    return SqliteProblem(db);
  const int rc = check.Step();
  if (rc != SQLITE_ROW)
    return SqliteProblem(db);
  const std::string answer = check.ColumnText(0);
  if (answer != "ok")
    return OpenProblem{"quick_check: " + answer, true};
  return std::nullopt;
}

// Accepts our table as created by CreateTable, or a database without any table.
std::optional<OpenProblem> CheckSchema(SqliteDatabase& db) {
  SqliteStatement columns(db.handle(), "SELECT name, pk FROM pragma_table_info('prefs')");
  if (!columns.ok())
    return SqliteProblem(db);
  std::string found;
  int rc;
  // Builds a signature of the columns with a star after primary key parts, giving
  // "key*,type,value," for our table. A missing table yields no rows, hence an empty string.
  while ((rc = columns.Step()) == SQLITE_ROW)
    found += columns.ColumnText(0) + (columns.ColumnInt64(1) ? "*" : "") + ",";
  if (rc != SQLITE_DONE)
    return SqliteProblem(db);
  if (found == "key*,type,value,")
    return std::nullopt;
  if (!found.empty())
    return OpenProblem{"unexpected prefs table", true};
  // Without a prefs table, only an empty schema passes; anything else belongs to another program's
  // database and must not get our table added.
  SqliteStatement tables(db.handle(), "SELECT count(*) FROM sqlite_schema");
  if (!tables.ok() || tables.Step() != SQLITE_ROW)
    return SqliteProblem(db);
  if (tables.ColumnInt64(0) != 0)
    return OpenProblem{"not a preferences database", true};
  return std::nullopt;
}

std::optional<OpenProblem> Configure(SqliteDatabase& db) {
  sqlite3* handle = db.handle();
  sqlite3_busy_timeout(handle, 2000);
  // Both checks run before the WAL switch and CreateTable, so a foreign or damaged database is
  // rejected before those statements change it.
  if (auto problem = QuickCheck(db))
    return problem;
  if (auto problem = CheckSchema(db))
    return problem;
  SqliteStatement journal(handle, "PRAGMA journal_mode=WAL");
  if (!journal.ok() || journal.Step() != SQLITE_ROW)
    return SqliteProblem(db);
  // SQLite answers with the mode in effect rather than an error when it cannot switch. The content
  // has passed the checks by now, so the file is not marked corrupt.
  if (journal.ColumnText(0) != "wal")
    return OpenProblem{"WAL journal mode refused", false};
  // NORMAL in WAL mode survives a process kill; only a power loss may drop the last commits.
  if (!db.Exec("PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0") || !db.Exec(CreateTable))
    return SqliteProblem(db);
  return std::nullopt;
}

std::unique_ptr<SqliteDatabase> OpenConfigured(const std::string& path, OpenProblem& problem) {
  std::string error;
  if (!PrefsFiles::MakePrivateFile(path, error)) {
    problem = {error, true};
    return nullptr;
  }
  SqliteDatabase::OpenError openError;
  // No SQLITE_OPEN_CREATE is needed: MakePrivateFile has already created the file, so it has its
  // private mode before SQLite writes to it.
  auto db = SqliteDatabase::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, openError);
  if (!db) {
    problem = {openError.message, !IsTransient(openError.code)};
    return nullptr;
  }
  // Closing must never checkpoint into, or delete the WAL of, a file about to be moved aside;
  // and on the caller's thread the worker does checkpoints anyway.
  sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Returning here destroys `db`, which closes the connection before OpenFile renames the file.
  if (auto found = Configure(*db)) {
    problem = *found;
    return nullptr;
  }
  PrefsFiles::RestrictCompanions(path);
  return db;
}

}  // namespace

struct PrefsStore::Statements {
  explicit Statements(sqlite3* db)
      : get(db, "SELECT type, value FROM prefs WHERE key = ?1"),
        set(db,
            "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"),
        has(db, "SELECT 1 FROM prefs WHERE key = ?1"),
        remove(db, "DELETE FROM prefs WHERE key = ?1"),
        removeAll(db, "DELETE FROM prefs"),
        begin(db, "BEGIN IMMEDIATE"),
        commit(db, "COMMIT"),
        rollback(db, "ROLLBACK") {}

  bool ok() const {
    return get.ok() && set.ok() && has.ok() && remove.ok() && removeAll.ok() && begin.ok() &&
           commit.ok() && rollback.ok();
  }

  SqliteStatement get, set, has, remove, removeAll, begin, commit, rollback;
  // True only between a successful BEGIN and the end of the outermost batch; when BEGIN failed,
  // EndBatch has nothing to commit.
  bool inTransaction = false;
};

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::string& path) {
  std::string error;
  if (!PrefsFiles::EnsureParentFolder(path, error)) {
    Debug::LogError("PlayerPrefs: cannot open " + path + " (" + error + ")");
    return nullptr;
  }
  OpenProblem problem;
  auto db = OpenConfigured(path, problem);
  // Only a problem marked corrupt leads to a move and a second attempt. A busy or full database is
  // left in place and the open fails. The second attempt overwrites `problem`, so the last log
  // names the newest reason.
  if (!db && problem.corrupt) {
    const auto moved = PrefsFiles::MoveAside(path, error);
    if (!moved) {
      Debug::LogError("PlayerPrefs: " + path + " is unreadable or corrupt (" + problem.reason +
                      ") and cannot be moved aside (" + error + ")");
      return nullptr;
    }
    Debug::LogError("PlayerPrefs: " + path + " is unreadable or corrupt (" + problem.reason +
                    "); moved it to " + *moved + " and started an empty store");
    db = OpenConfigured(path, problem);
  }
  if (!db) {
    Debug::LogError("PlayerPrefs: cannot open " + path + " (" + problem.reason + ")");
    return nullptr;
  }
  std::unique_ptr<PrefsStore> store(new PrefsStore(path, std::move(db)));
  if (!store->Prepare())
    return nullptr;
  store->StartWorker();
  return store;
}

// No worker is started, which is what makes inMemory() true, turns the checkpoint calls into
// no-ops and keeps their counters at 0.
std::unique_ptr<PrefsStore> PrefsStore::OpenMemory() {
  SqliteDatabase::OpenError error;
  auto db = SqliteDatabase::Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, error);
  if (!db || !db->Exec(CreateTable)) {
    Debug::LogError("PlayerPrefs: cannot create the in-memory store");
    return nullptr;
  }
  std::unique_ptr<PrefsStore> store(new PrefsStore("", std::move(db)));
  if (!store->Prepare())
    return nullptr;
  return store;
}

PrefsStore::PrefsStore(std::string path, std::unique_ptr<SqliteDatabase> db)
    : _path(std::move(path)), _db(std::move(db)) {}

PrefsStore::~PrefsStore() {
  // Nested batches collapse to one level so that a single EndBatch commits. With a depth of 3 left
  // as it is, EndBatch would only count down to 2.
  if (_batchDepth > 0) {
    _batchDepth = 1;
    EndBatch();
  }
  // The order matters: statements are finalized before their connection closes, and the hook is
  // removed while the connection still exists. The worker goes last, after the main connection has
  // closed without checkpointing.
  _statements.reset();
  if (_db)
    sqlite3_wal_hook(_db->handle(), nullptr, nullptr);
  _db.reset();
  _worker.reset();
}

bool PrefsStore::Prepare() {
  _statements = std::make_unique<Statements>(_db->handle());
  if (!_statements->ok()) {
    Debug::LogError("PlayerPrefs: cannot prepare statements (" + _db->errorMessage() + ")");
    return false;
  }
  return true;
}

void PrefsStore::StartWorker() {
  // The worker must exist before the hook is set, because OnWalCommit uses _worker without a null
  // check. The hook also keeps `this`, so the store must stay at one address.
  _worker = std::make_unique<CheckpointWorker>(_path, std::this_thread::get_id());
  // Replaces SQLite's own hook, which would checkpoint here on the caller's thread.
  sqlite3_wal_hook(_db->handle(), &PrefsStore::OnWalCommit, this);
}

// SQLite calls this after a commit on the main connection. `pages` is the size of the whole WAL,
// not of this commit: 999 asks for nothing, 1000 does, and so do later commits while the WAL stays
// that long. An error returned here would surface in the statement that committed.
int PrefsStore::OnWalCommit(void* self, sqlite3*, const char*, int pages) {
  if (pages >= AutoCheckpointPages)
    static_cast<PrefsStore*>(self)->_worker->RequestIfIdle();
  return SQLITE_OK;
}

void PrefsStore::RunWrite(SqliteStatement& statement, std::string_view verb, std::string_view key) {
  StatementScope scope(statement);
  // Outside a batch SQLite commits as part of this step, so SQLITE_DONE means the write is already
  // committed.
  if (statement.Step() == SQLITE_DONE) return;
  // The message is built only on failure: a write allocates nothing on the frame thread.
  std::string what(verb);
  if (!key.empty()) what += " key '" + std::string(key) + "'";
  Debug::LogError("PlayerPrefs: cannot " + what + " (" + _db->errorMessage() + ")");
}

void PrefsStore::SetInteger(std::string_view key, PrefsType type, int64_t value) {
  auto& set = _statements->set;
  set.Bind(1, key);
  // The enum's number is stored in the file. Renumbering PrefsType would make existing rows read
  // as another type.
  set.Bind(2, int64_t(type));
  set.Bind(3, value);
  RunWrite(set, "write", key);
}

void PrefsStore::SetReal(std::string_view key, PrefsType type, double value) {
  auto& set = _statements->set;
  set.Bind(1, key);
  set.Bind(2, int64_t(type));
  set.Bind(3, value);
  RunWrite(set, "write", key);
}

void PrefsStore::SetText(std::string_view key, PrefsType type, std::string_view value) {
  auto& set = _statements->set;
  set.Bind(1, key);
  set.Bind(2, int64_t(type));
  set.Bind(3, value);
  RunWrite(set, "write", key);
}

// Returns with the statement still on its row, so the caller must hold a StatementScope on `get`.
// A key stored as Int (1) and asked for as String (5) gives false without a log, just like a
// missing key; only a read error is logged.
bool PrefsStore::SelectTyped(std::string_view key, PrefsType type) {
  auto& get = _statements->get;
  get.Bind(1, key);
  const int rc = get.Step();
  if (rc == SQLITE_ROW)
    return get.ColumnInt64(0) == int64_t(type);
  if (rc != SQLITE_DONE)
    Debug::LogError("PlayerPrefs: cannot read key '" + std::string(key) + "' (" +
                    _db->errorMessage() + ")");
  return false;
}

std::optional<int64_t> PrefsStore::GetInteger(std::string_view key, PrefsType type) {
  StatementScope scope(_statements->get);
  if (!SelectTyped(key, type))
    return std::nullopt;
  // The column is read before the scope's destructor resets the statement and ends the row.
  return _statements->get.ColumnInt64(1);
}

std::optional<double> PrefsStore::GetReal(std::string_view key, PrefsType type) {
  StatementScope scope(_statements->get);
  if (!SelectTyped(key, type))
    return std::nullopt;
  // SQLite stores a NaN as NULL.
  if (_statements->get.ColumnIsNull(1))
    return std::numeric_limits<double>::quiet_NaN();
  return _statements->get.ColumnDouble(1);
}

std::optional<std::string> PrefsStore::GetText(std::string_view key, PrefsType type) {
  StatementScope scope(_statements->get);
  if (!SelectTyped(key, type))
    return std::nullopt;
  return _statements->get.ColumnText(1);
}

// Ignores the stored type, so a key can be present here while a getter of another type answers
// nullopt.
bool PrefsStore::Has(std::string_view key) {
  auto& has = _statements->has;
  StatementScope scope(has);
  has.Bind(1, key);
  return has.Step() == SQLITE_ROW;
}

void PrefsStore::Delete(std::string_view key) {
  // Deleting a missing key matches no row and still ends in SQLITE_DONE, so it is not logged as a
  // failure.
  _statements->remove.Bind(1, key);
  RunWrite(_statements->remove, "delete", key);
}

void PrefsStore::DeleteAll() {
  RunWrite(_statements->removeAll, "delete all keys", {});
}

void PrefsStore::BeginBatch() {
  // Only the outermost call opens a transaction. The depth is counted even if BEGIN fails, so the
  // matching EndBatch calls still pair up.
  if (_batchDepth++ > 0)
    return;
  StatementScope scope(_statements->begin);
  _statements->inTransaction = _statements->begin.Step() == SQLITE_DONE;
  if (!_statements->inTransaction)
    Debug::LogError("PlayerPrefs: cannot begin a batch (" + _db->errorMessage() +
                    "); its writes commit one by one");
}

void PrefsStore::EndBatch() {
  // From depth 2 the first call goes to 1 and returns, and the second reaches 0 and commits. A
  // call at depth 0 stops before the decrement, so the count cannot go negative.
  if (_batchDepth == 0 || --_batchDepth > 0 || !_statements->inTransaction)
    return;
  _statements->inTransaction = false;
  StatementScope scope(_statements->commit);
  if (_statements->commit.Step() == SQLITE_DONE)
    return;
  Debug::LogError("PlayerPrefs: cannot commit a batch (" + _db->errorMessage() +
                  "); its writes are lost");
  // A failed COMMIT can leave the transaction open; without the rollback the next BEGIN would fail
  // and later writes would remain uncommitted. If SQLite has already rolled back, this step just
  // fails and its result is ignored.
  StatementScope rollbackScope(_statements->rollback);
  _statements->rollback.Step();
}

void PrefsStore::RequestCheckpoint() {
  if (_worker)
    _worker->Request();
}

void PrefsStore::WaitForCheckpoints() {
  if (_worker)
    _worker->Wait();
}

int64_t PrefsStore::checkpointCount() const {
  return _worker ? _worker->checkpointCount() : 0;
}

int64_t PrefsStore::callerThreadCheckpointCount() const {
  return _worker ? _worker->callerThreadCheckpointCount() : 0;
}

int64_t PrefsStore::checkpointedFrames() const {
  return _worker ? _worker->copiedFrames() : 0;
}

}  // namespace engine
