// The shapeclash program in its window under X (xvfb-run), as a separate process: closed mid-level
// through the window manager's close message it saves what the last completed level left, and
// with --autoplay --screenshot-dir it plays in the window and pictures each screen change from the
// window's own frames.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/desktop/gl/LineFields.h"
#include "tests/engine/prefs/PrefsFixture.h"
#include "tests/support/BuiltProgram.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace app {
namespace {

using test::FieldAfter;
using test::Lines;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using sc::test::ReadFile;

std::vector<std::string> LevelLines(const std::string& text) {
  std::vector<std::string> levels;
  for (const std::string& line : Lines(text))
    if (line.starts_with("level "))
      levels.push_back(line);
  return levels;
}

// The process that made a window (_NET_WM_PID, which SDL sets), or 0.
long WindowPid(Display* display, Window window) {
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), 0, 1, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
      data && count == 1 && format == 32)
    pid = long(*reinterpret_cast<unsigned long*>(data));
  if (data)
    XFree(data);
  return pid;
}

// The top-level window with this title made by `pid`, as a window manager finds it: tests run in
// parallel on one display, so the title alone could name another test's game.
Window FindWindow(Display* display, Window under, const std::string& title, pid_t pid) {
  char* name = nullptr;
  if (XFetchName(display, under, &name) && name) {
    const bool found = title == name && WindowPid(display, under) == long(pid);
    XFree(name);
    if (found)
      return under;
  }
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, under, &root, &parent, &children, &count))
    return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i)
    found = FindWindow(display, children[i], title, pid);
  if (children)
    XFree(children);
  return found;
}

// What a window manager sends when the player clicks the close button (ICCCM WM_DELETE_WINDOW).
bool CloseWindow(const std::string& title, pid_t pid) {
  Display* display = XOpenDisplay(nullptr);
  if (!display)
    return false;
  const Window window = FindWindow(display, DefaultRootWindow(display), title, pid);
  if (window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
  }
  XCloseDisplay(display);
  return window != 0;
}

// PNG's IHDR: width and height, big-endian, at bytes 16 and 20.
std::pair<int, int> PngSize(const fs::path& file) {
  const std::string bytes = ReadFile(file);
  if (bytes.size() < 24)
    return {0, 0};
  auto word = [&](size_t at) {
    return int(uint8_t(bytes[at])) << 24 | int(uint8_t(bytes[at + 1])) << 16 |
           int(uint8_t(bytes[at + 2])) << 8 | int(uint8_t(bytes[at + 3]));
  };
  return {word(16), word(20)};
}

class WindowProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
      GTEST_SKIP() << "no X display (the gl tests run under xvfb-run)";
    if (!fs::exists(Program()))
      GTEST_SKIP() << "shapeclash is not built at " << Program();
    fs::create_directories(data());
    // Small, so a software rasteriser draws it quickly; 180 x 320 is 9:16, so no bars.
    std::ofstream(data() / "window.json") << R"({"x": 0, "y": 0, "width": 180, "height": 320})";
  }
  void TearDown() override {
    for (const pid_t pid : _running) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }

  static fs::path Program() { return sc::test::BuiltProgram("app", "shapeclash"); }

  pid_t Spawn(std::vector<std::string> arguments) {
    std::vector<std::string> all = {Program().string(), "--data-dir", data().string(),
                                    "--utc-start", "2026-12-31T12:00:00Z"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    const pid_t pid = sc::test::SpawnProgram(all, out(), err());
    EXPECT_NE(pid, -1);
    _running.push_back(pid);
    return pid;
  }
  template <typename Done>
  bool WaitFor(Done done, std::chrono::seconds limit = 120s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      if (done())
        return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::erase(_running, pid);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  }

  fs::path data() const { return _dir.path() / "data"; }
  fs::path shots() const { return _dir.path() / "shots"; }
  std::string out() const { return _dir.file("game.out"); }
  std::string err() const { return _dir.file("game.err"); }
  std::string Stored(const std::string& key) const {
    return sc::test::QueryText((data() / "prefs.sqlite").string(),
                               ("SELECT value FROM prefs WHERE key = '" + key + "'").c_str());
  }

 private:
  sc::test::TempDir _dir;
  std::vector<pid_t> _running;
};

TEST_F(WindowProgramTest, ClosingTheWindowMidLevelKeepsTheLastCompletedLevel) {
  const pid_t game = Spawn({"--autoplay", "--trace"});
  // The first level ends; the next one has begun once its customization popup opens.
  ASSERT_TRUE(WaitFor([&] {
    const std::vector<std::string> lines = Lines(ReadFile(out()));
    bool ended = false;
    for (const std::string& line : lines) {
      if (line.starts_with("level "))
        ended = true;
      else if (ended && line.find("opened CharCustomization") != std::string::npos)
        return true;
    }
    return false;
  })) << ReadFile(out())
      << ReadFile(err());
  ASSERT_TRUE(CloseWindow("Shape Clash", game));
  EXPECT_EQ(Wait(game), 0) << ReadFile(err());
  const std::vector<std::string> levels = LevelLines(ReadFile(out()));
  ASSERT_EQ(levels.size(), 1u) << ReadFile(out());
  const std::string summary = Lines(ReadFile(out())).back();
  ASSERT_TRUE(summary.starts_with("summary levels 1 ")) << summary;
  EXPECT_EQ(Stored("PlayerLevel"), "2");
  EXPECT_EQ(Stored("CurrencyAmount"), FieldAfter(levels[0], "wallet"));
  std::istringstream league(levels[0].substr(levels[0].find(" league ")));
  std::string word, name, place;
  league >> word >> name >> place;
  EXPECT_EQ(Stored("LeaderboardPosition"), place) << levels[0];
}

TEST_F(WindowProgramTest, AutoplayPlaysThreeLevelsInTheWindowAndPicturesEachScreenChange) {
  const pid_t game =
      Spawn({"--autoplay", "--levels", "3", "--trace", "--screenshot-dir", shots().string()});
  EXPECT_EQ(Wait(game), 0) << ReadFile(err());
  EXPECT_EQ(ReadFile(err()), "");
  EXPECT_EQ(LevelLines(ReadFile(out())).size(), 3u) << ReadFile(out());
  int pictures = 0, gameOvers = 0;
  for (const fs::directory_entry& file : fs::directory_iterator(shots())) {
    ++pictures;
    gameOvers += file.path().filename().string().find("GameOverPanel") != std::string::npos;
    // The window's own frames, at its render resolution.
    EXPECT_EQ(PngSize(file.path()), std::make_pair(180, 320)) << file.path();
  }
  EXPECT_EQ(gameOvers, 3);
  int changes = 0;
  for (const std::string& line : Lines(ReadFile(out())))
    changes += line.find(" opened ") != std::string::npos;
  EXPECT_GE(pictures, changes - 1) << "pictures " << pictures << ", opened screens " << changes;
}

}  // namespace
}  // namespace app
