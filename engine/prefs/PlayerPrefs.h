#pragma once
// PlayerPrefs: the persistent preferences store (Unity's PlayerPrefs, with long and bool slots).
//
// Rules:
// - One SQLite file (WAL mode, mode 0600). Every Set/Delete is committed before it returns, so
//   a value written is read back by a new process even if this one is killed right after; a
//   kill at any moment never corrupts the file.
// - A Batch groups the writes made while it lives into one transaction (committed when the
//   outermost Batch ends).
// - Each key holds one value of one type. A Get with another type than the stored one, or for a
//   missing key, returns the default given.
// - WAL checkpoints never run on the calling thread: a worker thread does them, and Flush()
//   (called at pause and quit) asks for one.
// - A file SQLite finds not to be a database or damaged is moved aside (renamed, never deleted),
//   an error is logged, and the store starts empty. With no file opened, a private in-memory
//   store is used.
// - A full or read-only disk never loses what the file holds: the store logs once that progress
//   cannot be saved, goes on in memory from the file's contents, and writes what changed to the
//   file at the next Batch or Save that finds it writable again (isHoldingBack() meanwhile).
#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class PlayerPrefs {
 public:
  // Opens (or creates) the store at `path`, closing any open one. False, logged, when neither the
  // file nor its contents can be had (the store then runs in memory, empty).
  static bool Open(const std::string& path);
  static void Close();
  static bool isOpen();
  static const std::string& path();
  // True while a full or read-only disk holds the writes back: they live in memory until the
  // file takes them.
  static bool isHoldingBack();

  static void SetInt(const std::string& key, int32_t value);
  static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
  static void SetFloat(const std::string& key, float value);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static void SetLong(const std::string& key, int64_t value);
  static int64_t GetLong(const std::string& key, int64_t defaultValue = 0);
  static void SetBool(const std::string& key, bool value);
  static bool GetBool(const std::string& key, bool defaultValue = false);
  static void SetString(const std::string& key, const std::string& value);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");

  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  // Everything is already durable (or held back by the disk: then the file is tried again); asks
  // the worker for a checkpoint.
  static void Save();
  static void Flush() { Save(); }

  // Diagnostics for tests and benches: checkpoints done by the worker, checkpoints that ran on
  // the calling thread (must stay 0), WAL frames copied back, and a wait until every checkpoint
  // asked for is done.
  static int64_t checkpointCount();
  static int64_t callerThreadCheckpointCount();
  static int64_t checkpointedFrames();
  static void WaitForCheckpoints();
  // Runs `action` once what has been written is committed: at once outside a Batch, else when
  // the outermost Batch ends (in the order given). Work that tells the outside world about
  // written state (a request reporting it) waits for it, so a kill cannot undo what was told.
  static void AfterCommit(std::function<void()> action);
  // Test hook: `observer` runs right after each commit (every write outside a Batch, the end of
  // every outermost Batch), so a kill test can end the process between two commits. Empty: none
  // (the default); it must not be changed from inside itself.
  static void SetCommitObserver(std::function<void()> observer);

  class Batch {
   public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };
};

}  // namespace engine
