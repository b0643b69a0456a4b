// StatsBench: PlayerStats::SaveDirtyStats with the game's six stats dirty, against one raw SQLite
// transaction of six upserts into a table of the same shape, run twice: with the store's settings
// and checkpoint policy (matched) and with SQLite's defaults.
//
// Each iteration first dirties all six stats (untimed), then times the save alone. Counters:
// p50/p99/max of the per-save times (ns), heap allocations per save (every allocation of the
// process, SQLite's included), and WAL checkpoints seen at the file layer that ran on the calling
// thread (must be 0 for the store; the default peer's inline ones show the count can rise) or on
// the store's worker. BM_PlayerPrefsBatch makes the same writes straight into the preferences
// store, to show what the stat layer itself costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "bench/support/CheckpointWatch.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefsStore.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/PlayerData.h"

namespace {

using Clock = std::chrono::steady_clock;

// A fresh directory for one run of a benchmark function, removed again by the destructor. Google
// Benchmark may call the function several times while it settles on an iteration count, so each
// call starts with an empty database. Each benchmark declares it first, which makes it the last
// local destroyed, after the database has been closed.
class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "statsbench-XXXXXX").string();
    // mkdtemp replaces the trailing XXXXXX in place, so it is given the string's own writable
    // buffer and `pattern` holds the real name afterwards.
    if (!mkdtemp(pattern.data()))
      throw std::runtime_error("StatsBench: mkdtemp failed");
    _path = pattern;
  }
  ~ScratchDir() {
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor; a failed removal only leaves files in the temp folder.
    std::error_code ignored;
    std::filesystem::remove_all(_path, ignored);
  }
  std::string file(const char* name) const { return (_path / name).string(); }

 private:
  std::filesystem::path _path;
};

// Per-save times and the counters derived from them.
class Samples {
 public:
  void Add(Clock::duration d) {
    _ns.push_back(double(std::chrono::duration_cast<std::chrono::nanoseconds>(d).count()));
  }
  // Sorts the samples in place, because At and back() read them by rank. With no samples it sets
  // no counters; size() - 1 would wrap round on an empty vector.
  void Report(benchmark::State& state) {
    if (_ns.empty())
      return;
    std::sort(_ns.begin(), _ns.end());
    state.counters["p50_ns"] = At(0.50);
    state.counters["p99_ns"] = At(0.99);
    state.counters["max_ns"] = _ns.back();
  }

 private:
  // Takes the sample at the rank rounded down, without interpolating. With 1,000 samples p50 reads
  // index 499 (0.50 * 999 = 499.5) and p99 reads index 989 (989.01).
  double At(double q) const { return _ns[size_t(q * double(_ns.size() - 1))]; }
  std::vector<double> _ns;
};

// Within a run, each call passes values that all differ from the previous call's: n moves by one
// or wraps from 999 to 0, and both flags flip with the parity of i. For i = 7 the values are 107,
// 9, false, true, 7 and 10.
void DirtyAll(int64_t i) {
  using game::PlayerData;
  const int n = int(i % 1000);
  PlayerData::SetCurrencyAmount(n + 100);
  PlayerData::SetPlayerLevel(n + 2);
  PlayerData::SetFirstLevelCompleted(i % 2 == 0);
  PlayerData::SetVibration(i % 2 != 0);
  PlayerData::SetLeaderboardLeagueIndex(n);
  PlayerData::SetLeaderboardPosition(n + 3);
}

void BM_SaveDirtyStats(benchmark::State& state) {
  ScratchDir dir;
  sc::bench::CheckpointWatch checkpoints;
  engine::PlayerPrefs::Open(dir.file("prefs.sqlite"));
  auto world = std::make_unique<engine::Engine>();
  framework::StatTable stats = game::PlayerData::CreateStats();
  framework::PlayerStats::Initialize(stats);
  const int64_t workerBefore = engine::PlayerPrefs::checkpointCount();
  Samples samples;
  uint64_t allocations = 0;
  int64_t i = 0;
  for (auto _ : state) {
    DirtyAll(i++);
    sc::bench::AllocationScope scope;
    const auto start = Clock::now();
    framework::PlayerStats::SaveDirtyStats();
    const auto took = Clock::now() - start;
    allocations += scope.count();
    samples.Add(took);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  samples.Report(state);
  state.counters["allocs_per_save"] = double(allocations) / double(std::max<int64_t>(i, 1));
  engine::PlayerPrefs::WaitForCheckpoints();
  state.counters["caller_checkpoints"] = double(checkpoints.onWatchedThread());
  state.counters["worker_checkpoints"] =
      double(engine::PlayerPrefs::checkpointCount() - workerBefore);
  state.counters["all_checkpoints"] = double(checkpoints.total());
  framework::PlayerStats::Shutdown();
  world.reset();
  engine::PlayerPrefs::Close();
}
BENCHMARK(BM_SaveDirtyStats)->UseManualTime();

// The same six writes straight into the preferences store: what the stat layer adds on top.
void BM_PlayerPrefsBatch(benchmark::State& state) {
  ScratchDir dir;
  engine::PlayerPrefs::Open(dir.file("prefs.sqlite"));
  // Built once outside the loop, so that constructing the key strings is neither timed nor counted
  // as allocations.
  const std::string keys[] = {"CurrencyAmount",
                              "PlayerLevel",
                              "FirstLevelCompleted",
                              "Vibration",
                              "LeaderboardLeagueTypeIndex",
                              "LeaderboardPosition"};
  Samples samples;
  uint64_t allocations = 0;
  int64_t i = 0;
  for (auto _ : state) {
    // The same value pattern as DirtyAll(i), so both benchmarks write equal data.
    const int n = int(i % 1000);
    const bool even = i % 2 == 0;
    ++i;
    sc::bench::AllocationScope scope;
    const auto start = Clock::now();
    {
      // The inner block ends the batch's lifetime before the clock is read again, so the work of
      // its destructor is part of the measured time.
      engine::PlayerPrefs::Batch batch;
      engine::PlayerPrefs::SetInt(keys[0], n + 100);
      engine::PlayerPrefs::SetInt(keys[1], n + 2);
      engine::PlayerPrefs::SetBool(keys[2], even);
      engine::PlayerPrefs::SetBool(keys[3], !even);
      engine::PlayerPrefs::SetInt(keys[4], n);
      engine::PlayerPrefs::SetInt(keys[5], n + 3);
    }
    const auto took = Clock::now() - start;
    allocations += scope.count();
    samples.Add(took);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  samples.Report(state);
  state.counters["allocs_per_save"] = double(allocations) / double(std::max<int64_t>(i, 1));
  engine::PlayerPrefs::Close();
}
BENCHMARK(BM_PlayerPrefsBatch)->UseManualTime();

// sqlite3_step reports success as SQLITE_DONE or SQLITE_ROW and the other calls as SQLITE_OK, so
// one check serves them all.
void Check(int rc, sqlite3* db, const char* what) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
    throw std::runtime_error(std::string("StatsBench: ") + what + ": " + sqlite3_errmsg(db));
}

void Exec(sqlite3* db, const char* sql) {
  Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db, sql);
}

// The raw peer's WAL checkpoints: the store's policy (a thread with its own connection, woken
// once a commit leaves 1000 WAL pages, a TRUNCATE at the end) or SQLite's inline default.
class PeerCheckpointer {
 public:
  PeerCheckpointer(const std::string& path, sqlite3* writer) : _path(path) {
    sqlite3_wal_hook(writer, &PeerCheckpointer::OnCommit, this);
    _thread = std::thread([this] { Run(); });
  }
  ~PeerCheckpointer() {
    {
      std::lock_guard lock(_mutex);
      _stop = true;
    }
    _wake.notify_one();
    _thread.join();
  }

 private:
  static int OnCommit(void* self, sqlite3*, const char*, int pages) {
    if (pages >= engine::PrefsStore::AutoCheckpointPages)
      static_cast<PeerCheckpointer*>(self)->Request();
    return SQLITE_OK;
  }
  void Request() {
    {
      std::lock_guard lock(_mutex);
      _pending = true;
    }
    _wake.notify_one();
  }
  void Run() {
    sqlite3* db = nullptr;
    Check(sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr),
          db, "open checkpointer");
    Exec(db, "SELECT count(*) FROM sqlite_schema");
    std::unique_lock lock(_mutex);
    while (!_stop) {
      _wake.wait(lock, [this] { return _pending || _stop; });
      if (!_pending)
        continue;
      _pending = false;
      lock.unlock();
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      lock.lock();
    }
    lock.unlock();
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    sqlite3_close(db);
  }

  std::string _path;
  std::mutex _mutex;
  std::condition_variable _wake;
  bool _pending = false;
  bool _stop = false;
  std::thread _thread;
};

// The same table the preferences store keeps, written the plain way. Matched (arg 1): the store's
// settings (no connection mutex, synchronous=NORMAL, WAL, no auto-checkpoint, checkpoints on a
// worker). Default (arg 0): SQLite's serialized connection and inline auto-checkpoint.
void BM_RawTransaction(benchmark::State& state) {
  const bool matched = state.range(0) != 0;
  state.SetLabel(matched ? "matched" : "default");
  ScratchDir dir;
  const std::string path = dir.file("raw.sqlite");
  sc::bench::CheckpointWatch checkpoints;
  sqlite3* db = nullptr;
  const int mutex = matched ? SQLITE_OPEN_NOMUTEX : 0;
  Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | mutex,
                        nullptr),
        db, "open");
  if (matched)
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
  if (matched)
    Exec(db, "PRAGMA wal_autocheckpoint=0");
  Exec(db,
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
       "WITHOUT ROWID");
  std::unique_ptr<PeerCheckpointer> checkpointer;
  if (matched)
    checkpointer = std::make_unique<PeerCheckpointer>(path, db);
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  Check(sqlite3_prepare_v2(db,
                           "INSERT INTO prefs(key, type, value) VALUES (?1, ?2, ?3) "
                           "ON CONFLICT(key) DO UPDATE SET type = excluded.type, "
                           "value = excluded.value",
                           -1, &upsert, nullptr),
        db, "prepare upsert");
  Check(sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr), db, "prepare begin");
  Check(sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr), db, "prepare commit");
  const char* keys[] = {"CurrencyAmount",
                        "PlayerLevel",
                        "FirstLevelCompleted",
                        "Vibration",
                        "LeaderboardLeagueTypeIndex",
                        "LeaderboardPosition"};
  const int types[] = {1, 1, 4, 4, 1, 1};
  auto step = [&](sqlite3_stmt* s) {
    Check(sqlite3_step(s), db, "step");
    sqlite3_reset(s);
  };
  Samples samples;
  uint64_t allocations = 0;
  int64_t i = 0;
  for (auto _ : state) {
    const int n = int(i % 1000);
    const int64_t values[] = {n + 100, n + 2, i % 2 == 0, i % 2 != 0, n, n + 3};
    ++i;
    sc::bench::AllocationScope scope;
    const auto start = Clock::now();
    step(begin);
    for (int k = 0; k < 6; ++k) {
      sqlite3_bind_text(upsert, 1, keys[k], -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, types[k]);
      sqlite3_bind_int64(upsert, 3, values[k]);
      step(upsert);
    }
    step(commit);
    const auto took = Clock::now() - start;
    allocations += scope.count();
    samples.Add(took);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  samples.Report(state);
  state.counters["allocs_per_save"] = double(allocations) / double(std::max<int64_t>(i, 1));
  state.counters["caller_checkpoints"] = double(checkpoints.onWatchedThread());
  sqlite3_finalize(upsert);
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  checkpointer.reset();
  state.counters["all_checkpoints"] = double(checkpoints.total());
  sqlite3_close(db);
}
BENCHMARK(BM_RawTransaction)->ArgName("matched")->Arg(1)->Arg(0)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
