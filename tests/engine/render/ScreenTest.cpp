// Screen size, render resolution, frame pacing switches and the size listener.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace {

using engine::Resolution;
using engine::Screen;

// Screen and the vsync count are static, so each test puts them back. EmptySizesAreRefused relies
// on this: it expects 1080 x 1920 without a Reset of its own.
class ScreenTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Screen::Reset();
    engine::QualitySettings::SetVSyncCount(1);
  }
};

TEST_F(ScreenTest, DefaultsToTheReferencePhone) {
  Screen::Reset();
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_FLOAT_EQ(Screen::dpi(), 420.0f);
  EXPECT_EQ(Screen::currentResolution(), (Resolution{1080, 1920}));
  EXPECT_EQ(Screen::targetFrameRate(), -1);
}

TEST_F(ScreenTest, ResolutionChangesTheSizeButNotTheDisplay) {
  // Quality 6 of the live tuning: 14/18 of the initial size.
  Screen::SetResolution(840, 1493, true);
  // Worked out from the 1080 x 1920 start: 1080 * 14 / 18 = 840, and 1920 * 14 / 18 = 1493.3, cut
  // to 1493.
  EXPECT_EQ(Screen::width(), 840);
  EXPECT_EQ(Screen::height(), 1493);
  EXPECT_TRUE(Screen::fullScreen());
  EXPECT_EQ(Screen::currentResolution(), (Resolution{1080, 1920}));

  // Unlike SetResolution, SetSize changes the display itself, so currentResolution() follows.
  Screen::SetSize(720, 1280);
  EXPECT_EQ(Screen::width(), 720);
  EXPECT_EQ(Screen::currentResolution(), (Resolution{720, 1280}));
}

TEST_F(ScreenTest, TheUiLaysOutAgainstEveryNewSize) {
  Screen::SetResolution(540, 960);
  EXPECT_EQ(engine::Canvas::ScreenSize(), engine::Vector2(540, 960));
  Screen::SetSize(1440, 2560);
  EXPECT_EQ(engine::Canvas::ScreenSize(), engine::Vector2(1440, 2560));
  Screen::SetSize(0, 10);  // refused: the UI keeps the last size
  EXPECT_EQ(engine::Canvas::ScreenSize(), engine::Vector2(1440, 2560));
  Screen::Reset();
  EXPECT_EQ(engine::Canvas::ScreenSize(), engine::Vector2(1080, 1920));
}

TEST_F(ScreenTest, EmptySizesAreRefused) {
  engine::LogCapture log;
  Screen::SetResolution(0, 960);
  // One bad side refuses the whole call: the valid width of 100 is not taken either, and the size
  // stays 1080 x 1920.
  Screen::SetSize(100, -1);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{"Screen: refused size 0 x 960; both must be at least 1",
                                      "Screen: refused size 100 x -1; both must be at least 1"}));
}

TEST_F(ScreenTest, FramePacingSwitches) {
  Screen::SetTargetFrameRate(30);
  EXPECT_EQ(Screen::targetFrameRate(), 30);
  // Zero is not kept as a rate; it reads back as -1, the value reported when no target is set.
  Screen::SetTargetFrameRate(0);
  EXPECT_EQ(Screen::targetFrameRate(), -1);
  engine::QualitySettings::SetVSyncCount(0);
  EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
  // The count is capped, so 9 is stored as 4.
  engine::QualitySettings::SetVSyncCount(9);
  EXPECT_EQ(engine::QualitySettings::vSyncCount(), 4);
}

}  // namespace
