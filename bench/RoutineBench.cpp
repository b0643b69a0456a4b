// Routine runner costs: a frame over many waiting routines, against bare coroutine resumes, and
// the cost (time and heap allocations) of starting a routine once the frame pool is warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <coroutine>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/routines/RoutineRunner.h"
#include "engine/time/Time.h"

namespace {

using engine::Routine;
using engine::RoutineRunner;
using engine::TimeState;

constexpr int kRoutines = 10000;
constexpr double kFrame = 1.0 / 60.0;

// Installs a TimeState that the benchmark moves on by hand, one frame at a time.
class BenchTime {
 public:
  BenchTime() { _previous = engine::Time::Install(&_state); }
  ~BenchTime() { engine::Time::Install(_previous); }
  void NextFrame() {
    ++_state.frameCount;
    _state.deltaTime = _state.unscaledDeltaTime = kFrame;
    _state.time += kFrame;
    _state.unscaledTime += kFrame;
  }

 private:
  TimeState _state;
  TimeState* _previous = nullptr;
};

void Frame(BenchTime& time, RoutineRunner& runner) {
  time.NextFrame();
  runner.ResumeFixedUpdate();
  runner.ResumeUpdate();
  runner.ResumeEndOfFrame();
}

Routine EveryFrame() {
  for (;;)
    co_yield nullptr;
}

Routine Sleeper() {
  for (;;)
    co_yield engine::WaitForSeconds(1e6f);
}

// `routines`: those resumed each frame (a routine left waiting costs the frame only its check).
void SetPerRoutine(benchmark::State& state, int routines, uint64_t allocations) {
  state.counters["per_routine"] =
      benchmark::Counter(double(state.iterations()) * routines,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] = double(allocations) / double(state.iterations());
}

// Half the routines wait a long time (not due), half yield the next frame every frame.
void BM_RunnerFrame_HalfTimedHalfNextFrame(benchmark::State& state) {
  BenchTime time;
  RoutineRunner runner;
  for (int i = 0; i < kRoutines / 2; ++i) {
    runner.Start(Sleeper());
    runner.Start(EveryFrame());
  }
  Frame(time, runner);
  sc::bench::AllocationScope allocations;
  for (auto _ : state)
    Frame(time, runner);
  SetPerRoutine(state, kRoutines / 2, allocations.count());
}
BENCHMARK(BM_RunnerFrame_HalfTimedHalfNextFrame);

// Every routine is resumed every frame: the runner's cost per resume.
void BM_RunnerFrame_AllNextFrame(benchmark::State& state) {
  BenchTime time;
  RoutineRunner runner;
  for (int i = 0; i < kRoutines; ++i)
    runner.Start(EveryFrame());
  Frame(time, runner);
  sc::bench::AllocationScope allocations;
  for (auto _ : state)
    Frame(time, runner);
  SetPerRoutine(state, kRoutines, allocations.count());
}
BENCHMARK(BM_RunnerFrame_AllNextFrame);

// The floor: a minimal generator coroutine, resumed directly.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(std::nullptr_t) noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};

Bare BareLoop() {
  for (;;)
    co_yield nullptr;
}

void BM_BareCoroutineResume(benchmark::State& state) {
  std::vector<std::coroutine_handle<>> handles;
  for (int i = 0; i < kRoutines; ++i)
    handles.push_back(BareLoop().handle);
  sc::bench::AllocationScope allocations;
  for (auto _ : state)
    for (auto h : handles)
      h.resume();
  const uint64_t allocated = allocations.count();
  for (auto h : handles)
    h.destroy();
  SetPerRoutine(state, kRoutines, allocated);
}
BENCHMARK(BM_BareCoroutineResume);

Routine YieldOnce() {
  co_yield nullptr;
}

// Start of a routine that yields once (creating its frame, running it to its yield, filing it),
// timed in batches; the batch is finished by one untimed frame.
void BM_RoutineStart(benchmark::State& state) {
  constexpr int kBatch = 1000;
  BenchTime time;
  RoutineRunner runner;
  for (int warm = 0; warm < 3; ++warm) {
    for (int i = 0; i < kBatch; ++i)
      runner.Start(YieldOnce());
    Frame(time, runner);
  }
  uint64_t allocations = 0;
  for (auto _ : state) {
    sc::bench::AllocationScope scope;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kBatch; ++i)
      benchmark::DoNotOptimize(runner.Start(YieldOnce()));
    const auto end = std::chrono::steady_clock::now();
    allocations += scope.count();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    Frame(time, runner);
  }
  state.counters["per_start"] =
      benchmark::Counter(double(state.iterations()) * kBatch,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_start"] = double(allocations) / (double(state.iterations()) * kBatch);
}
BENCHMARK(BM_RoutineStart)->UseManualTime();

// A whole short life: start, wait, stop.
void BM_RoutineStartStop(benchmark::State& state) {
  BenchTime time;
  RoutineRunner runner;
  for (int warm = 0; warm < 1000; ++warm)
    runner.Stop(runner.Start(Sleeper()));
  sc::bench::AllocationScope allocations;
  for (auto _ : state)
    runner.Stop(runner.Start(Sleeper()));
  state.counters["allocs_per_start"] = double(allocations.count()) / double(state.iterations());
}
BENCHMARK(BM_RoutineStartStop);

}  // namespace

BENCHMARK_MAIN();
