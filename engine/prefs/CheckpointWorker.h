#pragma once
// CheckpointWorker: a thread with its own connection that copies the WAL back into the database.
//
// Rules:
// - Request() never blocks on a checkpoint: it records the wish and wakes the thread. Requests
//   made while one is pending are merged.
// - Wait() blocks until every request made before it has been served (tests, benches, Close).
// - The destructor runs a TRUNCATE checkpoint on the worker (the caller's connection must be
//   closed first so nothing holds the WAL) and joins the thread.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class SqliteDatabase;

class CheckpointWorker {
 public:
  // `callerThread` is the thread whose time is protected; a checkpoint run there is counted.
  CheckpointWorker(std::string path, std::thread::id callerThread);
  ~CheckpointWorker();
  CheckpointWorker(const CheckpointWorker&) = delete;
  CheckpointWorker& operator=(const CheckpointWorker&) = delete;

  void Request();
  // Requests unless one is queued and not yet started (called from the WAL hook after commits).
  void RequestIfIdle();
  void Wait();

  int64_t checkpointCount() const;
  int64_t callerThreadCheckpointCount() const;
  // WAL frames copied into the database by the checkpoints so far.
  int64_t copiedFrames() const;

 private:
  enum class Mode { Passive, Truncate };
  void Run();
  void Attach(SqliteDatabase& db);
  void Checkpoint(sqlite3* db, Mode mode);

  const std::string _path;
  const std::thread::id _callerThread;
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _served;
  uint64_t _requested = 0;
  uint64_t _started = 0;
  uint64_t _done = 0;
  bool _stopping = false;
  int64_t _checkpoints = 0;
  int64_t _callerThreadCheckpoints = 0;
  int64_t _copiedFrames = 0;
  std::thread _thread;  // last: starts after every member above exists
};

}  // namespace engine
