// One synthetic game frame through FrameLoop::Step on a manual clock of 1/60 s: 200 components
// whose Update moves their transform and raises events (2,000 raises per frame in all, to 1, 2 or
// 4 handlers), 500 routines on mixed waits and 300 tweens that never end. Reported: time per
// frame and heap allocations per frame (counter allocs_per_frame). The part benchmarks run each
// load alone on the same engine so that a slow frame can be traced to its share.
//
// `bench_FrameBench --frames N` steps the whole frame N times outside Google Benchmark; under
// callgrind (bench/callgrind.sh, --collect-atstart=no) only those steps are collected, which
// gives a load-independent instruction count per frame.
#include <benchmark/benchmark.h>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/support/AllocCounter.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Transform.h"
#include "engine/routines/Routine.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"

namespace {

using engine::Vector3;

constexpr int kComponents = 200;
constexpr int kRoutines = 500;
constexpr int kTweens = 300;
constexpr int kRaises = 2000;
constexpr int kWarmFrames = 120;  // pools, heaps and lists grown; every timed wait cycled

// What one frame carries; the part benchmarks switch pieces off.
struct Load {
  int components = kComponents;
  int routines = kRoutines;
  int tweens = kTweens;
  int raises = kRaises;
};

// The events components raise: three with 1, 2 and 4 handlers.
struct Events {
  std::array<engine::Event<int>, 3> channels;
  std::vector<engine::Subscription> subscriptions;
  int64_t total = 0;

  Events() {
    const int handlers[] = {1, 2, 4};
    for (size_t c = 0; c < channels.size(); ++c)
      for (int h = 0; h < handlers[c]; ++h)
        subscriptions.push_back(channels[c].Add([this, h](int v) { total += v + h; }));
  }
};

// A component with a little per-frame work: bobs its transform and raises its share of events.
class Bobber : public engine::MonoBehaviour {
 public:
  void Setup(Events* events, int raises, float phase) {
    _events = events;
    _raises = raises;
    _phase = phase;
  }
  void Update() override {
    _phase += engine::Time::deltaTime();
    Vector3 p = transform().localPosition();
    p.y = std::sin(_phase) * 0.5f;
    transform().SetLocalPosition(p);
    for (int i = 0; i < _raises; ++i)
      _events->channels[size_t(i) % _events->channels.size()](i);
  }
  void FixedUpdate() override { _fixedSteps++; }

  int64_t counter = 0;  // moved on by this component's routines

 private:
  Events* _events = nullptr;
  int _raises = 0;
  float _phase = 0;
  int64_t _fixedSteps = 0;
};

engine::Routine EveryFrame(Bobber* host) {
  for (;;) {
    ++host->counter;
    co_yield nullptr;
  }
}

engine::Routine Timed(Bobber* host, float seconds) {
  for (;;) {
    ++host->counter;
    co_yield engine::WaitForSeconds(seconds);
  }
}

engine::Routine Realtime(Bobber* host, float seconds) {
  for (;;) {
    ++host->counter;
    co_yield engine::WaitForSecondsRealtime(seconds);
  }
}

// Holds every fourth frame; the predicate captures one number so std::function keeps it inline.
engine::Routine Conditional(Bobber* host, int phase) {
  for (;;) {
    ++host->counter;
    co_yield engine::WaitUntil([phase] { return (engine::Time::frameCount() + phase) % 4 == 0; });
  }
}

engine::Routine EndOfFrame(Bobber* host) {
  for (;;) {
    ++host->counter;
    co_yield engine::WaitForEndOfFrame();
  }
}

engine::Routine Fixed(Bobber* host) {
  for (;;) {
    ++host->counter;
    co_yield engine::WaitForFixedUpdate();
  }
}

// Routine i of the mix: 40% next frame, 20% scaled seconds (0.05 to 0.5 s), 10% real seconds,
// 10% conditions, 10% end of frame, 10% fixed update.
engine::Routine MakeRoutine(int i, Bobber* host) {
  const float seconds = 0.05f * float(1 + i % 10);
  switch (i % 10) {
    case 0:
    case 1:
    case 2:
    case 3:
      return EveryFrame(host);
    case 4:
    case 5:
      return Timed(host, seconds);
    case 6:
      return Realtime(host, seconds);
    case 7:
      return Conditional(host, i);
    case 8:
      return EndOfFrame(host);
    default:
      return Fixed(host);
  }
}

class World {
 public:
  explicit World(const Load& load) {
    std::vector<Bobber*>& bobbers = _bobbers;
    // Objects exist for routines and tweens even when their Update carries no load.
    const int objects = std::max({load.components, 1, load.tweens > 0 ? 100 : 0});
    for (int i = 0; i < objects; ++i) {
      engine::GameObject& object = engine::GameObject::Create("Bobber");
      object.transform().SetLocalPosition(Vector3(float(i % 20), 0, float(i / 20)));
      Bobber& bobber = object.AddComponent<Bobber>();
      const int raises = load.components > 0 ? load.raises / load.components +
                                                   (i < load.raises % load.components ? 1 : 0)
                                             : 0;
      bobber.Setup(&_events, raises, float(i) * 0.1f);
      if (i >= load.components)
        bobber.SetEnabled(false);
      bobbers.push_back(&bobber);
    }
    if (load.components == 0 && load.raises > 0)
      _hook = _engine.loop().AddHook(engine::FramePhase::InputPlatform, [this, raises = load.raises] {
        for (int i = 0; i < raises; ++i)
          _events.channels[size_t(i) % _events.channels.size()](i);
      });
    for (int i = 0; i < load.routines; ++i) {
      Bobber* host = bobbers[size_t(i) * 7 % bobbers.size()];
      host->StartCoroutine(MakeRoutine(i, host));
    }
    // Two thirds move a float each, one third scales an object's transform; all loop forever.
    _values.resize(size_t(load.tweens));
    for (int i = 0; i < load.tweens; ++i) {
      const float duration = 0.5f + 0.1f * float(i % 7);
      if (i % 3 == 2) {
        engine::Transform& t = bobbers[size_t(i / 3) % bobbers.size()]->transform();
        engine::DOScale(t, Vector3(1.5f), duration)
            .SetEase(engine::Ease::OutQuad)
            .SetLoops(-1, engine::LoopType::Yoyo);
      } else {
        float* value = &_values[size_t(i)];
        engine::DOTween::To([value] { return *value; }, [value](float v) { *value = v; },
                            float(i % 13) + 1.0f, duration)
            .SetEase(engine::Ease::InOutSine)
            .SetLoops(-1, engine::LoopType::Yoyo);
      }
    }
    _engine.loop().Run(kWarmFrames);
  }

  void Step() { _engine.loop().Step(); }
  int64_t raised() const { return _events.total; }
  int64_t resumes() const {
    int64_t total = 0;
    for (const Bobber* bobber : _bobbers)
      total += bobber->counter;
    return total;
  }

 private:
  engine::Engine _engine{std::make_unique<engine::ManualClock>(1.0 / 60.0)};
  Events _events;
  engine::Subscription _hook;
  std::vector<float> _values;
  std::vector<Bobber*> _bobbers;
};

// Also reported, to show the load is really there: routine resumes and tweens playing per frame.
void RunFrames(benchmark::State& state, const Load& load) {
  World world(load);
  const int64_t resumesBefore = world.resumes();
  uint64_t allocations = 0;
  for (auto _ : state) {
    sc::bench::AllocationScope scope;
    world.Step();
    allocations += scope.count();
  }
  benchmark::DoNotOptimize(world.raised());
  const double frames = double(state.iterations());
  state.counters["allocs_per_frame"] = double(allocations) / frames;
  state.counters["resumes_per_frame"] = double(world.resumes() - resumesBefore) / frames;
  state.counters["tweens"] = engine::DOTween::TotalPlayingTweens();
}

void BM_Frame(benchmark::State& state) {
  RunFrames(state, Load{});
}

void BM_Part_Components(benchmark::State& state) {
  RunFrames(state, Load{kComponents, 0, 0, 0});
}

void BM_Part_Routines(benchmark::State& state) {
  RunFrames(state, Load{0, kRoutines, 0, 0});
}

void BM_Part_Tweens(benchmark::State& state) {
  RunFrames(state, Load{0, 0, kTweens, 0});
}

void BM_Part_Events(benchmark::State& state) {
  RunFrames(state, Load{0, 0, 0, kRaises});
}

// The frame loop's own cost with one idle object.
void BM_Part_EmptyFrame(benchmark::State& state) {
  RunFrames(state, Load{0, 0, 0, 0});
}

int StepFrames(int frames) {
  World world{Load{}};
  CALLGRIND_TOGGLE_COLLECT;
  for (int i = 0; i < frames; ++i)
    world.Step();
  CALLGRIND_TOGGLE_COLLECT;
  std::printf("frames %d\n", frames);
  return 0;
}

}  // namespace

BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part_Components)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part_Routines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part_Tweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part_Events)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Part_EmptyFrame)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--frames") == 0)
      return StepFrames(std::atoi(argv[i + 1]));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
