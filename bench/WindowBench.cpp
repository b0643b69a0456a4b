// The desktop window front end (app::WindowFrontEnd) under a real X server (Xvfb), in two parts:
//
// latency  A new player's customization popup, on the real clock and the shipping pacing. The
//          bench drags its first slider (fat / fit) with SDL mouse events pushed into the window's
//          queue between frames, as a person's mouse would arrive: a button down at a quarter of
//          the slider (the handle jumps there), then, once it is still, a held motion to three
//          quarters (the handle follows), then the button up. For each down and motion it counts
//          the presented frames (one HeadlessRunner::StepFrame, which swaps) up to and including
//          the first whose draw list shows the handle's quads (UI quads carrying its object id)
//          moved. 1 = the effect is in the very next frame.
// frames   A new player's first level with the bot playing (--autoplay), on the real clock with
//          vertical sync off and no frame cap (WindowFrontEnd::SetPaced(false)): the wall time of
//          every frame of the contest (GameStarted to GameEnded), events to swap, as p50 / p99 /
//          max, against a bare loop (poll events, clear, SDL_GL_SwapWindow) on the same window
//          after the run.
//
// Aims (PASS or MISS, never a failing exit): the effect of every mouse event in the next
// presented frame; the contest's p99 frame time within 1.5x the bare loop's.
//
//   LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1080x1920x24" bench_WindowBench
//   options: --seed N (1), --presses N (40), --levels N (1), --bare-frames N (600),
//            --size WxH (540x960, the window in screen coordinates)
// Exit status 1 only when nothing could be measured (no display or window, the game did not
// start, the popup never came, the levels did not play); without a display it says so and exits 0
// (bench/run.sh runs every program, also on machines without one).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/desktop/WindowFrontEnd.h"
#include "app/headless/BotScreen.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/LevelReport.h"
#include "app/headless/RunOptions.h"
#include "bench/support/BenchDataDir.h"
#include "bench/support/Series.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/draw/DrawExtractor.h"
#include "engine/render/Screen.h"
#include "engine/ui/Slider.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/PopupManager.h"
#include "game/characters/CharCustomizationPopUp.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using sc::bench::Series;

constexpr int kAimLatencyFrames = 1;
constexpr double kAimBareRatio = 1.5;
constexpr int kSettleFrames = 3;       // a still button: unchanged over this many frames
constexpr int kMaxWaitFrames = 600;    // for any one effect or rest
constexpr int kMaxStartFrames = 3000;  // for the popup to come and settle

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

struct Args {
  uint32_t seed = 1;
  int presses = 40;
  int levels = 1;
  int bareFrames = 600;
  int width = 540, height = 960;  // the window, in screen coordinates
};

// One window run of the game: its data folder, window and runner.
// window.json in the run's data folder opens the window at the bench's size.
void WriteWindowSize(const std::string& folder, int width, int height) {
  std::ofstream(fs::path(folder) / app::WindowSettings::FileName)
      << fmt::format(R"({{"x": 0, "y": 0, "width": {}, "height": {}}})", width, height);
}

struct WindowRun {
  std::unique_ptr<sc::bench::BenchDataDir> data;
  std::unique_ptr<app::WindowFrontEnd> window;
  std::ostringstream out, err;
  std::unique_ptr<app::HeadlessRunner> runner;
  std::string error;

  ~WindowRun() {
    if (runner && !runner->finished())
      runner->Finish();
    runner.reset();
  }
};

std::unique_ptr<WindowRun> StartRun(const Args& args, bool autoplay, int levels) {
  auto run = std::make_unique<WindowRun>();
  run->data = std::make_unique<sc::bench::BenchDataDir>("windowbench");
  if (run->data->path().empty()) {
    run->error = "cannot make a data folder";
    return run;
  }
  WriteWindowSize(run->data->path(), args.width, args.height);
  app::RunOptions options;
  options.dataDir = run->data->path();
  options.seed = args.seed;
  options.levels = levels;
  options.realTime = true;
  options.autoplay = autoplay;
  options.maxSeconds = std::numeric_limits<double>::infinity();
  run->window = app::WindowFrontEnd::Open(options, run->data->path(), run->error);
  if (!run->window)
    return run;
  run->runner = std::make_unique<app::HeadlessRunner>(options, run->out, run->err);
  run->runner->SetFrontEnd(run->window.get());
  if (!run->runner->Start()) {
    run->error = "the game did not start: " + run->err.str();
    run->runner.reset();
  }
  return run;
}

// ---- latency ----

// What the presented frame shows of one object: its UI quads' corners, in order.
std::vector<engine::Vector2> QuadsOf(const engine::DrawList& list, uint64_t id) {
  std::vector<engine::Vector2> corners;
  for (const engine::UiQuad& quad : list.ui)
    if (quad.id == id)
      corners.insert(corners.end(), std::begin(quad.position), std::end(quad.position));
  return corners;
}

class PressBench {
 public:
  explicit PressBench(WindowRun& run)
      : _run(run), _extractor(engine::DrawExtractor::Of(*engine())) {}

  // Steps until the customization popup's first slider is up and has not moved for a while.
  bool WaitForSlider() {
    int seen = 0;
    for (int frame = 0; frame < kMaxStartFrames; ++frame) {
      if (!Step())
        return false;
      framework::PopupManager* popups = framework::Nav::Popup();
      auto* popup =
          popups ? dynamic_cast<game::CharCustomizationPopUp*>(popups->ActiveView()) : nullptr;
      engine::Slider* slider = popup ? popup->FatFitSlider() : nullptr;
      if (!slider || !slider->IsInteractable() || !slider->handleRect() ||
          !app::BotScreen::Rect(*slider, _rect)) {
        seen = 0;
        continue;
      }
      _id = slider->handleRect()->gameObject().GetInstanceID();
      if (!Quads().empty() && Settled() && ++seen >= 30)
        return true;
    }
    return false;
  }

  // One drag; false when an effect never came.
  bool Drag(Series& down, Series& motion) {
    const engine::Vector2 from{_rect.x + _rect.width * 0.25f, _rect.center().y};
    const engine::Vector2 to{_rect.x + _rect.width * 0.75f, _rect.center().y};
    Push(SDL_MOUSEMOTION, from, false);  // the mouse arrives over the slider first
    if (!WaitFor([&] { return Settled(); }))
      return false;
    int frames = Effect(SDL_MOUSEBUTTONDOWN, from);
    if (frames < 0)
      return false;
    down.Add(frames);
    if (!WaitFor([&] { return Settled(); }))
      return false;
    frames = Effect(SDL_MOUSEMOTION, to);
    if (frames < 0)
      return false;
    motion.Add(frames);
    Push(SDL_MOUSEBUTTONUP, to, true);
    return WaitFor([&] { return Settled(); });
  }

 private:
  engine::Engine* engine() { return _run.runner->engine(); }
  std::vector<engine::Vector2> Quads() const { return QuadsOf(_extractor.list(), _id); }

  // Presents one frame and notes whether the handle moved in it.
  bool Step() {
    const std::vector<engine::Vector2> before = _id ? Quads() : std::vector<engine::Vector2>{};
    if (!_run.runner->StepFrame())
      return false;
    _still = _id && Quads() == before ? _still + 1 : 0;
    return true;
  }
  bool Settled() const { return _still >= kSettleFrames; }

  template <class Done>
  bool WaitFor(Done done) {
    for (int frame = 0; frame < kMaxWaitFrames; ++frame) {
      if (!Step())
        return false;
      if (done())
        return true;
    }
    return false;
  }

  // Pushes the event and counts the presented frames up to the first that differs from the last
  // one before it; -1 when none does.
  int Effect(uint32_t type, engine::Vector2 at) {
    const std::vector<engine::Vector2> before = Quads();
    Push(type, at, true);
    for (int frames = 1; frames <= kMaxWaitFrames; ++frames) {
      if (!Step())
        return -1;
      if (_extractor.extractedThisFrame() && Quads() != before)
        return frames;
    }
    return -1;
  }

  // A mouse event at a screen pixel of the game (origin bottom-left), as SDL delivers it.
  void Push(uint32_t type, engine::Vector2 screen, bool held) {
    const engine::Resolution native = engine::Screen::currentResolution();
    const engine::Vector2 surface{
        screen.x * float(native.width) / float(engine::Screen::width()),
        screen.y * float(native.height) / float(engine::Screen::height())};
    const engine::Vector2 at = _run.window->window().SurfaceToWindow(surface);
    SDL_Event event{};
    const uint32_t windowId = SDL_GetWindowID(_run.window->window().window());
    event.type = type;
    if (type == SDL_MOUSEMOTION) {
      event.motion.windowID = windowId;
      event.motion.state = held ? SDL_BUTTON_LMASK : 0;
      event.motion.x = int(at.x);
      event.motion.y = int(at.y);
    } else {
      event.button.windowID = windowId;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = int(at.x);
      event.button.y = int(at.y);
    }
    if (SDL_PushEvent(&event) != 1)
      std::fprintf(stderr, "bench_WindowBench: SDL_PushEvent: %s\n", SDL_GetError());
  }

  WindowRun& _run;
  engine::DrawExtractor& _extractor;
  uint64_t _id = 0;
  engine::Rect _rect;
  int _still = 0;
};

struct Latency {
  bool ok = false;
  std::string error;
  Series down, motion;
};

Latency MeasureLatency(const Args& args) {
  Latency latency;
  std::unique_ptr<WindowRun> run = StartRun(args, false, std::numeric_limits<int>::max());
  if (!run->runner) {
    latency.error = run->error;
    return latency;
  }
  PressBench bench(*run);
  if (!bench.WaitForSlider()) {
    latency.error = "the customization popup's slider did not come: " + run->err.str();
    return latency;
  }
  for (int drag = 0; drag < args.presses; ++drag)
    if (!bench.Drag(latency.down, latency.motion)) {
      latency.error = fmt::format("drag {}: the handle did not move or settle", drag + 1);
      return latency;
    }
  latency.ok = true;
  return latency;
}

// ---- frames ----

struct Frames {
  bool ok = false;
  std::string error;
  std::vector<std::string> names;
  std::vector<Series> contests;
  Series bare;
  int drawableWidth = 0, drawableHeight = 0;
};

// The floor: what a window costs with nothing drawn in it.
void BareLoop(app::DesktopWindow& window, int frames, Series& times) {
  window.SetSwapInterval(0);
  int width = 0, height = 0;
  window.DrawableSize(width, height);
  auto frame = [&] {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glViewport(0, 0, width, height);
    glClearColor(0.1f, 0.2f, 0.3f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.Swap();
  };
  for (int i = 0; i < 10; ++i)
    frame();
  auto last = Clock::now();
  for (int i = 0; i < frames; ++i) {
    frame();
    const auto now = Clock::now();
    times.Add(Ms(now - last));
    last = now;
  }
}

Frames MeasureFrames(const Args& args) {
  Frames frames;
  std::unique_ptr<WindowRun> run = StartRun(args, true, args.levels);
  if (!run->runner) {
    frames.error = run->error;
    return frames;
  }
  run->window->SetPaced(false);
  app::HeadlessRunner& runner = *run->runner;
  auto last = Clock::now();
  bool more = true;
  while (more) {
    more = runner.StepFrame();
    const auto now = Clock::now();
    if (runner.inLevel()) {
      const auto level = size_t(runner.levelsEnded());
      if (frames.contests.size() <= level)
        frames.contests.resize(level + 1);
      frames.contests[level].Add(Ms(now - last));
    }
    last = now;
  }
  const std::vector<app::LevelReport> reports = runner.Reports();
  runner.Finish();
  if (reports.size() != size_t(args.levels) || frames.contests.size() != reports.size()) {
    frames.error = "the levels did not all end: " + run->err.str();
    return frames;
  }
  for (const app::LevelReport& report : reports)
    frames.names.push_back(std::string(app::ToString(report.contest)));
  run->window->window().DrawableSize(frames.drawableWidth, frames.drawableHeight);
  BareLoop(run->window->window(), args.bareFrames, frames.bare);
  frames.ok = true;
  return frames;
}

// ---- report ----

const char* Verdict(bool pass) {
  return pass ? "PASS" : "MISS";
}

std::string Times(Series& series) {
  return fmt::format("{:.2f} / {:.2f} / {:.2f}", series.Percentile(0.5), series.Percentile(0.99),
                     series.Max());
}

std::string Counts(Series& series) {
  return fmt::format("{:.0f} / {:.0f} / {:.0f}", series.Min(), series.Percentile(0.5),
                     series.Max());
}

std::string ArgValue(int argc, char** argv, const char* name, const char* fallback) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], name) == 0)
      return argv[i + 1];
  return fallback;
}

Args ParseArgs(int argc, char** argv) {
  Args args;
  args.seed = uint32_t(std::strtoul(ArgValue(argc, argv, "--seed", "1").c_str(), nullptr, 10));
  args.presses = std::max(1, std::atoi(ArgValue(argc, argv, "--presses", "40").c_str()));
  args.levels = std::max(1, std::atoi(ArgValue(argc, argv, "--levels", "1").c_str()));
  args.bareFrames = std::max(10, std::atoi(ArgValue(argc, argv, "--bare-frames", "600").c_str()));
  const std::string size = ArgValue(argc, argv, "--size", "540x960");
  if (std::sscanf(size.c_str(), "%dx%d", &args.width, &args.height) != 2 || args.width <= 0 ||
      args.height <= 0) {
    args.width = 540;
    args.height = 960;
  }
  return args;
}

}  // namespace

int main(int argc, char** argv) {
  // Google Benchmark's flags (bench/run.sh passes them to every program) are taken and ignored.
  benchmark::Initialize(&argc, argv);
  const Args args = ParseArgs(argc, argv);
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    std::printf("bench_WindowBench: no X display; run it under xvfb-run\n");
    return 0;
  }
  Latency latency = MeasureLatency(args);
  if (!latency.ok) {
    std::fprintf(stderr, "bench_WindowBench: latency: %s\n", latency.error.c_str());
    return 1;
  }
  Frames frames = MeasureFrames(args);
  if (!frames.ok) {
    std::fprintf(stderr, "bench_WindowBench: frames: %s\n", frames.error.c_str());
    return 1;
  }
  std::printf("window %dx%d (drawable %dx%d), seed %u, real clock\n", args.width, args.height,
              frames.drawableWidth, frames.drawableHeight, args.seed);
  std::printf("\ninput to photon, presented frames (min / p50 / max), %zu drags\n",
              latency.down.size());
  std::printf("  %-46s %14s\n", "button down -> slider handle jumps", Counts(latency.down).c_str());
  std::printf("  %-46s %14s\n", "held motion -> slider handle follows",
              Counts(latency.motion).c_str());
  std::printf("\nframe time, vsync off, no cap (ms, p50 / p99 / max)\n");
  std::printf("  %-12s %7s %24s\n", "loop", "frames", "p50 / p99 / max");
  double worstRatio = 0;
  const double bareP99 = frames.bare.Percentile(0.99);
  for (size_t i = 0; i < frames.contests.size(); ++i) {
    Series& contest = frames.contests[i];
    std::printf("  %-12s %7zu %24s\n", frames.names[i].c_str(), contest.size(),
                Times(contest).c_str());
    worstRatio = std::max(worstRatio, bareP99 > 0 ? contest.Percentile(0.99) / bareP99 : 0);
  }
  std::printf("  %-12s %7zu %24s\n", "bare loop", frames.bare.size(), Times(frames.bare).c_str());
  const double worstLatency = std::max(latency.down.Max(), latency.motion.Max());
  std::printf("\naims\n");
  std::printf("  %-52s %8.0f frames  %s\n", "every event's effect in the next presented frame",
              worstLatency, Verdict(worstLatency <= kAimLatencyFrames));
  std::printf("  %-52s %8.2f x       %s\n", "contest p99 frame time within 1.5x the bare loop's",
              worstRatio, Verdict(worstRatio <= kAimBareRatio));
  benchmark::Shutdown();
  return 0;
}
