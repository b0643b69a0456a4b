// The renderer's cost at the reference target (1080 x 1920) while the autoplay bot plays a new
// player's first three levels (lifting, eating, slam dunk) through app::HeadlessRunner on the
// manual clock. After every frame the bench draws it itself on an EGL offscreen context, timing
// each step on the CPU:
//   extract  DrawExtractor::ExtractNow
//   submit   FrameRenderer::Render + GpuDevice::Commit (what the CPU spends issuing the frame)
//   finish   glFinish after submit (the GPU's share, llvmpipe's rasterisation)
//   full     extract + submit + present (blit onto the pbuffer) + eglSwapBuffers + glFinish
// and the draw calls of the frame after batching (GpuDevice::stats after Commit). Contest frames
// (GameStarted to GameEnded) are reported per contest as p50 / p99 / max; every view the trace
// names (loading panel, customization popup, game-over panel, ...) gets the draw calls of the
// frames it is open in. The floor is a bare clear + blit + swap of the same target on the same
// context; full frames per second are set against it.
//
// Aims (PASS or MISS, never a failing exit): extract + submit under 1 ms per contest frame (p50),
// under 60 draw calls in any frame of any screen, full frames at least half as fast as the floor.
//
//   LIBGL_ALWAYS_SOFTWARE=1 bench_RenderBench [--seed N] [--floor-frames N]
// Exit status 1 only when nothing could be measured (no GL context, the levels did not play).
#include <benchmark/benchmark.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/headless/HeadlessRunner.h"
#include "app/headless/LevelReport.h"
#include "app/headless/RunOptions.h"
#include "bench/support/AllocCounter.h"
#include "bench/support/BenchDataDir.h"
#include "bench/support/Series.h"
#include "bench/support/TimedDevice.h"
#include "engine/core/Engine.h"
#include "engine/draw/Atlas.h"
#include "engine/draw/DrawExtractor.h"
#include "engine/draw/UiBatcher.h"
#include "engine/gpu/FrameRenderer.h"
#include "engine/gpu/GlDevice.h"
#include "engine/gpu/OffscreenContext.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr int kLevels = 3;  // a new player's first three: lifting, eating, slam dunk
constexpr double kAimExtractSubmitMs = 1.0;
constexpr int kAimDrawCalls = 60;
constexpr double kAimFloorRatio = 0.5;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

using sc::bench::Series;

struct FrameCost {
  double extractMs = 0, submitMs = 0, finishMs = 0, fullMs = 0;
  sc::bench::TimedDevice::Totals inDevice;  // of submit
  int draws = 0;
  int uiDraws = 0;
  uint64_t extractAllocations = 0, submitAllocations = 0;
};

struct ContestFigures {
  std::string name;
  Series extract, submit, submitFinish, extractSubmit, full, draws, allocations;
  Series own, upload, drawCalls, state;  // submit's parts: the renderer's, the device's
};

struct ScreenFigures {
  Series draws, uiDraws;
};

// The views the trace says are open ("trace 2.50 popup opened CharCustomization"), read from the
// runner's output as it grows.
class OpenViews {
 public:
  void Read(const std::string& text) {
    std::istringstream lines(text.substr(std::min(_read, text.size())));
    _read = text.size();
    std::string line;
    while (std::getline(lines, line)) {
      std::istringstream words(line);
      std::string trace, time, kind, change, name;
      if (!(words >> trace >> time >> kind >> change >> name) || trace != "trace")
        continue;
      if (change == "opened")
        _open.insert(name);
      else if (change == "closed")
        _open.erase(name);
    }
  }
  const std::set<std::string>& open() const { return _open; }

 private:
  size_t _read = 0;
  std::set<std::string> _open;
};

// The offscreen context with a pbuffer of the target's size, its device and the bench's renderer.
struct Gpu {
  std::unique_ptr<engine::gpu::OffscreenContext> context;
  std::unique_ptr<engine::gpu::GlDevice> gl;
  std::unique_ptr<sc::bench::TimedDevice> device;  // over gl
  std::unique_ptr<engine::gpu::FrameRenderer> renderer;

  ~Gpu() {
    renderer.reset();
    device.reset();
    gl.reset();
  }
  void Swap() const {
    if (context->hasDefaultTarget())
      eglSwapBuffers(eglGetCurrentDisplay(), eglGetCurrentSurface(EGL_DRAW));
  }
};

std::unique_ptr<Gpu> MakeGpu() {
  engine::gpu::OffscreenOptions options;
  options.width = kWidth;
  options.height = kHeight;
  auto gpu = std::make_unique<Gpu>();
  gpu->context = engine::gpu::OffscreenContext::Make(engine::gpu::GlApi::Core33, options);
  if (!gpu->context)
    return nullptr;
  gpu->gl = std::make_unique<engine::gpu::GlDevice>(gpu->context->api());
  gpu->device = std::make_unique<sc::bench::TimedDevice>(*gpu->gl);
  gpu->renderer = std::make_unique<engine::gpu::FrameRenderer>(*gpu->device);
  if (!gpu->renderer->ok())
    return nullptr;
  return gpu;
}

// One frame as a front end would draw it, each step timed apart.
FrameCost DrawFrame(engine::DrawExtractor& extractor, Gpu& gpu, engine::UiBatcher& batcher) {
  FrameCost cost;
  const auto t0 = Clock::now();
  {
    sc::bench::AllocationScope allocations;
    extractor.ExtractNow();
    cost.extractAllocations = allocations.count();
  }
  const auto t1 = Clock::now();
  gpu.device->Take();
  {
    sc::bench::AllocationScope allocations;
    gpu.renderer->Render(extractor.list(), extractor.atlas(), kWidth, kHeight);
    gpu.device->Commit();
    cost.submitAllocations = allocations.count();
  }
  const auto t2 = Clock::now();
  cost.inDevice = gpu.device->Take();
  cost.draws = gpu.device->stats().draws;
  glFinish();
  const auto t3 = Clock::now();
  gpu.renderer->Present(kWidth, kHeight);
  gpu.device->Commit();
  gpu.Swap();
  glFinish();
  const auto t4 = Clock::now();
  cost.extractMs = Ms(t1 - t0);
  cost.submitMs = Ms(t2 - t1);
  cost.finishMs = Ms(t3 - t2);
  cost.fullMs = Ms(t4 - t0);
  // The UI pass's share of the draws, outside the timed part.
  batcher.Build(extractor.list().ui);
  cost.uiDraws = int(batcher.batches().size());
  return cost;
}

// Frames per second of a bare clear of the target + present + swap + finish.
double FloorFps(Gpu& gpu, int frames) {
  engine::gpu::FrameRenderer renderer(*gpu.device);
  const engine::Atlas atlas;
  engine::DrawList empty;
  empty.camera.skybox = false;
  auto frame = [&] {
    renderer.Render(empty, atlas, kWidth, kHeight);
    renderer.Present(kWidth, kHeight);
    gpu.device->Commit();
    gpu.Swap();
    glFinish();
  };
  for (int i = 0; i < 10; ++i)
    frame();
  const auto begin = Clock::now();
  for (int i = 0; i < frames; ++i)
    frame();
  return double(frames) / std::chrono::duration<double>(Clock::now() - begin).count();
}

struct Run {
  static Run Failed(std::string why) {
    Run run;
    run.error = std::move(why);
    return run;
  }
  bool ok = false;
  std::string error;
  std::vector<ContestFigures> contests;
  std::map<std::string, ScreenFigures> screens;
  int64_t frames = 0;
};

app::RunOptions Options(uint32_t seed, const std::string& dataDir) {
  app::RunOptions options;
  options.headless = true;
  options.levels = kLevels;
  options.seed = seed;
  options.dataDir = dataDir;
  options.trace = true;  // the open views come from the trace lines
  return options;
}

void Record(Run& run, const FrameCost& cost, bool contest, int level, const OpenViews& views) {
  if (contest) {
    if (run.contests.size() <= size_t(level))
      run.contests.resize(size_t(level) + 1);
    ContestFigures& figures = run.contests[size_t(level)];
    figures.extract.Add(cost.extractMs);
    figures.submit.Add(cost.submitMs);
    figures.submitFinish.Add(cost.submitMs + cost.finishMs);
    figures.extractSubmit.Add(cost.extractMs + cost.submitMs);
    figures.full.Add(cost.fullMs);
    figures.draws.Add(cost.draws);
    figures.allocations.Add(double(cost.extractAllocations + cost.submitAllocations));
    figures.own.Add(cost.submitMs - cost.inDevice.all());
    figures.upload.Add(cost.inDevice.uploadMs);
    figures.drawCalls.Add(cost.inDevice.drawMs);
    figures.state.Add(cost.inDevice.stateMs);
  }
  for (const std::string& view : views.open()) {
    ScreenFigures& screen = run.screens[view];
    screen.draws.Add(cost.draws);
    screen.uiDraws.Add(cost.uiDraws);
  }
}

Run Play(uint32_t seed, Gpu& gpu) {
  Run run;
  sc::bench::BenchDataDir data("renderbench");
  if (data.path().empty())
    return Run::Failed("cannot make a data folder");
  std::ostringstream out, err;
  app::HeadlessRunner runner(Options(seed, data.path()), out, err);
  if (!runner.Start())
    return Run::Failed("the runner did not start: " + err.str());
  auto& extractor = engine::DrawExtractor::Of(*runner.engine());
  extractor.SetTargetSize(kWidth, kHeight);
  engine::UiBatcher batcher;
  OpenViews views;
  views.Read(out.str());
  bool more = true;
  while (more) {
    more = runner.StepFrame();
    views.Read(out.str());
    const FrameCost cost = DrawFrame(extractor, gpu, batcher);
    Record(run, cost, runner.inLevel(), runner.levelsEnded(), views);
    ++run.frames;
  }
  const std::vector<app::LevelReport> reports = runner.Reports();
  runner.Finish();
  if (reports.size() != size_t(kLevels) || run.contests.size() != size_t(kLevels))
    return Run::Failed("the levels did not all end: " + err.str());
  for (size_t i = 0; i < reports.size(); ++i)
    run.contests[i].name = app::ToString(reports[i].contest);
  run.ok = true;
  return run;
}

const char* Verdict(bool pass) {
  return pass ? "PASS" : "MISS";
}

std::string Triple(Series& series, const char* format) {
  return fmt::format(fmt::runtime(std::string(format) + " / " + format + " / " + format),
                     series.Percentile(0.5), series.Percentile(0.99), series.Max());
}

// Returns the worst draw count of any screen.
int PrintScreens(Run& run) {
  std::printf("\nscreens (every frame a view is open; draws of the whole frame, UI pass apart)\n");
  std::printf("  %-26s %7s %18s %18s\n", "view", "frames", "draws p50/p99/max", "ui p50/p99/max");
  int worst = 0;
  for (auto& [name, screen] : run.screens) {
    std::printf("  %-26s %7zu %18s %18s\n", name.c_str(), screen.draws.size(),
                Triple(screen.draws, "{:.0f}").c_str(), Triple(screen.uiDraws, "{:.0f}").c_str());
    worst = std::max(worst, int(screen.draws.Max()));
  }
  return worst;
}

// Returns the slowest contest's p50 of extract + submit and the full frames per second.
std::pair<double, double> PrintContests(Run& run) {
  std::printf("\ncontest frames at %dx%d (ms per frame, p50 / p99 / max)\n", kWidth, kHeight);
  std::printf("  %-9s %6s %22s %22s %22s %22s %22s %16s %8s\n", "contest", "frames", "extract",
              "submit", "submit+glFinish", "extract+submit", "full frame", "draws", "allocs");
  double worstExtractSubmit = 0, fullMs = 0, frames = 0;
  int worstDraws = 0;
  for (ContestFigures& c : run.contests) {
    std::printf("  %-9s %6zu %22s %22s %22s %22s %22s %16s %8.0f\n", c.name.c_str(),
                c.extract.size(), Triple(c.extract, "{:.3f}").c_str(),
                Triple(c.submit, "{:.3f}").c_str(), Triple(c.submitFinish, "{:.3f}").c_str(),
                Triple(c.extractSubmit, "{:.3f}").c_str(), Triple(c.full, "{:.2f}").c_str(),
                Triple(c.draws, "{:.0f}").c_str(), c.allocations.Percentile(0.5));
    worstExtractSubmit = std::max(worstExtractSubmit, c.extractSubmit.Percentile(0.5));
    worstDraws = std::max(worstDraws, int(c.draws.Max()));
    fullMs += c.full.Sum();
    frames += double(c.full.size());
  }
  std::printf(
      "\nsubmit's parts (ms per contest frame, p50 / p99 / max): the renderer's own CPU work "
      "and the time inside the device's calls (under llvmpipe draws carry the vertex "
      "work)\n");
  std::printf("  %-9s %22s %22s %22s %22s\n", "contest", "renderer", "uploads", "draws",
              "other calls");
  for (ContestFigures& c : run.contests)
    std::printf("  %-9s %22s %22s %22s %22s\n", c.name.c_str(), Triple(c.own, "{:.3f}").c_str(),
                Triple(c.upload, "{:.3f}").c_str(), Triple(c.drawCalls, "{:.3f}").c_str(),
                Triple(c.state, "{:.3f}").c_str());
  return {worstExtractSubmit, fullMs > 0 ? frames * 1000.0 / fullMs : 0};
}

std::string ArgValue(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0)
      return argv[i + 1];
  return fallback;
}

}  // namespace

int main(int argc, char** argv) {
  // Google Benchmark's flags (bench/run.sh passes them to every program) are taken and ignored.
  benchmark::Initialize(&argc, argv);
  const auto seed =
      uint32_t(std::strtoul(ArgValue(argc, argv, "--seed", "1").c_str(), nullptr, 10));
  const int floorFrames =
      std::max(10, std::atoi(ArgValue(argc, argv, "--floor-frames", "300").c_str()));
  std::unique_ptr<Gpu> gpu = MakeGpu();
  if (!gpu) {
    std::fprintf(stderr, "bench_RenderBench: no GL 3.3 context with a %dx%d pbuffer\n", kWidth,
                 kHeight);
    return 1;
  }
  std::printf("renderer: %s (%s, %s)\n", gpu->context->description().c_str(),
              std::string(engine::gpu::ToString(gpu->context->platform())).c_str(),
              gpu->context->hasDefaultTarget() ? "pbuffer" : "no pbuffer: no swap");
  const double floorFps = FloorFps(*gpu, floorFrames);
  Run run = Play(seed, *gpu);
  if (!run.ok) {
    std::fprintf(stderr, "bench_RenderBench: %s\n", run.error.c_str());
    return 1;
  }
  std::printf("seed %u, %lld frames drawn\n", seed, (long long)run.frames);
  const auto [extractSubmitMs, fullFps] = PrintContests(run);
  const int worstScreenDraws = PrintScreens(run);
  int worstContestDraws = 0;
  for (ContestFigures& c : run.contests)
    worstContestDraws = std::max(worstContestDraws, int(c.draws.Max()));
  const int worstDraws = std::max(worstScreenDraws, worstContestDraws);
  const double ratio = floorFps > 0 ? fullFps / floorFps : 0;
  std::printf(
      "\nfloor (clear + blit + swap + glFinish): %.1f frames/s; full contest frames: %.1f "
      "frames/s (%.2f of the floor)\n",
      floorFps, fullFps, ratio);
  std::printf("\naims\n");
  std::printf("  %-52s %10.3f ms  %s\n", "extract + submit under 1 ms (slowest contest's p50)",
              extractSubmitMs, Verdict(extractSubmitMs < kAimExtractSubmitMs));
  std::printf("  %-52s %10d     %s\n", "under 60 draw calls in any frame of any screen", worstDraws,
              Verdict(worstDraws < kAimDrawCalls));
  std::printf("  %-52s %10.2f     %s\n", "full frames at least half the floor's rate", ratio,
              Verdict(ratio >= kAimFloorRatio));
  benchmark::Shutdown();
  return 0;
}
