// Raising engine::Event against a plain loop over std::function, boost::signals2 and sigc++,
// with 1, 4 and 16 handlers; heap allocations per raise are counted.
#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

#include <boost/signals2/signal.hpp>
#include <functional>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Event.h"

namespace {

// The receiver shared by all four benchmarks, so their handlers do the same small piece of work.
struct Sink {
  int total = 0;
  void operator()(int v) { total += v; }
};

// One iteration is one raise, whatever the number of handlers: 2000 allocations over 1000
// iterations report 2. DoNotOptimize keeps the sum, and with it the handler calls, from being
// discarded as unused.
void Finish(benchmark::State& state, uint64_t allocations, const Sink& sink) {
  benchmark::DoNotOptimize(sink.total);
  state.counters["allocs_per_raise"] = double(allocations) / double(state.iterations());
}

void BM_EngineEvent(benchmark::State& state) {
  Sink sink;
  engine::Event<int> event;
  // Declared after the sink and the event, so the subscriptions are destroyed before both.
  std::vector<engine::Subscription> subscriptions;
  for (int i = 0; i < state.range(0); ++i)
    subscriptions.push_back(event.Add([&sink](int v) { sink(v); }));
  // Opened after the handlers are registered, so that allocations made while subscribing stay out
  // of the count.
  sc::bench::AllocationScope allocations;
  for (auto _ : state) {
    event(1);
    // Makes the compiler treat memory as read and changed, so it cannot merge the additions of
    // several raises into one.
    benchmark::ClobberMemory();
  }
  Finish(state, allocations.count(), sink);
}
// Each Arg is a separate run and arrives as state.range(0), the handler count. The same values are
// used in all four benchmarks so that the rows can be compared.
BENCHMARK(BM_EngineEvent)->Arg(1)->Arg(4)->Arg(16);

void BM_StdFunctionLoop(benchmark::State& state) {
  Sink sink;
  std::vector<std::function<void(int)>> handlers;
  for (int i = 0; i < state.range(0); ++i)
    handlers.push_back([&sink](int v) { sink(v); });
  sc::bench::AllocationScope allocations;
  for (auto _ : state) {
    // Taken by reference, since copying a std::function costs time and may allocate.
    for (const auto& h : handlers)
      h(1);
    benchmark::ClobberMemory();
  }
  Finish(state, allocations.count(), sink);
}
BENCHMARK(BM_StdFunctionLoop)->Arg(1)->Arg(4)->Arg(16);

void BM_BoostSignals2(benchmark::State& state) {
  Sink sink;
  boost::signals2::signal<void(int)> signal;
  // A scoped_connection disconnects when destroyed, so no cleanup loop is needed here.
  std::vector<boost::signals2::scoped_connection> connections;
  for (int i = 0; i < state.range(0); ++i)
    connections.emplace_back(signal.connect([&sink](int v) { sink(v); }));
  sc::bench::AllocationScope allocations;
  for (auto _ : state) {
    signal(1);
    benchmark::ClobberMemory();
  }
  Finish(state, allocations.count(), sink);
}
BENCHMARK(BM_BoostSignals2)->Arg(1)->Arg(4)->Arg(16);

void BM_SigcSignal(benchmark::State& state) {
  Sink sink;
  sigc::signal<void, int> signal;
  std::vector<sigc::connection> connections;
  for (int i = 0; i < state.range(0); ++i)
    connections.push_back(signal.connect([&sink](int v) { sink(v); }));
  sc::bench::AllocationScope allocations;
  for (auto _ : state) {
    signal.emit(1);
    benchmark::ClobberMemory();
  }
  Finish(state, allocations.count(), sink);
  // Destroying a sigc::connection does not disconnect it, so it is done by hand, after Finish has
  // received the allocation count.
  for (auto& c : connections)
    c.disconnect();
}
BENCHMARK(BM_SigcSignal)->Arg(1)->Arg(4)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
