#include "engine/prefs/CheckpointWorker.h"

#include <sqlite3.h>

#include "engine/log/Debug.h"
#include "engine/prefs/SqliteDatabase.h"

namespace engine {

CheckpointWorker::CheckpointWorker(std::string path, std::thread::id callerThread)
    : _path(std::move(path)), _callerThread(callerThread), _thread([this] { Run(); }) {}

CheckpointWorker::~CheckpointWorker() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  _thread.join();
}

void CheckpointWorker::Request() {
  {
    std::lock_guard lock(_mutex);
    ++_requested;
  }
  _wake.notify_one();
}

void CheckpointWorker::RequestIfIdle() {
  {
    std::lock_guard lock(_mutex);
    // A checkpoint already running misses this commit's frames, so one more is queued; a
    // queued one that has not started yet covers them.
    if (_requested != _started)
      return;
    ++_requested;
  }
  _wake.notify_one();
}

void CheckpointWorker::Wait() {
  std::unique_lock lock(_mutex);
  const uint64_t target = _requested;
  _served.wait(lock, [&] { return _done >= target; });
}

int64_t CheckpointWorker::checkpointCount() const {
  std::lock_guard lock(_mutex);
  return _checkpoints;
}

int64_t CheckpointWorker::callerThreadCheckpointCount() const {
  std::lock_guard lock(_mutex);
  return _callerThreadCheckpoints;
}

int64_t CheckpointWorker::copiedFrames() const {
  std::lock_guard lock(_mutex);
  return _copiedFrames;
}

void CheckpointWorker::Run() {
  SqliteDatabase::OpenError error;
  auto db = SqliteDatabase::Open(_path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, error);
  if (!db)
    Debug::LogError("PlayerPrefs: checkpoint worker cannot open " + _path + " (" + error.message +
                    ")");
  else
    Attach(*db);

  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [&] { return _stopping || _requested != _done; });
    if (_requested == _done && _stopping)
      break;
    const uint64_t target = _requested;
    _started = target;
    lock.unlock();
    if (db)
      Checkpoint(db->handle(), Mode::Passive);
    lock.lock();
    _done = target;
    _served.notify_all();
  }
  lock.unlock();
  // Closing the last connection would checkpoint anyway; TRUNCATE first leaves an empty WAL.
  if (db)
    Checkpoint(db->handle(), Mode::Truncate);
}

void CheckpointWorker::Attach(SqliteDatabase& db) {
  sqlite3_busy_timeout(db.handle(), 2000);
  // A connection that has not read the database yet has no WAL open, and its checkpoints would
  // do nothing.
  if (!db.Exec("SELECT count(*) FROM sqlite_schema"))
    Debug::LogError("PlayerPrefs: checkpoint worker cannot read " + _path + " (" +
                    db.errorMessage() + ")");
}

void CheckpointWorker::Checkpoint(sqlite3* db, Mode mode) {
  const int sqliteMode =
      mode == Mode::Passive ? SQLITE_CHECKPOINT_PASSIVE : SQLITE_CHECKPOINT_TRUNCATE;
  int walFrames = 0;
  int copiedFrames = 0;
  const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, sqliteMode, &walFrames, &copiedFrames);
  if (rc != SQLITE_OK) {
    // BUSY only means a reader or writer kept part of the WAL; the next request goes on.
    if (rc != SQLITE_BUSY)
      Debug::LogWarning(std::string("PlayerPrefs: checkpoint failed (") + sqlite3_errmsg(db) + ")");
    return;
  }
  std::lock_guard lock(_mutex);
  ++_checkpoints;
  _copiedFrames += copiedFrames > 0 ? copiedFrames : 0;
  if (std::this_thread::get_id() == _callerThread)
    ++_callerThreadCheckpoints;
}

}  // namespace engine
