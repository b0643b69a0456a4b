// Tween scheduler throughput against tweeny (C++); bench/js does tween.js and gsap under node.
//
// Workload, the same for every library: N tweens, each moving three floats (one Vector3 written
// through a setter into a flat array of targets) with in-out-quad easing, 1 s long, yoyo loops
// forever, stepped at 60 Hz for 600 frames; and 1,000 sequences of three such tweens (0.5, 0.25,
// 0.25 s) looping as yoyo. The UI case moves N anchored positions and fades N images the same way
// (kinds the ui module adds to the tween core). Reported: time per tween update (counter
// ns_per_update; a sequence counts its one active leg), time per tween made (ns_per_create), both
// printed with their SI prefix (ns) and held in seconds in the JSON output, and heap allocations
// per frame and per made tween once the pool is warm.
#include <benchmark/benchmark.h>
#include <tweeny.h>

#include <memory>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

namespace {

using engine::Vector3;
constexpr int kFrames = 600;
constexpr float kFrame = 1.0f / 60.0f;

Vector3 EndOf(size_t i) {
  return Vector3(float(i % 97), float(i % 13) + 1, -float(i % 7));
}

// -- This engine. --

struct EngineWorld {
  engine::Engine engine;
  engine::TweenManager& tweens = *engine::TweenManager::current();
  std::vector<Vector3> targets;

  engine::Tween Make(size_t i) {
    Vector3* target = &targets[i];
    return engine::DOTween::To([target] { return *target; }, [target](Vector3 v) { *target = v; },
                               EndOf(i), 1.0f)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  engine::Tween MakeLeg(size_t i, float duration, Vector3 end) {
    Vector3* target = &targets[i];
    return engine::DOTween::To([target] { return *target; }, [target](Vector3 v) { *target = v; },
                               end, duration)
        .SetEase(engine::Ease::InOutQuad);
  }
  void MakeSequence(size_t i) {
    engine::Sequence s = engine::DOTween::Sequence();
    s.Append(MakeLeg(i, 0.5f, EndOf(i)))
        .Append(MakeLeg(i, 0.25f, -EndOf(i)))
        .Append(MakeLeg(i, 0.25f, Vector3(0)))
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  void Step() { tweens.Update(kFrame, kFrame); }
  // Recycles everything so the next round reuses warm slots.
  void Reset() {
    engine::DOTween::Clear();
    tweens.Update(0, 0);
  }
};

// Seconds per item, `items` per iteration: Google Benchmark prints it as "8.1ns".
benchmark::Counter SecondsPer(double items) {
  return benchmark::Counter(
      items, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void ReportFrames(benchmark::State& state, double updatesPerFrame, uint64_t allocations,
                  double frames) {
  state.counters["ns_per_update"] = SecondsPer(updatesPerFrame * kFrames);
  state.counters["allocs_per_frame"] = double(allocations) / frames;
}

// Steps `world` kFrames times per iteration and reports the per-update cost and allocations.
template <class World>
void StepAndReport(benchmark::State& state, World& world, double tweens) {
  uint64_t allocations = 0;
  double frames = 0;
  for (auto _ : state) {
    sc::bench::AllocationScope scope;
    for (int f = 0; f < kFrames; ++f)
      world.Step();
    allocations += scope.count();
    frames += kFrames;
  }
  ReportFrames(state, tweens, allocations, frames);
}

void BM_Engine_Update(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  EngineWorld world;
  world.targets.resize(n);
  for (size_t i = 0; i < n; ++i)
    world.Make(i);
  world.Step();  // every tween started: start values read, pools warm
  uint64_t allocations = 0;
  double frames = 0;
  for (auto _ : state) {
    sc::bench::AllocationScope scope;
    for (int f = 0; f < kFrames; ++f)
      world.Step();
    allocations += scope.count();
    frames += kFrames;
    benchmark::DoNotOptimize(world.targets.data());
  }
  ReportFrames(state, double(n), allocations, frames);
}

void BM_Engine_UpdateTransforms(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  EngineWorld world;
  for (size_t i = 0; i < n; ++i) {
    engine::Transform& t = engine::GameObject::Create("o").transform();
    engine::DOLocalMove(t, EndOf(i), 1.0f)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  world.Step();
  StepAndReport(state, world, double(n));
}

// Half anchored-position tweens, half fades: two tweens per element.
void BM_Engine_UpdateUi(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  EngineWorld world;
  for (size_t i = 0; i < n; ++i) {
    engine::Image& image = engine::GameObject::Create("e").AddComponent<engine::Image>();
    engine::DOAnchorPos(image.rectTransform(), engine::Vector2(EndOf(i)), 1.0f)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
    engine::DOFade(image, 0, 1.0f)
        .SetEase(engine::Ease::InOutQuad)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  world.Step();
  StepAndReport(state, world, double(2 * n));
}

void BM_Engine_Create(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  EngineWorld world;
  world.targets.resize(n);
  for (size_t i = 0; i < n; ++i)  // warm the pool once
    world.Make(i);
  world.Reset();
  uint64_t allocations = 0;
  for (auto _ : state) {
    sc::bench::AllocationScope scope;
    for (size_t i = 0; i < n; ++i)
      world.Make(i);
    allocations += scope.count();
    state.PauseTiming();
    world.Reset();
    state.ResumeTiming();
  }
  state.counters["ns_per_create"] = SecondsPer(double(n));
  state.counters["allocs_per_create"] = double(allocations) / double(n * state.iterations());
}

void BM_Engine_Sequences(benchmark::State& state) {
  const size_t n = 1000;
  EngineWorld world;
  world.targets.resize(n);
  for (size_t i = 0; i < n; ++i)
    world.MakeSequence(i);
  world.Step();
  uint64_t allocations = 0;
  double frames = 0;
  for (auto _ : state) {
    sc::bench::AllocationScope scope;
    for (int f = 0; f < kFrames; ++f)
      world.Step();
    allocations += scope.count();
    frames += kFrames;
  }
  // A sequence update drives only its current leg: one tween updated per sequence.
  ReportFrames(state, double(n), allocations, frames);
}

void BM_Engine_CreateSequences(benchmark::State& state) {
  const size_t n = 1000;
  EngineWorld world;
  world.targets.resize(n);
  for (size_t i = 0; i < n; ++i)
    world.MakeSequence(i);
  world.Reset();
  uint64_t allocations = 0;
  for (auto _ : state) {
    sc::bench::AllocationScope scope;
    for (size_t i = 0; i < n; ++i)
      world.MakeSequence(i);
    allocations += scope.count();
    state.PauseTiming();
    world.Reset();
    state.ResumeTiming();
  }
  // Per tween made: each sequence is four pooled tweens (itself and three legs); counted as 3.
  state.counters["ns_per_create"] = SecondsPer(double(n * 3));
  state.counters["allocs_per_create"] = double(allocations) / double(n * 3 * state.iterations());
}

// -- tweeny, in a vector-based manager with the same bookkeeping: step every tween each frame,
// write its value into its target, turn yoyo tweens at their ends, drop finished ones. --

using TweenyTween = tweeny::tween<float, float, float>;

struct TweenyEntry {
  TweenyTween tween;
  Vector3* target;
  float step;     // progress per frame
  int loopsLeft;  // -1: forever
};

struct TweenyManager {
  std::vector<TweenyEntry> entries;
  std::vector<Vector3> targets;

  void Add(size_t i, Vector3 end, float seconds) {
    Vector3& t = targets[i];
    auto tween = tweeny::from(t.x, t.y, t.z)
                     .to(end.x, end.y, end.z)
                     .during(1000)
                     .via(tweeny::easing::quadraticInOut);
    entries.push_back({std::move(tween), &t, kFrame / seconds, -1});
  }
  void Step() {
    size_t kept = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
      TweenyEntry& e = entries[i];
      const auto& v = e.tween.step(e.step);
      *e.target = Vector3(v[0], v[1], v[2]);
      const float p = e.tween.progress();
      bool finished = false;
      if ((p >= 1.0f && e.tween.direction() > 0) || (p <= 0.0f && e.tween.direction() < 0)) {
        if (e.loopsLeft == 0)
          finished = true;
        else {
          if (e.loopsLeft > 0)
            --e.loopsLeft;
          if (e.tween.direction() > 0)
            e.tween.backward();
          else
            e.tween.forward();
        }
      }
      if (!finished) {
        if (kept != i)
          entries[kept] = std::move(e);
        ++kept;
      }
    }
    entries.erase(entries.begin() + std::ptrdiff_t(kept), entries.end());
  }
};

void BM_Tweeny_Update(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  TweenyManager manager;
  manager.targets.resize(n);
  manager.entries.reserve(n);
  for (size_t i = 0; i < n; ++i)
    manager.Add(i, EndOf(i), 1.0f);
  manager.Step();
  StepAndReport(state, manager, double(n));
}

void BM_Tweeny_Create(benchmark::State& state) {
  const size_t n = size_t(state.range(0));
  TweenyManager manager;
  manager.targets.resize(n);
  manager.entries.reserve(n);
  uint64_t allocations = 0;
  for (auto _ : state) {
    sc::bench::AllocationScope scope;
    for (size_t i = 0; i < n; ++i)
      manager.Add(i, EndOf(i), 1.0f);
    allocations += scope.count();
    state.PauseTiming();
    manager.entries.clear();
    state.ResumeTiming();
  }
  state.counters["ns_per_create"] = SecondsPer(double(n));
  state.counters["allocs_per_create"] = double(allocations) / double(n * state.iterations());
}

// Sequences in tweeny are multi-point tweens: three legs of 0.5, 0.25, 0.25 s, yoyo.
void BM_Tweeny_Sequences(benchmark::State& state) {
  const size_t n = 1000;
  TweenyManager manager;
  manager.targets.resize(n);
  manager.entries.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Vector3 a = EndOf(i), b = -EndOf(i);
    auto tween = tweeny::from(0.0f, 0.0f, 0.0f)
                     .to(a.x, a.y, a.z)
                     .during(500)
                     .via(tweeny::easing::quadraticInOut)
                     .to(b.x, b.y, b.z)
                     .during(250)
                     .via(tweeny::easing::quadraticInOut)
                     .to(0.0f, 0.0f, 0.0f)
                     .during(250)
                     .via(tweeny::easing::quadraticInOut);
    manager.entries.push_back({std::move(tween), &manager.targets[i], kFrame, -1});
  }
  manager.Step();
  StepAndReport(state, manager, double(n));  // one leg active, as in the engine's sequences
}

}  // namespace

BENCHMARK(BM_Engine_Update)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_UpdateTransforms)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_UpdateUi)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_Create)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_Sequences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Engine_CreateSequences)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tweeny_Update)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tweeny_Create)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tweeny_Sequences)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
