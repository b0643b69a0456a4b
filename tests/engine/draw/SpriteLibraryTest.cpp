#include "engine/draw/SpriteLibrary.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/draw/Atlas.h"
#include "engine/draw/SvgDocument.h"
#include "engine/log/LogCapture.h"
#include "engine/resources/ResourcePath.h"
#include "tests/support/TempDir.h"

namespace sc::test {
namespace {

namespace fs = std::filesystem;
using engine::Atlas;
using engine::AtlasRegion;
using engine::SpriteFrame;
using engine::SpriteLibrary;
using engine::Vector2;
using engine::Vector4;

// A 20 x 10 bar: opaque red on the left half, transparent on the right.
constexpr const char* kBar =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 20 10" data-border="3 2 4 1">)"
    R"(<rect width="10" height="10" fill="#FF0000"/></svg>)";

class SpriteLibraryTest : public ::testing::Test {
 protected:
  SpriteLibraryTest() {
    std::ofstream(root.path() / "README.md") << "resources\n";
    Write("Sprites/UI/Bar.svg", kBar);
  }

  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root.path() / path).parent_path());
    std::ofstream(root.path() / path) << text;
  }

  // The atlas pixel at (x, y) of a region, RGBA.
  const uint8_t* Pixel(const AtlasRegion& region, int x, int y) const {
    const auto& page = atlas.pages()[size_t(region.page)];
    return &page.rgba[(size_t(region.y + y) * size_t(page.size) + size_t(region.x + x)) * 4];
  }

  TempDir root;
  Atlas atlas{256};
};

TEST_F(SpriteLibraryTest, ASpriteRasterisesToItsSizeTimesTheScale) {
  SpriteLibrary sprites(atlas, 2.0f, root.path());
  const SpriteFrame frame = sprites.Get("UI/Bar");
  EXPECT_FALSE(frame.placeholder);
  EXPECT_EQ(frame.size, Vector2(20, 10));
  EXPECT_EQ(frame.border, Vector4(3, 2, 4, 1));
  EXPECT_EQ(frame.region.width, 40);
  EXPECT_EQ(frame.region.height, 20);
  ASSERT_EQ(atlas.Find("UI/Bar@2")->x, frame.region.x);
  const uint8_t* left = Pixel(frame.region, 5, 10);
  EXPECT_EQ(left[0], 255);
  EXPECT_EQ(left[1], 0);
  EXPECT_EQ(left[3], 255);
  EXPECT_EQ(Pixel(frame.region, 35, 10)[3], 0);  // straight alpha: transparent is all zero
  const SpriteFrame again = sprites.Get("UI/Bar");
  EXPECT_EQ(again.region.x, frame.region.x);
  EXPECT_EQ(again.region.y, frame.region.y);
}

TEST_F(SpriteLibraryTest, EachScaleHasItsOwnRaster) {
  SpriteLibrary half(atlas, 0.5f, root.path());
  SpriteLibrary whole(atlas, 1.0f, root.path());
  EXPECT_EQ(half.Get("UI/Bar").region.width, 10);
  EXPECT_EQ(whole.Get("UI/Bar").region.width, 20);
  EXPECT_TRUE(atlas.Find("UI/Bar@0.5"));
  EXPECT_TRUE(atlas.Find("UI/Bar@1"));
}

TEST_F(SpriteLibraryTest, BadSpritesAreThePlaceholderWithOneErrorNamingTheFile) {
  Write("Sprites/Broken.svg", "this is not svg");
  Write("Sprites/NoSize.svg", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)");
  Write("Sprites/BadBorder.svg", R"(<svg viewBox="0 0 8 8" data-border="1 2"></svg>)");
  Write("Outside.svg", kBar);
  struct Case {
    const char* name;
    const char* error;
  };
  const Case cases[] = {
      {"Missing", "SpriteLibrary: Sprites/Missing.svg: no such file"},
      {"Broken", "SpriteLibrary: Sprites/Broken.svg: no <svg> root element"},
      {"NoSize", "SpriteLibrary: Sprites/NoSize.svg: the <svg> root gives no size"},
      {"BadBorder", "SpriteLibrary: Sprites/BadBorder.svg: data-border='1 2' is not four numbers"},
      {"../Outside", "SpriteLibrary: 'Sprites/../Outside': the path leaves the resources folder"},
  };
  SpriteLibrary sprites(atlas, 1.0f, root.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LogCapture log;
    const SpriteFrame frame = sprites.Get(c.name);
    EXPECT_TRUE(frame.placeholder);
    const uint8_t* pixel = Pixel(frame.region, 1, 1);
    EXPECT_EQ((std::array<int, 4>{pixel[0], pixel[1], pixel[2], pixel[3]}),
              (std::array<int, 4>{255, 0, 255, 255}));
    EXPECT_TRUE(sprites.Get(c.name).placeholder);
    const auto errors = log.Texts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
  }
}

TEST_F(SpriteLibraryTest, AFileThatLinksOutOfTheResourcesIsRefused) {
  TempDir outside;
  std::ofstream(outside.path() / "Away.svg") << kBar;
  fs::create_symlink(outside.path() / "Away.svg", root.path() / "Sprites" / "Away.svg");
  SpriteLibrary sprites(atlas, 1.0f, root.path());
  engine::LogCapture log;
  EXPECT_TRUE(sprites.Get("Away").placeholder);
  EXPECT_TRUE(log.Contains("'Sprites/Away': the path leaves the resources folder"));
}

TEST_F(SpriteLibraryTest, NoSpriteIsTheWhiteTexel) {
  SpriteLibrary sprites(atlas, 1.0f, root.path());
  engine::LogCapture log;
  const SpriteFrame frame = sprites.Get("");
  EXPECT_FALSE(frame.placeholder);
  EXPECT_EQ(frame.region.uvMin, atlas.whiteUv());
  EXPECT_TRUE(log.Texts().empty());
}

TEST(SvgDocument, SizeComesFromTheViewBoxElseWidthAndHeight) {
  struct Case {
    const char* text;
    Vector2 size;
  };
  const Case cases[] = {
      {R"(<svg viewBox="0 0 90 60">)", {90, 60}},
      {R"(<?xml version="1.0"?><svg width="32px" height='16'>)", {32, 16}},
      {R"(<svg width="5" height="5" viewBox="10,10 40,20">)", {40, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string problem;
    const auto document = engine::SvgDocument::Parse(c.text, problem);
    ASSERT_TRUE(document) << problem;
    EXPECT_EQ(document->size, c.size);
    EXPECT_EQ(document->border, Vector4(0.0f));
  }
}

TEST(SpriteLibraryResources, TheGamesCoinRasterisesAtTheUiScale) {
  Atlas atlas;
  SpriteLibrary sprites(atlas, 1.5f);
  engine::LogCapture log;
  const SpriteFrame frame = sprites.Get("coin");
  EXPECT_FALSE(frame.placeholder);
  EXPECT_EQ(frame.region.width, int(frame.size.x * 1.5f));
  EXPECT_EQ(frame.region.height, int(frame.size.y * 1.5f));
  EXPECT_TRUE(log.Texts().empty());
}

}  // namespace
}  // namespace sc::test
