// window.json: what a run keeps of the window, and how a kept place fits the desktop of the next.
#include "app/desktop/WindowSettings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/desktop/DesktopWindow.h"
#include "app/desktop/WindowInput.h"
#include "tests/support/TempDir.h"

#include <SDL.h>

namespace app {
namespace {

TEST(WindowSettingsTest, SavedPlaceSizeAndQualityLoadBack) {
  sc::test::TempDir dir;
  WindowSettings saved;
  saved.x = 120;
  saved.y = 40;
  saved.width = 450;
  saved.height = 800;
  saved.quality = 7;
  ASSERT_TRUE(saved.Save(dir.file("window.json")));
  const WindowSettings loaded = WindowSettings::Load(dir.file("window.json"));
  EXPECT_EQ(loaded.x, 120);
  EXPECT_EQ(loaded.y, 40);
  EXPECT_EQ(loaded.width, 450);
  EXPECT_EQ(loaded.height, 800);
  EXPECT_EQ(loaded.quality, 7);
}

TEST(WindowSettingsTest, MissingOrBrokenFileGivesTheDefaults) {
  sc::test::TempDir dir;
  for (const char* text : {"", "not json", "[1, 2]", "{\"width\": \"wide\"}"}) {
    std::ofstream(dir.file("window.json")) << text;
    const WindowSettings loaded = WindowSettings::Load(dir.file("window.json"));
    EXPECT_FALSE(loaded.x) << text;
    EXPECT_EQ(loaded.width, 0) << text;
    EXPECT_EQ(loaded.quality, -1) << text;
  }
  EXPECT_EQ(WindowSettings::Load(dir.file("none.json")).width, 0);
}

TEST(WindowSettingsTest, FitsTheDesktop) {
  const WindowArea desktop{0, 0, 1920, 1080};
  struct Case {
    const char* what;
    std::optional<int> x, y;
    int width, height;
    std::optional<int> wantX, wantY;
    int wantWidth, wantHeight;
  };
  const Case cases[] = {
      {"first run: portrait at 85% of the height, centred", {}, {}, 0, 0, {}, {}, 516, 918},
      {"a kept place on the desktop stays", 100, 50, 400, 700, 100, 50, 400, 700},
      {"larger than the desktop shrinks to it", 0, 0, 3000, 4000, 0, 0, 1920, 1080},
      {"far off to the right comes back", 5000, 10, 400, 700, 1920 - 160, 10, 400, 700},
      {"above the top comes down", 100, -500, 400, 700, 100, 0, 400, 700},
      {"too small grows", 10, 10, 20, 30, 10, 10, 160, 160},
  };
  for (const Case& c : cases) {
    WindowSettings kept;
    kept.x = c.x;
    kept.y = c.y;
    kept.width = c.width;
    kept.height = c.height;
    const WindowSettings fitted = kept.FitTo(desktop);
    EXPECT_EQ(fitted.x, c.wantX) << c.what;
    EXPECT_EQ(fitted.y, c.wantY) << c.what;
    EXPECT_EQ(fitted.width, c.wantWidth) << c.what;
    EXPECT_EQ(fitted.height, c.wantHeight) << c.what;
  }
}

TEST(WindowSettingsTest, PortraitSurfaceIsLetterboxedInTheDrawable) {
  struct Case {
    int width, height;
    SurfaceRect want;
  };
  const Case cases[] = {
      {540, 960, {0, 0, 540, 960}},
      {1000, 960, {230, 0, 540, 960}},  // wide: bars left and right
      {540, 1200, {0, 120, 540, 960}},  // tall: bars above and below
  };
  for (const Case& c : cases) {
    const SurfaceRect got = DesktopWindow::FitPortrait(c.width, c.height);
    EXPECT_EQ(got.x, c.want.x) << c.width << "x" << c.height;
    EXPECT_EQ(got.y, c.want.y) << c.width << "x" << c.height;
    EXPECT_EQ(got.width, c.want.width) << c.width << "x" << c.height;
    EXPECT_EQ(got.height, c.want.height) << c.width << "x" << c.height;
  }
}

TEST(WindowInputTest, KeysReachTheGameAsTheirCodes) {
  using engine::KeyCode;
  const std::pair<int, KeyCode> keys[] = {
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape}, {SDLK_b, KeyCode::B},
      {SDLK_F1, KeyCode::F1},         {SDLK_RETURN, KeyCode::Return},  {SDLK_a, KeyCode::None},
  };
  for (const auto& [sdl, code] : keys)
    EXPECT_EQ(WindowInput::KeyOf(sdl), code) << sdl;
}

}  // namespace
}  // namespace app
