#pragma once
// PrefsStore: one open preferences database (a file with its checkpoint worker, or memory).
//
// Rules:
// - Every write commits before it returns, unless a batch is open: then the outermost EndBatch
//   commits.
// - A key holds one value of one type; reading with another type answers "absent".
// - Saving may fail for a while (a full or read-only disk, an I/O error). The first write or commit
//   that fails logs one error naming the file and the reason (never a value), and the store goes
//   on in memory, on a copy of the file with every write since (a failed batch is replayed), so
//   reads answer what was written. Each outermost BeginBatch, each RequestCheckpoint and the
//   destructor try the file again: the keys changed meanwhile are written in one transaction, the
//   store is back on the file and says so once. `holdingBack()` tells the memory phase.
// - At open only SQLite's own verdict moves a file aside: not a database (SQLITE_NOTADB), damaged
//   (SQLITE_CORRUPT, a failed quick_check), or holding another schema. A file that cannot be
//   opened for writing (full or read-only disk, no permission) but can be read is copied into
//   memory as above; one that cannot even be read gives no store.
// - The WAL is never checkpointed on the calling thread: the main connection's automatic
//   checkpoint is off and its WAL hook only wakes the worker.
// - Main thread only (the worker has its own connection).
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs/CheckpointWorker.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteStatement.h"

namespace engine {

enum class PrefsType : int { Int = 1, Float = 2, Long = 3, Bool = 4, String = 5 };

class PrefsStore {
 public:
  // WAL pages after which a commit asks the worker for a checkpoint.
  static constexpr int AutoCheckpointPages = 1000;

  // Opens or creates the file; a corrupt file is moved aside and replaced by an empty one. Null
  // (logged) when no file store could be made and the file cannot be read either.
  static std::unique_ptr<PrefsStore> OpenFile(const std::string& path);
  static std::unique_ptr<PrefsStore> OpenMemory();
  ~PrefsStore();  // commits an open batch, then checkpoints (TRUNCATE) on the worker
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  bool inMemory() const { return _path.empty(); }
  const std::string& path() const { return _path; }
  // True while saving to the file fails and the writes are kept in memory for it.
  bool holdingBack() const { return !_saving && !_path.empty(); }

  // Int, Long and Bool values travel as integers, Float as a double (exact for a float).
  void SetInteger(std::string_view key, PrefsType type, int64_t value);
  void SetReal(std::string_view key, PrefsType type, double value);
  void SetText(std::string_view key, PrefsType type, std::string_view value);
  std::optional<int64_t> GetInteger(std::string_view key, PrefsType type);
  std::optional<double> GetReal(std::string_view key, PrefsType type);
  std::optional<std::string> GetText(std::string_view key, PrefsType type);

  bool Has(std::string_view key);
  void Delete(std::string_view key);
  void DeleteAll();

  void BeginBatch();
  void EndBatch();
  int batchDepth() const { return _batchDepth; }

  // Also tries the file again while saving is failing.
  void RequestCheckpoint();
  void WaitForCheckpoints();
  int64_t checkpointCount() const;
  int64_t callerThreadCheckpointCount() const;
  int64_t checkpointedFrames() const;

 private:
  struct Statements;
  struct Change;
  enum class ChangeKind { Integer, Real, Text, Erase, EraseAll };
  // One write as the caller made it (views: valid for the call only).
  struct Write {
    ChangeKind kind = ChangeKind::Integer;
    std::string_view key = {};
    PrefsType type = PrefsType::Int;
    int64_t integer = 0;
    double real = 0;
    std::string_view text = {};
  };

  PrefsStore(std::string path, std::unique_ptr<SqliteDatabase> db, bool saving);
  bool Prepare();
  void StartWorker();
  static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);
  // Writes to the file, or to memory while saving fails; the first failure switches to memory.
  void Apply(const Write& write);
  // Steps the write's statement on `statements` and resets it; false on failure.
  static bool Step(Statements& statements, const Write& write);
  void Journal(const Write& write);
  void ApplyInMemory(const Write& write);
  // Leaves the file for an in-memory copy with the open batch's writes replayed; logs once.
  void StopSaving(const std::string& reason);
  // Writes what changed in memory to the file in one transaction; true when back on the file.
  bool TryResume();
  bool WriteChangesTo(SqliteDatabase& file);
  // Selects the row of `key` when it holds `type`; the caller reads columns then resets.
  bool SelectTyped(std::string_view key, PrefsType type);

  std::string _path;
  std::unique_ptr<CheckpointWorker> _worker;  // outlives the connections: it checkpoints last
  std::unique_ptr<SqliteDatabase> _file;      // while saving fails: the file, when still open
  std::unique_ptr<SqliteDatabase> _db;        // the file, or the copy in memory
  std::unique_ptr<Statements> _statements;    // on _db; goes before it
  int _batchDepth = 0;
  bool _saving = false;
  // While saving fails: the keys changed in memory since (and whether all were deleted).
  std::set<std::string, std::less<>> _changed;
  bool _erasedAll = false;
  // The writes of the open batch, replayed in memory if its commit fails. Entries are reused
  // from batch to batch, so a batch allocates nothing once their strings have grown.
  std::vector<Change> _journal;
  size_t _journalSize = 0;
};

}  // namespace engine
