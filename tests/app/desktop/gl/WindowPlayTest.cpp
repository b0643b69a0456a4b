// The game in its window, in-process, played by the mouse alone: the autoplay bot decides where a
// finger goes, but its presses reach the game only as SDL mouse events pushed into the window's
// queue, mapped to window coordinates. A lifting level is played to its game-over panel, the
// window is closed, and the store holds the level and the coins.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "app/desktop/WindowFrontEnd.h"
#include "app/headless/AutoplayBot.h"
#include "app/headless/HeadlessRunner.h"
#include "app/headless/QuitSignals.h"
#include "engine/input/PointerInput.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "tests/app/desktop/gl/LineFields.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

using test::FieldAfter;

// A small window draws quickly on a software rasteriser.
void WriteSmallWindow(const std::string& dataDir) {
  std::filesystem::create_directories(dataDir);
  std::ofstream(dataDir + "/window.json") << R"({"x": 0, "y": 0, "width": 180, "height": 320})";
}

class WindowPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
      GTEST_SKIP() << "no X display (the gl tests run under xvfb-run)";
    QuitSignals::Reset();
    WriteSmallWindow(data());
    _options.dataDir = data();
    _options.levels = 1000;
    _options.seed = 1;
    _options.utcStartMilliseconds = 1798718400000;  // the manual clock: one run per seed
    std::string why;
    _window = WindowFrontEnd::Open(_options, data(), why);
    ASSERT_TRUE(_window) << why;
  }

  std::string data() const { return _dir.file("data"); }
  std::string Stored(const std::string& key) const {
    return sc::test::QueryText(data() + "/prefs.sqlite",
                               ("SELECT value FROM prefs WHERE key = '" + key + "'").c_str());
  }

  // A mouse event at a screen pixel of the game (origin bottom-left), as SDL would deliver it.
  void PushMouse(BotFinger::Action action, engine::Vector2 screen) {
    const engine::Resolution native = engine::Screen::currentResolution();
    const engine::Vector2 surface{
        screen.x * float(native.width) / float(engine::Screen::width()),
        screen.y * float(native.height) / float(engine::Screen::height())};
    const engine::Vector2 at = _window->window().SurfaceToWindow(surface);
    SDL_Event event{};
    const uint32_t windowId = SDL_GetWindowID(_window->window().window());
    if (action == BotFinger::Action::Move) {
      event.type = SDL_MOUSEMOTION;
      event.motion.windowID = windowId;
      event.motion.state = SDL_BUTTON_LMASK;
      event.motion.x = int(at.x);
      event.motion.y = int(at.y);
    } else {
      // A mouse cannot cancel: it lifts where it is.
      event.type = action == BotFinger::Action::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
      event.button.windowID = windowId;
      event.button.button = SDL_BUTTON_LEFT;
      event.button.state = action == BotFinger::Action::Down ? SDL_PRESSED : SDL_RELEASED;
      event.button.clicks = 1;
      event.button.x = int(at.x);
      event.button.y = int(at.y);
    }
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }

  void PushClose() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = SDL_GetWindowID(_window->window().window());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  // Marks the focus events a test pushes: FocusPlayFilter drops the display's own ones.
  static constexpr Sint32 kPushedFocusMark = 0x5C0F;
  // Other tests' windows on the same display take and give the focus as they come and go.
  static int FocusPlayFilter(void*, SDL_Event* event) {
    const bool focus =
        event->type == SDL_WINDOWEVENT && (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                                           event->window.event == SDL_WINDOWEVENT_FOCUS_LOST);
    return !focus || event->window.data1 == kPushedFocusMark;
  }

  void PushFocus(bool gained) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    event.window.data1 = kPushedFocusMark;
    event.window.windowID = SDL_GetWindowID(_window->window().window());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  void PushKey(SDL_Keycode key, bool down) {
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.keysym.sym = key;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.windowID = SDL_GetWindowID(_window->window().window());
    ASSERT_EQ(SDL_PushEvent(&event), 1);
  }

  sc::test::TempDir _dir;
  RunOptions _options;
  std::unique_ptr<WindowFrontEnd> _window;
};

TEST_F(WindowPlayTest, MousePlaysALiftingLevelAndClosingTheWindowSavesIt) {
  std::ostringstream out, err;
  HeadlessRunner runner(_options, out, err);
  runner.SetFrontEnd(_window.get());
  ASSERT_TRUE(runner.Start()) << err.str();
  // Another test's window on the same display may take the focus for good, which would hide the
  // game (its own test below): this one is about the mouse.
  _window->SetFocusSink({});
  // The runner's own bot stays idle without --autoplay: this one plays through the window.
  AutoplayBot player(*runner.engine(), _options.seed, _options.skill);
  player.RedirectFinger(
      [this](BotFinger::Action action, engine::Vector2 at) { PushMouse(action, at); });
  bool going = true;
  for (int frame = 0; going && runner.levelsEnded() < 1 && frame < 20000; ++frame) {
    player.Act();
    going = runner.StepFrame();
  }
  ASSERT_EQ(runner.levelsEnded(), 1) << err.str();
  EXPECT_GT(player.finger().presses(), 3);
  // Escape and B reach the game as its keys.
  PushKey(SDLK_ESCAPE, true);
  PushKey(SDLK_b, true);
  ASSERT_TRUE(runner.StepFrame());
  EXPECT_TRUE(engine::PointerInput::For(*runner.engine()).GetKey(engine::KeyCode::Escape));
  EXPECT_TRUE(engine::PointerInput::For(*runner.engine()).GetKey(engine::KeyCode::B));
  PushKey(SDLK_ESCAPE, false);
  PushKey(SDLK_b, false);
  PushClose();
  EXPECT_FALSE(runner.StepFrame());
  runner.Finish();
  EXPECT_EQ(runner.exitCode(), HeadlessRunner::ExitOk) << err.str();
  ASSERT_EQ(runner.Reports().size(), 1u);
  const std::string line = runner.Reports()[0].ToLine();
  EXPECT_EQ(FieldAfter(line, "1"), "Lifting_1") << line;
  EXPECT_EQ(Stored("PlayerLevel"), "2");
  EXPECT_EQ(Stored("CurrencyAmount"), FieldAfter(line, "wallet"));
  EXPECT_NE(out.str().find("summary levels 1 "), std::string::npos) << out.str();
  // The window's place and size are kept for the next run.
  _window.reset();
  const WindowSettings kept = WindowSettings::Load(data() + "/window.json");
  EXPECT_EQ(kept.width, 180);
  EXPECT_EQ(kept.height, 320);
}

// The window's focus is Facebook's hide-game seam: leaving the window stops the game's time,
// coming back lets it run again (the framework's hide-game callback sets the time scale).
TEST_F(WindowPlayTest, LeavingTheWindowHidesTheGameThroughFacebooksCallback) {
  // Only this test's focus events reach the window while it runs (also when an assertion ends it).
  SDL_SetEventFilter(&WindowPlayTest::FocusPlayFilter, nullptr);
  const std::unique_ptr<void, void (*)(void*)> unfilter(
      this, [](void*) { SDL_SetEventFilter(nullptr, nullptr); });
  std::ostringstream out, err;
  HeadlessRunner runner(_options, out, err);
  runner.SetFrontEnd(_window.get());
  ASSERT_TRUE(runner.Start()) << err.str();
  for (int frame = 0; frame < 5; ++frame)
    ASSERT_TRUE(runner.StepFrame()) << err.str();
  ASSERT_EQ(engine::Time::timeScale(), 1.0f);

  PushFocus(false);
  ASSERT_TRUE(runner.StepFrame());
  EXPECT_EQ(engine::Time::timeScale(), 0.0f);
  PushFocus(true);
  ASSERT_TRUE(runner.StepFrame());
  EXPECT_EQ(engine::Time::timeScale(), 1.0f);
  runner.Finish();
  EXPECT_EQ(runner.exitCode(), HeadlessRunner::ExitOk) << err.str();
}

// A measurement's run (SetPaced(false)) swaps without waiting for a blank on the real clock, even
// when the quality asks for vertical sync; the shipping pacing honours it.
TEST_F(WindowPlayTest, UnpacedFramesSwapWithoutVerticalSyncOnTheRealClock) {
  _window.reset();
  _options.realTime = true;
  std::string why;
  _window = WindowFrontEnd::Open(_options, data(), why);
  ASSERT_TRUE(_window) << why;
  std::ostringstream out, err;
  HeadlessRunner runner(_options, out, err);
  runner.SetFrontEnd(_window.get());
  ASSERT_TRUE(runner.Start()) << err.str();
  const int vSync = engine::QualitySettings::vSyncCount();
  engine::QualitySettings::SetVSyncCount(1);
  ASSERT_TRUE(runner.StepFrame());
  const int paced = _window->window().swapInterval();
  _window->SetPaced(false);
  ASSERT_TRUE(runner.StepFrame());
  const int unpaced = _window->window().swapInterval();
  engine::QualitySettings::SetVSyncCount(vSync);
  runner.Finish();
  EXPECT_EQ(paced, 1);
  EXPECT_EQ(unpaced, 0);
}

}  // namespace
}  // namespace app
