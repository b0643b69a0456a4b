// A whole level of each contest played headless by the autoplay bot through app::HeadlessRunner
// on the manual clock: a new player (fresh data folder) at the player level whose list entry is
// that contest (1 lifting, 2 eating, 3 slam dunk in the scene's interleaved list) plays it from
// the loaded main scene to GameEnded. Reported per level: frames, contest frames (GameStarted to
// GameEnded), µs per frame, frames per wall second and the time Start takes (scene load); for the
// contest frames the engine's frame (StepFrame) as mean, p50, p99 and max with its heap
// allocations, and apart from it the autoplay bot's Act (mean, p99, its share of the frame). The
// bot acts from the bench, before StepFrame, through a front end that shows nothing: StepFrame
// then runs exactly what it runs headless, minus the bot, so the two are timed separately.
//
// `bench_LevelBench --once [--seed N] [--level L]` plays one level outside Google Benchmark and
// prints its frame counts; under callgrind (bench/callgrind.sh, --collect-atstart=no) only the
// contest frames' StepFrame calls are collected (not the bot's Act), so the total Ir over the
// contest frames gives the engine's instructions per contest frame.
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>

#include "app/headless/AutoplayBot.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/LevelReport.h"
#include "app/headless/RunOptions.h"
#include "app/headless/RunnerFrontEnd.h"
#include "bench/support/AllocCounter.h"
#include "bench/support/BenchDataDir.h"
#include "bench/support/Series.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/flow/StatKeys.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Lets the bench act for the bot: with a front end the runner leaves the bot to its caller.
class SilentFrontEnd final : public app::RunnerFrontEnd {
 public:
  void Attach(engine::Engine&) override {}
  bool BeforeFrame() override { return true; }
  void AfterFrame() override {}
  void Detach() override {}
};

struct LevelRun {
  bool ok = false;
  std::string error;
  int64_t frames = 0;
  int64_t contestFrames = 0;
  double startSeconds = 0;
  double stepSeconds = 0;
  double contestSeconds = 0;
  uint64_t contestAllocations = 0;
  double botSeconds = 0;  // the bot's Act over the contest frames
  uint64_t botAllocations = 0;
  sc::bench::Series contestMicros;  // engine frame, per contest frame
  sc::bench::Series botMicros;      // bot's Act, per contest frame
  bool won = false;
};

LevelRun Failed(std::string error) {
  LevelRun run;
  run.error = std::move(error);
  return run;
}

app::RunOptions LevelOptions(uint32_t seed, const std::string& dataDir) {
  app::RunOptions options;
  options.headless = true;
  options.levels = 1;
  options.seed = seed;
  options.dataDir = dataDir;
  return options;
}

// The contest a new player meets at each player level of the scene's interleaved list.
app::Contest ContestAt(int playerLevel) {
  switch ((playerLevel - 1) % 3) {
    case 0:
      return app::Contest::Lifting;
    case 1:
      return app::Contest::Eating;
    default:
      return app::Contest::SlamDunk;
  }
}

// A stored player level, as a returning player has it.
bool StorePlayerLevel(const std::string& dataDir, int playerLevel) {
  if (!engine::PlayerPrefs::Open((fs::path(dataDir) / "prefs.sqlite").string()))
    return false;
  engine::PlayerPrefs::SetInt(game::StatKeys::PlayerLevel, playerLevel);
  engine::PlayerPrefs::Close();
  return true;
}

// The bot's move for the coming frame, as StepFrame makes it headless; returns its seconds and
// adds its allocations to `allocations` (if given). Nothing once the run is over.
double Act(app::HeadlessRunner& runner, uint64_t* allocations) {
  if (runner.finished() || !runner.bot())
    return 0;
  sc::bench::AllocationScope scope;
  const auto t0 = Clock::now();
  runner.bot()->Act();
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (allocations)
    *allocations += scope.count();
  return seconds;
}

// Plays the level at `playerLevel`; with `collect`, callgrind collects during the contest frames
// only.
LevelRun PlayLevel(uint32_t seed, int playerLevel, bool collect, const std::string& dataDir = {}) {
  LevelRun run;
  sc::bench::BenchDataDir data("levelbench", dataDir);
  if (data.path().empty() || !StorePlayerLevel(data.path(), playerLevel)) {
    run.error = "cannot make a data folder with the player's level";
    return run;
  }
  std::ostringstream out, err;
  bool expected = false;
  {
    app::HeadlessRunner runner(LevelOptions(seed, data.path()), out, err);
    SilentFrontEnd frontEnd;
    runner.SetFrontEnd(&frontEnd);
    const auto begin = Clock::now();
    const bool started = runner.Start();
    run.startSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
    bool more = started;
    while (more) {
      const bool contest = runner.inLevel();
      const double botSeconds = Act(runner, contest ? &run.botAllocations : nullptr);
      sc::bench::AllocationScope allocations;
      if (collect && contest)
        CALLGRIND_TOGGLE_COLLECT;
      const auto t0 = Clock::now();
      more = runner.StepFrame();
      const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
      if (collect && contest)
        CALLGRIND_TOGGLE_COLLECT;
      ++run.frames;
      run.stepSeconds += seconds + botSeconds;
      if (contest) {
        ++run.contestFrames;
        run.contestSeconds += seconds;
        run.contestAllocations += allocations.count();
        run.botSeconds += botSeconds;
        run.contestMicros.Add(seconds * 1e6);
        run.botMicros.Add(botSeconds * 1e6);
      }
    }
    run.ok =
        started && runner.exitCode() == app::HeadlessRunner::ExitOk && runner.Reports().size() == 1;
    if (!runner.Reports().empty()) {
      run.won = runner.Reports().front().won;
      expected = runner.Reports().front().contest == ContestAt(playerLevel);
    }
    runner.Finish();
  }
  if (!run.ok)
    run.error = err.str().empty() ? "the level did not end with a report" : err.str();
  else if (!expected)
    run = Failed(std::string("level ") + std::to_string(playerLevel) + " is not a " +
                 app::ToString(ContestAt(playerLevel)) + " level");
  return run;
}

// Arguments: the seed, the player level (which picks the contest).
void BM_Level(benchmark::State& state) {
  const auto seed = uint32_t(state.range(0));
  const int playerLevel = int(state.range(1));
  state.SetLabel(app::ToString(ContestAt(playerLevel)));
  LevelRun total;
  for (auto _ : state) {
    const LevelRun run = PlayLevel(seed, playerLevel, false);
    if (!run.ok) {
      state.SkipWithError(run.error.c_str());
      return;
    }
    state.SetIterationTime(run.stepSeconds);
    total.frames += run.frames;
    total.contestFrames += run.contestFrames;
    total.startSeconds += run.startSeconds;
    total.stepSeconds += run.stepSeconds;
    total.contestSeconds += run.contestSeconds;
    total.contestAllocations += run.contestAllocations;
    total.botSeconds += run.botSeconds;
    total.botAllocations += run.botAllocations;
    // Percentiles over every level's contest frames.
    total.contestMicros.Add(run.contestMicros);
    total.botMicros.Add(run.botMicros);
  }
  const double levels = double(state.iterations());
  const double contestFrames = double(std::max<int64_t>(total.contestFrames, 1));
  state.counters["frames"] = double(total.frames) / levels;
  state.counters["contest_frames"] = double(total.contestFrames) / levels;
  state.counters["us_per_frame"] = total.stepSeconds * 1e6 / double(total.frames);
  state.counters["us_per_contest_frame"] = total.contestSeconds * 1e6 / contestFrames;
  state.counters["contest_p50_us"] = total.contestMicros.Percentile(0.50);
  state.counters["contest_p99_us"] = total.contestMicros.Percentile(0.99);
  state.counters["contest_max_us"] = total.contestMicros.Max();
  state.counters["bot_us_per_contest_frame"] = total.botSeconds * 1e6 / contestFrames;
  state.counters["bot_p99_us"] = total.botMicros.Percentile(0.99);
  state.counters["bot_share"] =
      total.botSeconds / std::max(total.botSeconds + total.contestSeconds, 1e-12);
  state.counters["fps"] = double(total.frames) / total.stepSeconds;
  state.counters["allocs_per_contest_frame"] = double(total.contestAllocations) / contestFrames;
  state.counters["bot_allocs_per_contest_frame"] = double(total.botAllocations) / contestFrames;
  state.counters["start_ms"] = total.startSeconds * 1e3 / levels;
}
BENCHMARK(BM_Level)
    ->ArgNames({"seed", "level"})
    ->ArgsProduct({{1, 2}, {1, 2, 3}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The value after `name` on the command line, or `fallback`.
std::string ArgValue(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0)
      return argv[i + 1];
  return fallback;
}

// --once [--seed N] [--level L] [--data-dir D]: one level, its counts on stdout; exit status 1
// if it did not end well. D is emptied first and removed afterwards.
int PlayOnce(int argc, char** argv) {
  const auto seed =
      uint32_t(std::strtoul(ArgValue(argc, argv, "--seed", "1").c_str(), nullptr, 10));
  const int level = std::max(1, std::atoi(ArgValue(argc, argv, "--level", "1").c_str()));
  const LevelRun run = PlayLevel(seed, level, true, ArgValue(argc, argv, "--data-dir", ""));
  if (!run.ok) {
    std::fprintf(stderr, "bench_LevelBench: %s\n", run.error.c_str());
    return 1;
  }
  std::printf("seed %u level %d %s frames %lld contest-frames %lld %s\n", seed, level,
              app::ToString(ContestAt(level)), (long long)run.frames, (long long)run.contestFrames,
              run.won ? "won" : "lost");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--once") == 0)
      return PlayOnce(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
