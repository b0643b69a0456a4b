#pragma once
// CheckpointWatch: counts WAL checkpoints by the thread that ran them, whoever started them (the
// store's worker, SQLite's own auto-checkpoint inside a commit, a close). It sees them at the file
// layer: installed as SQLite's default VFS, it notes each time a connection takes the exclusive
// checkpointer lock, which every checkpoint takes once. Install before opening the databases.
#include <cstdint>
#include <thread>

namespace sc::bench {

class CheckpointWatch {
 public:
  // Checkpoints from here on that ran on `watched` are counted apart.
  explicit CheckpointWatch(std::thread::id watched = std::this_thread::get_id());
  int64_t onWatchedThread() const;
  int64_t total() const;

 private:
  int64_t _watchedStart;
  int64_t _totalStart;
};

}  // namespace sc::bench
