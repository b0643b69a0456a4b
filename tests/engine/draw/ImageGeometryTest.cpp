#include "engine/draw/ImageGeometry.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/draw/DrawTestKit.h"

namespace sc::test {
namespace {

using engine::BuildImageQuads;
using engine::Image;
using engine::ImageShape;
using engine::LocalQuad;
using engine::Rect;
using engine::SpriteFrame;
using engine::Vector2;
using Method = Image::FillMethod;

SpriteFrame Frame(Vector2 size, engine::Vector4 border = {0, 0, 0, 0}) {
  SpriteFrame frame;
  frame.region.uvMin = {0.25f, 0.5f};
  frame.region.uvMax = {0.75f, 0.75f};
  frame.size = size;
  frame.border = border;
  return frame;
}

float Area(const std::vector<LocalQuad>& quads) {
  float area = 0;
  for (const LocalQuad& quad : quads)
    area += QuadArea(quad.position);
  return area;
}

bool Covered(const std::vector<LocalQuad>& quads, Vector2 point) {
  for (const LocalQuad& quad : quads)
    if (QuadCovers(quad.position, point))
      return true;
  return false;
}

ImageShape Filled(Method method, int origin, bool clockwise, float amount) {
  ImageShape shape;
  shape.type = Image::Type::Filled;
  shape.fillMethod = method;
  shape.fillOrigin = origin;
  shape.fillClockwise = clockwise;
  shape.fillAmount = amount;
  return shape;
}

// Where a fill of 20% must have started: a point it covers and one it leaves, as fractions of
// the rect, for the clockwise sweep (counter-clockwise swaps them for the radial methods).
struct FillStart {
  Method method;
  int origin;
  Vector2 covered, uncovered;
};

const FillStart kFillStarts[] = {
    {Method::Horizontal, 0, {0.1f, 0.5f}, {0.9f, 0.5f}},
    {Method::Horizontal, 1, {0.9f, 0.5f}, {0.1f, 0.5f}},
    {Method::Vertical, 0, {0.5f, 0.1f}, {0.5f, 0.9f}},
    {Method::Vertical, 1, {0.5f, 0.9f}, {0.5f, 0.1f}},
    {Method::Radial90, 0, {0.05f, 0.9f}, {0.9f, 0.05f}},
    {Method::Radial90, 1, {0.9f, 0.95f}, {0.05f, 0.1f}},
    {Method::Radial90, 2, {0.95f, 0.1f}, {0.1f, 0.95f}},
    {Method::Radial90, 3, {0.1f, 0.05f}, {0.95f, 0.9f}},
    {Method::Radial180, 0, {0.05f, 0.3f}, {0.95f, 0.3f}},
    {Method::Radial180, 1, {0.3f, 0.95f}, {0.3f, 0.05f}},
    {Method::Radial180, 2, {0.95f, 0.7f}, {0.05f, 0.7f}},
    {Method::Radial180, 3, {0.7f, 0.05f}, {0.7f, 0.95f}},
    {Method::Radial360, 0, {0.3f, 0.05f}, {0.7f, 0.05f}},
    {Method::Radial360, 1, {0.95f, 0.3f}, {0.95f, 0.7f}},
    {Method::Radial360, 2, {0.7f, 0.95f}, {0.3f, 0.95f}},
    {Method::Radial360, 3, {0.05f, 0.7f}, {0.05f, 0.3f}},
};

TEST(ImageGeometryTest, FilledAreaEqualsFillAmountForEveryMethodOriginAndDirection) {
  const Rect rect{-150, -40, 300, 80};  // not square: the cut must follow area, not angle
  for (const FillStart& start : kFillStarts)
    for (bool clockwise : {true, false})
      for (float amount : {0.03f, 0.2f, 0.25f, 0.5f, 0.61f, 0.75f, 0.9f, 1.0f}) {
        std::vector<LocalQuad> quads;
        BuildImageQuads(Filled(start.method, start.origin, clockwise, amount), rect,
                        Frame({10, 10}), quads);
        const float coverage = Area(quads) / (rect.width * rect.height);
        EXPECT_NEAR(coverage, amount, 0.005f)
            << "method " << int(start.method) << " origin " << start.origin << " clockwise "
            << clockwise << " amount " << amount;
        for (const LocalQuad& quad : quads)
          for (const Vector2& p : quad.position) {
            EXPECT_GE(p.x, rect.x - 1e-3f);
            EXPECT_LE(p.x, rect.x + rect.width + 1e-3f);
            EXPECT_GE(p.y, rect.y - 1e-3f);
            EXPECT_LE(p.y, rect.y + rect.height + 1e-3f);
          }
      }
}

TEST(ImageGeometryTest, FillsStartAtTheirOriginAndSweepTheirWay) {
  const Rect rect{0, 0, 200, 100};
  for (const FillStart& start : kFillStarts)
    for (bool clockwise : {true, false}) {
      std::vector<LocalQuad> quads;
      BuildImageQuads(Filled(start.method, start.origin, clockwise, 0.2f), rect, Frame({10, 10}),
                      quads);
      const bool linear = start.method == Method::Horizontal || start.method == Method::Vertical;
      const bool swap = !clockwise && !linear;
      const Vector2 in = (swap ? start.uncovered : start.covered) * rect.size();
      const Vector2 out = (swap ? start.covered : start.uncovered) * rect.size();
      EXPECT_TRUE(Covered(quads, in)) << "method " << int(start.method) << " origin "
                                      << start.origin << " clockwise " << clockwise;
      EXPECT_FALSE(Covered(quads, out)) << "method " << int(start.method) << " origin "
                                        << start.origin << " clockwise " << clockwise;
    }
}

TEST(ImageGeometryTest, FillOfZeroDrawsNothing) {
  for (const FillStart& start : kFillStarts) {
    std::vector<LocalQuad> quads;
    BuildImageQuads(Filled(start.method, start.origin, true, 0), {0, 0, 10, 10}, Frame({4, 4}),
                    quads);
    EXPECT_TRUE(quads.empty());
  }
}

TEST(ImageGeometryTest, FilledUvsFollowThePositions) {
  const Rect rect{10, 20, 300, 80};
  const SpriteFrame frame = Frame({10, 10});
  std::vector<LocalQuad> quads;
  BuildImageQuads(Filled(Method::Radial360, 2, false, 0.66f), rect, frame, quads);
  ASSERT_FALSE(quads.empty());
  for (const LocalQuad& quad : quads)
    for (size_t i = 0; i < 4; ++i) {
      const Vector2 unit = (quad.position[i] - rect.min()) / rect.size();
      EXPECT_NEAR(quad.uv[i].x, 0.25f + 0.5f * unit.x, 1e-5f);
      EXPECT_NEAR(quad.uv[i].y, 0.75f - 0.25f * unit.y, 1e-5f);  // atlas rows run downwards
    }
}

TEST(ImageGeometryTest, SlicedCornersKeepTheirBorderSize) {
  const Rect rect{-150, -100, 300, 200};
  const SpriteFrame frame = Frame({64, 64}, {10, 12, 14, 16});
  ImageShape shape;
  shape.type = Image::Type::Sliced;
  std::vector<LocalQuad> quads;
  BuildImageQuads(shape, rect, frame, quads);
  ASSERT_EQ(quads.size(), 9u);
  EXPECT_NEAR(Area(quads), rect.width * rect.height, 1e-2f);
  const LocalQuad& bottomLeft = quads[0];
  EXPECT_EQ(bottomLeft.position[0], Vector2(-150, -100));
  EXPECT_EQ(bottomLeft.position[2], Vector2(-140, -88));
  const LocalQuad& topRight = quads[8];
  EXPECT_EQ(topRight.position[0], Vector2(150 - 14, 100 - 16));
  EXPECT_EQ(topRight.position[2], Vector2(150, 100));
  // The corners sample exactly the sprite's border texels.
  EXPECT_NEAR(bottomLeft.uv[2].x - bottomLeft.uv[0].x, 0.5f * 10 / 64, 1e-6f);
  EXPECT_NEAR(bottomLeft.uv[0].y - bottomLeft.uv[2].y, 0.25f * 12 / 64, 1e-6f);
  EXPECT_NEAR(topRight.uv[2].x - topRight.uv[0].x, 0.5f * 14 / 64, 1e-6f);
}

TEST(ImageGeometryTest, SlicedBordersShrinkInProportionInASmallRect) {
  const SpriteFrame frame = Frame({64, 64}, {10, 10, 30, 10});
  ImageShape shape;
  shape.type = Image::Type::Sliced;
  std::vector<LocalQuad> quads;
  BuildImageQuads(shape, {0, 0, 20, 100}, frame, quads);
  EXPECT_NEAR(Area(quads), 20 * 100, 1e-2f);
  ASSERT_FALSE(quads.empty());
  EXPECT_NEAR(quads[0].position[1].x, 5, 1e-4f);  // 20 * 10 / 40
}

TEST(ImageGeometryTest, SlicedWithoutBordersDrawsOneQuad) {
  ImageShape shape;
  shape.type = Image::Type::Sliced;
  std::vector<LocalQuad> quads;
  BuildImageQuads(shape, {0, 0, 20, 10}, Frame({8, 8}), quads);
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_NEAR(Area(quads), 200, 1e-3f);
}

TEST(ImageGeometryTest, PreserveAspectFitsTheSpriteAtThePivot) {
  struct Case {
    Rect rect;
    Vector2 sprite;
    Vector2 low, high;
  };
  const Case cases[] = {
      {{-100, -100, 200, 200}, {100, 50}, {-100, -50}, {100, 50}},  // centred pivot
      {{0, 0, 200, 200}, {100, 50}, {0, 0}, {200, 100}},            // bottom-left pivot
      {{-200, -100, 200, 100}, {10, 20}, {-50, -100}, {0, 0}},      // top-right pivot
  };
  for (const Case& c : cases) {
    ImageShape shape;
    shape.preserveAspect = true;
    std::vector<LocalQuad> quads;
    BuildImageQuads(shape, c.rect, Frame(c.sprite), quads);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].position[0], c.low);
    EXPECT_EQ(quads[0].position[2], c.high);
  }
}

}  // namespace
}  // namespace sc::test
