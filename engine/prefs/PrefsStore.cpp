#include "engine/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>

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

// Only SQLite's verdict on the contents condemns a file: a full or read-only disk, an I/O error,
// a lock or a missing permission say nothing about the data, and a healthy store moved aside
// would start the player again at level 1.
bool IsDamage(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

OpenProblem SqliteProblem(const SqliteDatabase& db) {
  return {db.errorMessage(), IsDamage(db.errorCode())};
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
  // A file we may not create or open (read-only disk, no permission) is not a damaged one.
  if (!PrefsFiles::MakePrivateFile(path, error)) {
    problem = {error, false};
    return nullptr;
  }
  SqliteDatabase::OpenError openError;
  auto db = SqliteDatabase::Open(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, openError);
  if (!db) {
    problem = {openError.message, IsDamage(openError.code)};
    return nullptr;
  }
  // Closing must never checkpoint into, or delete the WAL of, a file about to be moved aside;
  // and on the caller's thread the worker does checkpoints anyway.
  sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  if (auto found = Configure(*db)) {
    problem = *found;
    return nullptr;
  }
  PrefsFiles::RestrictCompanions(path);
  return db;
}

std::unique_ptr<SqliteDatabase> OpenMemoryDatabase() {
  SqliteDatabase::OpenError error;
  auto db = SqliteDatabase::Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, error);
  if (!db || !db->Exec(CreateTable))
    return nullptr;
  return db;
}

// A copy in memory of everything `source` holds (the WAL included); null when it cannot be read
// or is not a preferences database.
std::unique_ptr<SqliteDatabase> CopyToMemory(SqliteDatabase& source) {
  if (CheckSchema(source))
    return nullptr;
  SqliteDatabase::OpenError error;
  auto copy = SqliteDatabase::Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, error);
  if (!copy)
    return nullptr;
  sqlite3_backup* backup = sqlite3_backup_init(copy->handle(), "main", source.handle(), "main");
  if (!backup)
    return nullptr;
  const int rc = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (rc != SQLITE_DONE || !copy->Exec(CreateTable))
    return nullptr;
  return copy;
}

std::string FileUri(const std::string& path, const char* query) {
  std::string uri = "file:";
  for (const char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02x", unsigned(c));
      uri += escaped;
    } else
      uri += c;
  }
  return uri + query;
}

bool HasWalFrames(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path + "-wal", error);
  return !error && size > 0;
}

// The file's contents in memory when it cannot be opened for writing. A full disk cannot grow
// the -shm file that WAL readers share, so a connection in exclusive locking mode (which keeps
// that index in its own memory) reads it there; a read-only disk is read as usual, or as an
// immutable file when no WAL frames are waiting. A missing file is an empty store.
std::unique_ptr<SqliteDatabase> ReadFileCopy(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error) && !error)
    return OpenMemoryDatabase();
  struct Way {
    std::string name;
    int flags;
    const char* setup;
  };
  const Way ways[] = {
      {path, SQLITE_OPEN_READONLY, nullptr},
      {path, SQLITE_OPEN_READWRITE, "PRAGMA locking_mode=EXCLUSIVE"},
      {HasWalFrames(path) ? std::string() : FileUri(path, "?immutable=1"),
       SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr},
  };
  for (const Way& way : ways) {
    if (way.name.empty())
      continue;
    SqliteDatabase::OpenError openError;
    auto db = SqliteDatabase::Open(way.name, way.flags | SQLITE_OPEN_NOMUTEX, openError);
    if (!db)
      continue;
    // This reader must leave the file as it found it.
    sqlite3_db_config(db->handle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (way.setup && !db->Exec(way.setup))
      continue;
    if (auto copy = CopyToMemory(*db))
      return copy;
  }
  return nullptr;
}

void LogCannotSave(const std::string& path, const std::string& reason) {
  Debug::LogError("PlayerPrefs: progress cannot be saved to " + path + " (" + reason +
                  "); the game goes on and saves when it can");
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

struct PrefsStore::Change {
  ChangeKind kind = ChangeKind::Integer;
  std::string key;
  PrefsType type = PrefsType::Int;
  int64_t integer = 0;
  double real = 0;
  std::string text;

  void Assign(const Write& write) {
    kind = write.kind;
    key.assign(write.key);
    type = write.type;
    integer = write.integer;
    real = write.real;
    text.assign(write.text);
  }
  Write View() const { return {kind, key, type, integer, real, text}; }
};

std::unique_ptr<PrefsStore> PrefsStore::OpenFile(const std::string& path) {
  std::string error;
  if (!PrefsFiles::EnsureParentFolder(path, error)) {
    Debug::LogError("PlayerPrefs: cannot open " + path + " (" + error + ")");
    return nullptr;
  }
  OpenProblem problem;
  auto db = OpenConfigured(path, problem);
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
  const bool saving = db != nullptr;
  if (!db) {
    db = ReadFileCopy(path);
    if (!db) {
      Debug::LogError("PlayerPrefs: cannot open " + path + " (" + problem.reason + ")");
      return nullptr;
    }
    LogCannotSave(path, problem.reason);
  }
  std::unique_ptr<PrefsStore> store(new PrefsStore(path, std::move(db), saving));
  if (!store->Prepare())
    return nullptr;
  if (saving)
    store->StartWorker();
  return store;
}

std::unique_ptr<PrefsStore> PrefsStore::OpenMemory() {
  auto db = OpenMemoryDatabase();
  if (!db) {
    Debug::LogError("PlayerPrefs: cannot create the in-memory store");
    return nullptr;
  }
  std::unique_ptr<PrefsStore> store(new PrefsStore("", std::move(db), false));
  if (!store->Prepare())
    return nullptr;
  return store;
}

PrefsStore::PrefsStore(std::string path, std::unique_ptr<SqliteDatabase> db, bool saving)
    : _path(std::move(path)), _db(std::move(db)), _saving(saving) {}

PrefsStore::~PrefsStore() {
  if (_batchDepth > 0) {
    _batchDepth = 1;
    EndBatch();
  }
  // The last chance to save what a full or read-only disk held back.
  TryResume();
  _statements.reset();
  if (_db && _saving)
    sqlite3_wal_hook(_db->handle(), nullptr, nullptr);
  _db.reset();
  _file.reset();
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
  if (!_worker)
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

bool PrefsStore::Step(Statements& statements, const Write& write) {
  SqliteStatement* statement = nullptr;
  switch (write.kind) {
    case ChangeKind::Integer:
    case ChangeKind::Real:
    case ChangeKind::Text:
      statement = &statements.set;
      statement->Bind(1, write.key);
      statement->Bind(2, int64_t(write.type));
      if (write.kind == ChangeKind::Integer)
        statement->Bind(3, write.integer);
      else if (write.kind == ChangeKind::Real)
        statement->Bind(3, write.real);
      else
        statement->Bind(3, write.text);
      break;
    case ChangeKind::Erase:
      statement = &statements.remove;
      statement->Bind(1, write.key);
      break;
    case ChangeKind::EraseAll:
      statement = &statements.removeAll;
      break;
  }
  StatementScope scope(*statement);
  return statement->Step() == SQLITE_DONE;
}

void PrefsStore::Apply(const Write& write) {
  if (!_saving) {
    ApplyInMemory(write);
    return;
  }
  const bool inTransaction = _statements->inTransaction;
  if (inTransaction)
    Journal(write);
  if (Step(*_statements, write))
    return;
  // The message is built only on failure: a write allocates nothing on the frame thread.
  StopSaving(_db->errorMessage());
  if (!inTransaction)  // a batch's writes, this one included, were replayed from the journal
    ApplyInMemory(write);
}

void PrefsStore::Journal(const Write& write) {
  if (_journalSize == _journal.size())
    _journal.emplace_back();
  _journal[_journalSize++].Assign(write);
}

void PrefsStore::ApplyInMemory(const Write& write) {
  if (!Step(*_statements, write))
    Debug::LogError("PlayerPrefs: cannot write to the in-memory store (" + _db->errorMessage() +
                    ")");
  if (_path.empty())
    return;
  if (write.kind == ChangeKind::EraseAll) {
    _changed.clear();
    _erasedAll = true;
  } else if (_changed.find(write.key) == _changed.end()) {
    _changed.emplace(write.key);
  }
}

void PrefsStore::StopSaving(const std::string& reason) {
  // A failed commit may have left the transaction open; what it held is in the journal.
  if (!sqlite3_get_autocommit(_db->handle())) {
    StatementScope scope(_statements->rollback);
    _statements->rollback.Step();
  }
  const size_t journaled = _statements->inTransaction ? _journalSize : 0;
  _statements->inTransaction = false;
  _journalSize = 0;
  auto copy = CopyToMemory(*_db);
  if (!copy) {
    Debug::LogError("PlayerPrefs: progress cannot be saved to " + _path + " (" + reason +
                    ") and the file cannot be read; using an in-memory store, nothing will be "
                    "saved");
    copy = OpenMemoryDatabase();
    _path.clear();  // nothing to go back to: a partial copy would overwrite the file
  } else {
    LogCannotSave(_path, reason);
  }
  _statements.reset();
  sqlite3_wal_hook(_db->handle(), nullptr, nullptr);
  _file = std::move(_db);
  _db = std::move(copy);
  _saving = false;
  _changed.clear();
  _erasedAll = false;
  if (!Prepare())
    return;
  for (size_t i = 0; i < journaled; ++i)
    ApplyInMemory(_journal[i].View());
}

bool PrefsStore::TryResume() {
  if (_saving || _path.empty() || _batchDepth > 0)
    return _saving;
  if (!_file) {
    OpenProblem problem;
    _file = OpenConfigured(_path, problem);
    if (!_file)
      return false;
  }
  if (!WriteChangesTo(*_file)) {
    // A connection that failed is opened afresh next time (and checked again).
    _file.reset();
    return false;
  }
  _statements.reset();
  _db = std::move(_file);
  _saving = true;
  _changed.clear();
  _erasedAll = false;
  if (!Prepare())
    return false;
  StartWorker();
  Debug::Log("PlayerPrefs: saving to " + _path + " again");
  return true;
}

bool PrefsStore::WriteChangesTo(SqliteDatabase& file) {
  Statements target(file.handle());
  if (!target.ok())
    return false;
  {
    StatementScope scope(target.begin);
    if (target.begin.Step() != SQLITE_DONE)
      return false;
  }
  bool ok = !_erasedAll || Step(target, {.kind = ChangeKind::EraseAll});
  auto& get = _statements->get;
  for (auto key = _changed.begin(); ok && key != _changed.end(); ++key) {
    StatementScope scope(get);
    get.Bind(1, *key);
    const int rc = get.Step();
    if (rc == SQLITE_DONE) {
      ok = Step(target, {.kind = ChangeKind::Erase, .key = *key});
      continue;
    }
    if (rc != SQLITE_ROW) {
      ok = false;
      break;
    }
    Write write{.kind = ChangeKind::Integer, .key = *key, .type = PrefsType(get.ColumnInt64(0))};
    const std::string text = write.type == PrefsType::String ? get.ColumnText(1) : std::string();
    if (write.type == PrefsType::Float) {
      write.kind = ChangeKind::Real;
      write.real =
          get.ColumnIsNull(1) ? std::numeric_limits<double>::quiet_NaN() : get.ColumnDouble(1);
    } else if (write.type == PrefsType::String) {
      write.kind = ChangeKind::Text;
      write.text = text;
    } else {
      write.integer = get.ColumnInt64(1);
    }
    ok = Step(target, write);
  }
  if (ok) {
    StatementScope scope(target.commit);
    ok = target.commit.Step() == SQLITE_DONE;
  }
  if (!ok && !sqlite3_get_autocommit(file.handle())) {
    StatementScope scope(target.rollback);
    target.rollback.Step();
  }
  return ok;
}

void PrefsStore::SetInteger(std::string_view key, PrefsType type, int64_t value) {
  Apply({.kind = ChangeKind::Integer, .key = key, .type = type, .integer = value});
}

void PrefsStore::SetReal(std::string_view key, PrefsType type, double value) {
  Apply({.kind = ChangeKind::Real, .key = key, .type = type, .real = value});
}

void PrefsStore::SetText(std::string_view key, PrefsType type, std::string_view value) {
  Apply({.kind = ChangeKind::Text, .key = key, .type = type, .text = value});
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
  Apply({.kind = ChangeKind::Erase, .key = key});
}

void PrefsStore::DeleteAll() {
  Apply({.kind = ChangeKind::EraseAll});
}

void PrefsStore::BeginBatch() {
  if (_batchDepth > 0) {
    ++_batchDepth;
    return;
  }
  TryResume();
  ++_batchDepth;
  if (!_saving)
    return;
  _journalSize = 0;
  StatementScope scope(_statements->begin);
  _statements->inTransaction = _statements->begin.Step() == SQLITE_DONE;
  if (!_statements->inTransaction)
    Debug::LogError("PlayerPrefs: cannot begin a batch (" + _db->errorMessage() +
                    "); its writes commit one by one");
}

void PrefsStore::EndBatch() {
  if (_batchDepth == 0 || --_batchDepth > 0 || !_saving || !_statements->inTransaction)
    return;
  bool committed;
  {
    StatementScope scope(_statements->commit);
    committed = _statements->commit.Step() == SQLITE_DONE;
  }
  if (committed) {
    _statements->inTransaction = false;
    _journalSize = 0;
    return;
  }
  StopSaving(_db->errorMessage());
}

void PrefsStore::RequestCheckpoint() {
  if (!_saving && !TryResume())
    return;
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
