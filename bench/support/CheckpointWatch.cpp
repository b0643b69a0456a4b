#include "bench/support/CheckpointWatch.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace {

// The lock slot SQLite's WAL code reserves for the one checkpointer (WAL_CKPT_LOCK).
constexpr int CheckpointLockSlot = 1;

struct WatchState {
  sqlite3_vfs* real = nullptr;
  sqlite3_vfs vfs{};
  std::atomic<std::thread::id> watched{};
  std::atomic<int64_t> onWatched{0};
  std::atomic<int64_t> total{0};
};

WatchState& State() {
  static WatchState state;
  return state;
}

// The real file lives right after this header, in memory SQLite sized for both. Each file keeps
// its own table: the unix VFS gives some files (no-lock, read-only) methods without shared memory,
// and a method the real file lacks must stay null here too.
struct WatchFile {
  sqlite3_file base;
  sqlite3_file* real;
  sqlite3_io_methods methods;
};

sqlite3_file* Real(sqlite3_file* f) {
  return reinterpret_cast<WatchFile*>(f)->real;
}

int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  sqlite3_file* real = Real(f);
  const int rc = real->pMethods->xShmLock(real, offset, n, flags);
  constexpr int exclusive = SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE;
  if (rc == SQLITE_OK && offset == CheckpointLockSlot && n == 1 && flags == exclusive) {
    WatchState& state = State();
    state.total.fetch_add(1, std::memory_order_relaxed);
    if (std::this_thread::get_id() == state.watched.load(std::memory_order_relaxed))
      state.onWatched.fetch_add(1, std::memory_order_relaxed);
  }
  return rc;
}

// Every other method passes straight through to the real file.
template <auto Member, typename... Args>
int Forward(sqlite3_file* f, Args... args) {
  sqlite3_file* real = Real(f);
  return (real->pMethods->*Member)(real, args...);
}

int Close(sqlite3_file* f) {
  sqlite3_file* real = Real(f);
  return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}

void ShmBarrier(sqlite3_file* f) {
  sqlite3_file* real = Real(f);
  real->pMethods->xShmBarrier(real);
}

// The forwarding method for `member`, or null where the real file has none.
template <auto Member, auto Wrapper>
void Wrap(sqlite3_io_methods& m, const sqlite3_io_methods& real) {
  m.*Member = real.*Member ? Wrapper : nullptr;
}

sqlite3_io_methods WatchMethods(const sqlite3_io_methods& real) {
  using M = sqlite3_io_methods;
  sqlite3_io_methods m{};
  m.iVersion = real.iVersion;
  m.xClose = Close;
  Wrap<&M::xRead, Forward<&M::xRead, void*, int, sqlite3_int64>>(m, real);
  Wrap<&M::xWrite, Forward<&M::xWrite, const void*, int, sqlite3_int64>>(m, real);
  Wrap<&M::xTruncate, Forward<&M::xTruncate, sqlite3_int64>>(m, real);
  Wrap<&M::xSync, Forward<&M::xSync, int>>(m, real);
  Wrap<&M::xFileSize, Forward<&M::xFileSize, sqlite3_int64*>>(m, real);
  Wrap<&M::xLock, Forward<&M::xLock, int>>(m, real);
  Wrap<&M::xUnlock, Forward<&M::xUnlock, int>>(m, real);
  Wrap<&M::xCheckReservedLock, Forward<&M::xCheckReservedLock, int*>>(m, real);
  Wrap<&M::xFileControl, Forward<&M::xFileControl, int, void*>>(m, real);
  Wrap<&M::xSectorSize, Forward<&M::xSectorSize>>(m, real);
  Wrap<&M::xDeviceCharacteristics, Forward<&M::xDeviceCharacteristics>>(m, real);
  if (real.iVersion >= 2) {
    Wrap<&M::xShmMap, Forward<&M::xShmMap, int, int, int, void volatile**>>(m, real);
    Wrap<&M::xShmLock, ShmLock>(m, real);
    Wrap<&M::xShmBarrier, ShmBarrier>(m, real);
    Wrap<&M::xShmUnmap, Forward<&M::xShmUnmap, int>>(m, real);
  }
  if (real.iVersion >= 3) {
    Wrap<&M::xFetch, Forward<&M::xFetch, sqlite3_int64, int, void**>>(m, real);
    Wrap<&M::xUnfetch, Forward<&M::xUnfetch, sqlite3_int64, void*>>(m, real);
  }
  return m;
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  WatchState& state = *static_cast<WatchState*>(vfs->pAppData);
  auto* file = reinterpret_cast<WatchFile*>(f);
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->base.pMethods = nullptr;
  const int rc = state.real->xOpen(state.real, name, file->real, flags, outFlags);
  if (file->real->pMethods) {
    file->methods = WatchMethods(*file->real->pMethods);
    file->base.pMethods = &file->methods;
  }
  return rc;
}

void Install() {
  WatchState& state = State();
  state.real = sqlite3_vfs_find(nullptr);
  state.vfs = *state.real;
  state.vfs.zName = "checkpointwatch";
  state.vfs.szOsFile = int(sizeof(WatchFile)) + state.real->szOsFile;
  state.vfs.pAppData = &state;
  state.vfs.xOpen = Open;
  state.vfs.pNext = nullptr;
  sqlite3_vfs_register(&state.vfs, 1);
}

}  // namespace

namespace sc::bench {

CheckpointWatch::CheckpointWatch(std::thread::id watched) {
  static std::once_flag installed;
  std::call_once(installed, Install);
  WatchState& state = State();
  state.watched.store(watched, std::memory_order_relaxed);
  _watchedStart = state.onWatched.load(std::memory_order_relaxed);
  _totalStart = state.total.load(std::memory_order_relaxed);
}

int64_t CheckpointWatch::onWatchedThread() const {
  return State().onWatched.load(std::memory_order_relaxed) - _watchedStart;
}

int64_t CheckpointWatch::total() const {
  return State().total.load(std::memory_order_relaxed) - _totalStart;
}

}  // namespace sc::bench
