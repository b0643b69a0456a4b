#include "engine/draw/Atlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/LogCapture.h"

namespace sc::test {
namespace {

using engine::Atlas;
using engine::AtlasRegion;

std::vector<uint8_t> Solid(int width, int height, uint8_t value) {
  return std::vector<uint8_t>(size_t(width) * size_t(height) * 4, value);
}

uint8_t Alpha(const Atlas& atlas, int page, int x, int y) {
  return atlas.pages()[size_t(page)]
      .rgba[(size_t(y) * size_t(atlas.pageSize()) + size_t(x)) * 4 + 3];
}

// Whether two regions, each grown by its gutter, overlap.
bool CellsOverlap(const AtlasRegion& a, const AtlasRegion& b) {
  return a.page == b.page && a.x - 1 < b.x + b.width + 1 && b.x - 1 < a.x + a.width + 1 &&
         a.y - 1 < b.y + b.height + 1 && b.y - 1 < a.y + a.height + 1;
}

TEST(AtlasTest, WhiteTexelComesFirstOnPageZero) {
  Atlas atlas(64);
  ASSERT_EQ(atlas.pages().size(), 1u);
  const auto white = atlas.Find("");
  ASSERT_TRUE(white);
  EXPECT_EQ(white->page, 0);
  EXPECT_EQ(white->x, 1);
  EXPECT_EQ(white->y, 1);
  const engine::Vector2 texel = atlas.whiteUv() * float(atlas.pageSize());
  const size_t at = (size_t(texel.y) * 64 + size_t(texel.x)) * 4;
  for (size_t channel = 0; channel < 4; ++channel)
    EXPECT_EQ(atlas.pages()[0].rgba[at + channel], 255);
  EXPECT_GT(atlas.pages()[0].version, 0u);
}

TEST(AtlasTest, AddCopiesPixelsInsideATransparentGutter) {
  Atlas atlas(64);
  std::vector<uint8_t> pixels = Solid(5, 3, 0);
  for (size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = uint8_t(i % 4 == 3 ? 255 : i);
  const AtlasRegion region = atlas.Add("a", 5, 3, pixels.data());
  const auto& page = atlas.pages()[size_t(region.page)].rgba;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 4; ++c)
        ASSERT_EQ(page[(size_t(region.y + y) * 64 + size_t(region.x + x)) * 4 + size_t(c)],
                  pixels[(size_t(y) * 5 + size_t(x)) * 4 + size_t(c)]);
  for (int x = region.x - 1; x <= region.x + 5; ++x) {
    EXPECT_EQ(Alpha(atlas, region.page, x, region.y - 1), 0);
    EXPECT_EQ(Alpha(atlas, region.page, x, region.y + 3), 0);
  }
  for (int y = region.y - 1; y <= region.y + 3; ++y) {
    EXPECT_EQ(Alpha(atlas, region.page, region.x - 1, y), 0);
    EXPECT_EQ(Alpha(atlas, region.page, region.x + 5, y), 0);
  }
  EXPECT_FLOAT_EQ(region.uvMin.x, float(region.x) / 64);
  EXPECT_FLOAT_EQ(region.uvMin.y, float(region.y) / 64);
  EXPECT_FLOAT_EQ(region.uvMax.x, float(region.x + 5) / 64);
  EXPECT_FLOAT_EQ(region.uvMax.y, float(region.y + 3) / 64);
}

TEST(AtlasTest, RegionsNeverOverlapAndSpillOntoNewPages) {
  Atlas atlas(64);
  std::vector<AtlasRegion> regions{*atlas.Find("")};
  for (int i = 0; i < 60; ++i) {
    const int width = 3 + (i * 7) % 17, height = 2 + (i * 5) % 13;
    const auto pixels = Solid(width, height, 255);
    const AtlasRegion region = atlas.Add("k" + std::to_string(i), width, height, pixels.data());
    ASSERT_EQ(region.width, width);
    ASSERT_GE(region.x, 1);
    ASSERT_GE(region.y, 1);
    ASSERT_LE(region.x + width + 1, 64);
    ASSERT_LE(region.y + height + 1, 64);
    for (const AtlasRegion& other : regions)
      ASSERT_FALSE(CellsOverlap(region, other)) << "image " << i;
    regions.push_back(region);
  }
  EXPECT_GT(atlas.pages().size(), 1u);
}

TEST(AtlasTest, AKeyAlreadyPresentKeepsItsRegionAndPixels) {
  Atlas atlas(64);
  const auto red = Solid(4, 4, 10);
  const AtlasRegion first = atlas.Add("same", 4, 4, red.data());
  const uint64_t version = atlas.pages()[0].version;
  const auto blue = Solid(8, 8, 99);
  const AtlasRegion again = atlas.Add("same", 8, 8, blue.data());
  EXPECT_EQ(again.x, first.x);
  EXPECT_EQ(again.y, first.y);
  EXPECT_EQ(again.width, 4);
  EXPECT_EQ(atlas.pages()[0].version, version);
  EXPECT_EQ(atlas.pages()[0].rgba[(size_t(first.y) * 64 + size_t(first.x)) * 4], 10);
  ASSERT_TRUE(atlas.Find("same"));
  EXPECT_EQ(atlas.Find("same")->x, first.x);
}

TEST(AtlasTest, OversizedImagesAreRefusedWithTheWhiteRegion) {
  Atlas atlas(64);
  for (auto [width, height] : {std::pair{64, 4}, std::pair{4, 63}, std::pair{100, 100}}) {
    engine::LogCapture log;
    const auto pixels = Solid(width, height, 255);
    const AtlasRegion region = atlas.Add("big", width, height, pixels.data());
    EXPECT_TRUE(log.Contains("Atlas: cannot place 'big'")) << width << " x " << height;
    EXPECT_EQ(region.x, atlas.Find("")->x);
    EXPECT_EQ(region.y, atlas.Find("")->y);
    EXPECT_FALSE(atlas.Find("big"));
  }
  const auto fits = Solid(62, 62, 255);
  engine::LogCapture log;
  EXPECT_EQ(atlas.Add("fits", 62, 62, fits.data()).width, 62);
  EXPECT_TRUE(log.lines().empty());
}

TEST(AtlasTest, OnlyThePageThatReceivesPixelsChangesVersion) {
  Atlas atlas(32);
  const auto big = Solid(28, 28, 255);
  const AtlasRegion second = atlas.Add("big", 28, 28, big.data());
  ASSERT_EQ(second.page, 1);
  const uint64_t page0 = atlas.pages()[0].version;
  const uint64_t page1 = atlas.pages()[1].version;
  const auto small = Solid(4, 4, 255);
  const AtlasRegion third = atlas.Add("small", 4, 4, small.data());
  EXPECT_EQ(third.page, 0);
  EXPECT_GT(atlas.pages()[0].version, page0);
  EXPECT_EQ(atlas.pages()[1].version, page1);
}

TEST(AtlasTest, ClearLeavesOnlyTheWhiteTexel) {
  Atlas atlas(32);
  const auto big = Solid(28, 28, 255);
  atlas.Add("big", 28, 28, big.data());
  atlas.Clear();
  EXPECT_EQ(atlas.pages().size(), 1u);
  EXPECT_FALSE(atlas.Find("big"));
  ASSERT_TRUE(atlas.Find(""));
  EXPECT_EQ(Alpha(atlas, 0, 10, 10), 0);
}

}  // namespace
}  // namespace sc::test
