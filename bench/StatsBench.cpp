// StatsBench: PlayerStats::SaveDirtyStats with the game's six stats dirty, against one raw SQLite
// transaction of six upserts into a table of the same shape (WAL, synchronous=NORMAL).
//
// Each iteration first dirties all six stats (untimed), then times the save alone. Counters:
// p50/p99/max of the per-save times (ns), heap allocations per save, and WAL checkpoints that ran
// on the calling thread (must be 0) or on the store's worker. BM_PlayerPrefsBatch makes the same
// writes straight into the preferences store, to show what the stat layer itself costs.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/PlayerData.h"
#include "game/flow/PlayerStats.h"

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
  engine::PlayerPrefs::Open(dir.file("prefs.sqlite"));
  auto world = std::make_unique<engine::Engine>();
  game::StatTable stats = game::PlayerData::CreateStats();
  game::PlayerStats::Initialize(stats);
  // The checkpoint counts are read as differences from these baselines, so checkpoints counted
  // before the loop stay out of the result.
  const int64_t callerBefore = engine::PlayerPrefs::callerThreadCheckpointCount();
  const int64_t workerBefore = engine::PlayerPrefs::checkpointCount();
  Samples samples;
  uint64_t allocations = 0;
  int64_t i = 0;
  for (auto _ : state) {
    // Runs before both the allocation scope and the clock start, so neither counter includes the
    // setters.
    DirtyAll(i++);
    sc::bench::AllocationScope scope;
    const auto start = Clock::now();
    game::PlayerStats::SaveDirtyStats();
    const auto took = Clock::now() - start;
    // Read before samples.Add, whose vector may grow and allocate; that growth must not be charged
    // to the save.
    allocations += scope.count();
    samples.Add(took);
    // With UseManualTime the library takes this value, in seconds, as the iteration's time, which
    // leaves DirtyAll and the bookkeeping out.
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  samples.Report(state);
  // i equals the number of saves made; the lower bound of 1 avoids dividing by zero if the loop
  // never ran.
  state.counters["allocs_per_save"] = double(allocations) / double(std::max<int64_t>(i, 1));
  state.counters["caller_checkpoints"] =
      double(engine::PlayerPrefs::callerThreadCheckpointCount() - callerBefore);
  // The worker's count is read only after this wait, so that checkpoints still pending when the
  // loop ended are included.
  engine::PlayerPrefs::WaitForCheckpoints();
  state.counters["worker_checkpoints"] =
      double(engine::PlayerPrefs::checkpointCount() - workerBefore);
  // Teardown runs in the reverse order of setup: stat layer, engine, then store. The directory
  // goes last, when `dir` leaves scope.
  game::PlayerStats::Shutdown();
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

// The same table the preferences store keeps, written the plain way.
void BM_RawTransaction(benchmark::State& state) {
  ScratchDir dir;
  sqlite3* db = nullptr;
  Check(sqlite3_open(dir.file("raw.sqlite").c_str(), &db), db, "open");
  // In WAL mode with NORMAL, a commit appends to the log without syncing it each time. By SQLite's
  // default, the commit that brings the log to 1,000 pages also runs a checkpoint, and that cost
  // lands in p99 and max.
  Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
  Exec(db,
       "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
       "WITHOUT ROWID");
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* begin = nullptr;
  sqlite3_stmt* commit = nullptr;
  // Prepared once, so the loop does not pay for parsing SQL. The first iteration inserts the six
  // rows; later ones take the conflict branch and update them.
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
  // Entry k of keys, types and values together forms one row, so the three arrays and the loop
  // bound of 6 must change together.
  const int types[] = {1, 1, 4, 4, 1, 1};
  // The reset lets the same statement run again in the next round; Check comes first so that it
  // sees the error of the step itself.
  auto step = [&](sqlite3_stmt* s) {
    Check(sqlite3_step(s), db, "step");
    sqlite3_reset(s);
  };
  Samples samples;
  int64_t i = 0;
  for (auto _ : state) {
    const int n = int(i % 1000);
    const int64_t values[] = {n + 100, n + 2, i % 2 == 0, i % 2 != 0, n, n + 3};
    ++i;
    const auto start = Clock::now();
    step(begin);
    for (int k = 0; k < 6; ++k) {
      // SQLITE_STATIC tells SQLite not to copy the text, which holds here because the keys are
      // string literals.
      sqlite3_bind_text(upsert, 1, keys[k], -1, SQLITE_STATIC);
      sqlite3_bind_int(upsert, 2, types[k]);
      sqlite3_bind_int64(upsert, 3, values[k]);
      step(upsert);
    }
    step(commit);
    const auto took = Clock::now() - start;
    samples.Add(took);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  samples.Report(state);
  // sqlite3_close refuses to close a connection that still has unfinalized statements, so these go
  // first.
  sqlite3_finalize(upsert);
  sqlite3_finalize(begin);
  sqlite3_finalize(commit);
  sqlite3_close(db);
}
BENCHMARK(BM_RawTransaction)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
