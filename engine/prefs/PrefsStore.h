#pragma once
// PrefsStore: one open preferences database (a file with its checkpoint worker, or memory).
//
// Rules:
// - Every write commits before it returns, unless a batch is open: then the outermost EndBatch
//   commits. Write failures are logged (key only, never the value) and leave the old value.
// - A key holds one value of one type; reading with another type answers "absent".
// - The WAL is never checkpointed on the calling thread: the main connection's automatic
//   checkpoint is off and its WAL hook only wakes the worker.
// - Main thread only (the worker has its own connection).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/prefs/CheckpointWorker.h"
#include "engine/prefs/SqliteDatabase.h"
#include "engine/prefs/SqliteStatement.h"

namespace engine {

enum class PrefsType : int { Int = 1, Float = 2, Long = 3, Bool = 4, String = 5 };

class PrefsStore {
 public:
  // WAL pages after which a commit asks the worker for a checkpoint.
  static constexpr int AutoCheckpointPages = 1000;

  // Opens or creates the file; an unreadable or corrupt file is moved aside and replaced by an
  // empty one. Null (logged) when no file store could be made.
  static std::unique_ptr<PrefsStore> OpenFile(const std::string& path);
  static std::unique_ptr<PrefsStore> OpenMemory();
  ~PrefsStore();  // commits an open batch, then checkpoints (TRUNCATE) on the worker
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  bool inMemory() const { return !_worker; }
  const std::string& path() const { return _path; }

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

  void RequestCheckpoint();
  void WaitForCheckpoints();
  int64_t checkpointCount() const;
  int64_t callerThreadCheckpointCount() const;
  int64_t checkpointedFrames() const;

 private:
  struct Statements;

  PrefsStore(std::string path, std::unique_ptr<SqliteDatabase> db);
  bool Prepare();
  void StartWorker();
  static int OnWalCommit(void* self, sqlite3* db, const char* name, int pages);
  // Steps a write statement and resets it; logs a failure naming `what`.
  void RunWrite(SqliteStatement& statement, std::string_view verb, std::string_view key);
  // Selects the row of `key` when it holds `type`; the caller reads columns then resets.
  bool SelectTyped(std::string_view key, PrefsType type);

  std::string _path;
  std::unique_ptr<CheckpointWorker> _worker;  // outlives the connection: it checkpoints last
  std::unique_ptr<SqliteDatabase> _db;
  std::unique_ptr<Statements> _statements;  // before the connection goes
  int _batchDepth = 0;
};

}  // namespace engine
