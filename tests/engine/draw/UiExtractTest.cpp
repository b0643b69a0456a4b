#include "engine/draw/UiExtract.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/ui/GraphicRegistry.h"
#include "engine/ui/Mask.h"
#include "tests/engine/draw/DrawTestKit.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Image;
using engine::Rect;
using engine::UiQuad;
using engine::Vector2;
using engine::Vector3;

class UiExtractTest : public EngineTest {
 protected:
  engine::DrawList Extract() {
    engine::DrawList list;
    engine::ExtractUi(engine(), sprites, atlas, list);
    return list;
  }
  static std::vector<const UiQuad*> QuadsOf(const engine::DrawList& list, const engine::Object& o) {
    std::vector<const UiQuad*> found;
    for (const UiQuad& quad : list.ui)
      if (quad.id == o.GetInstanceID())
        found.push_back(&quad);
    return found;
  }
  static float Area(const std::vector<const UiQuad*>& quads) {
    float area = 0;
    for (const UiQuad* quad : quads)
      area += QuadArea(quad->position);
    return area;
  }

  engine::Atlas atlas{256};
  FakeSpriteSource sprites{atlas};
  engine::GameObject& canvas = MakeCanvas("Canvas");
};

TEST_F(UiExtractTest, QuadsFollowTheDrawOrderOfTheRegistry) {
  engine::GameObject& top = MakeCanvas("Top", 5);
  engine::GameObject& bottom = MakeCanvas("Bottom", -2);
  MakeImage("A", canvas.transform());
  Image& parent = MakeImage("B", canvas.transform(), {50, 0});
  MakeImage("C", parent.transform(), {10, 10});
  MakeImage("D", top.transform());
  MakeImage("E", bottom.transform()).SetSprite("coin");
  MakeImage("F", canvas.transform(), {-50, 0});
  const engine::DrawList list = Extract();
  std::vector<uint64_t> drawn;
  for (const UiQuad& quad : list.ui)
    if (drawn.empty() || drawn.back() != quad.id)
      drawn.push_back(quad.id);
  std::vector<uint64_t> expected;
  for (engine::Graphic* graphic : engine::GraphicRegistry::For(engine()).GraphicsInDrawOrder())
    expected.push_back(graphic->gameObject().GetInstanceID());
  EXPECT_EQ(drawn, expected);
  EXPECT_EQ(expected.size(), 6u);
  EXPECT_EQ(list.uiSize, engine::Canvas::ScreenSize());
}

TEST_F(UiExtractTest, ImageCornersAreTheRectTheRaycasterHits) {
  Image& image = MakeImage("Turned", canvas.transform(), {120, -40}, {200, 60});
  image.transform().SetLocalRotation(engine::Quaternion(glm::radians(Vector3(0, 0, 30))));
  image.transform().SetLocalScale({1.5f, 0.5f, 1});
  const engine::DrawList list = Extract();
  const auto quads = QuadsOf(list, image.gameObject());
  ASSERT_EQ(quads.size(), 1u);
  const auto corners = image.rectTransform().GetWorldCorners();  // BL, TL, TR, BR
  const size_t order[4] = {0, 3, 2, 1};                          // to BL, BR, TR, TL
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(quads[0]->position[i].x, corners[order[i]].x, 1e-3f);
    EXPECT_NEAR(quads[0]->position[i].y, corners[order[i]].y, 1e-3f);
  }
  const Vector2 centre = (quads[0]->position[0] + quads[0]->position[2]) * 0.5f;
  EXPECT_TRUE(image.rectTransform().ContainsScreenPoint(centre));
}

TEST_F(UiExtractTest, FilledCoverageEqualsFillAmountInCanvasPixels) {
  struct Case {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
  };
  const Case cases[] = {{Image::FillMethod::Horizontal, 1, true, 0.37f},
                        {Image::FillMethod::Vertical, 0, true, 0.81f},
                        {Image::FillMethod::Radial90, 2, false, 0.44f},
                        {Image::FillMethod::Radial180, 3, true, 0.66f},
                        {Image::FillMethod::Radial360, 0, false, 0.13f}};
  for (const Case& c : cases) {
    Image& image = MakeImage("Gauge", canvas.transform(), {30, 30}, {240, 90});
    image.transform().SetLocalScale({2, 1.5f, 1});
    image.SetSprite("gauge");
    image.SetType(Image::Type::Filled);
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillClockwise(c.clockwise);
    image.SetFillAmount(c.amount);
    const engine::DrawList list = Extract();
    const float full = 240 * 2 * 90 * 1.5f;
    EXPECT_NEAR(Area(QuadsOf(list, image.gameObject())) / full, c.amount, 0.005f) << int(c.method);
    engine::Object::DestroyImmediate(&image.gameObject());
  }
}

TEST_F(UiExtractTest, ColoursSpritesAndThePlainRectangle) {
  Image& plain = MakeImage("Plain", canvas.transform());
  plain.SetColor({0.2f, 0.4f, 0.6f, 0.5f});
  Image& coin = MakeImage("Coin", canvas.transform());
  sprites.Set("coin", {40, 40});
  coin.SetSprite("coin");
  const engine::DrawList list = Extract();
  const auto plainQuads = QuadsOf(list, plain.gameObject());
  ASSERT_EQ(plainQuads.size(), 1u);
  EXPECT_EQ(plainQuads[0]->color, plain.color());
  EXPECT_EQ(plainQuads[0]->page, 0);
  for (const Vector2& uv : plainQuads[0]->uv)
    EXPECT_EQ(uv, atlas.whiteUv());
  const auto coinQuads = QuadsOf(list, coin.gameObject());
  ASSERT_EQ(coinQuads.size(), 1u);
  const engine::AtlasRegion region = *atlas.Find("sprite:coin");
  EXPECT_EQ(coinQuads[0]->uv[0], Vector2(region.uvMin.x, region.uvMax.y));
  EXPECT_EQ(coinQuads[0]->uv[2], Vector2(region.uvMax.x, region.uvMin.y));
  EXPECT_EQ(sprites.asked, std::vector<std::string>{"coin"});
}

TEST_F(UiExtractTest, SlicedImagesKeepTheirBordersOnScreen) {
  sprites.Set("frame", {64, 64}, {16, 16, 16, 16});
  Image& frame = MakeImage("Frame", canvas.transform(), {0, 0}, {400, 120});
  frame.SetSprite("frame");
  frame.SetType(Image::Type::Sliced);
  const engine::DrawList list = Extract();
  const auto quads = QuadsOf(list, frame.gameObject());
  ASSERT_EQ(quads.size(), 9u);
  for (size_t corner : {0u, 2u, 6u, 8u})
    EXPECT_NEAR(QuadArea(quads[corner]->position), 16 * 16, 1e-2f) << corner;
}

TEST_F(UiExtractTest, MasksClipTheirMaskableGraphicsToTheirRects) {
  Image& outer = MakeImage("Outer", canvas.transform(), {0, 0}, {300, 300});
  outer.gameObject().AddComponent<engine::Mask>();
  Image& inner = MakeImage("Inner", outer.transform(), {100, 100}, {200, 200});
  inner.gameObject().AddComponent<engine::Mask>().SetShowMaskGraphic(false);
  Image& deep = MakeImage("Deep", inner.transform(), {50, -60}, {180, 180});
  Image& gone = MakeImage("Gone", inner.transform(), {-400, 0}, {50, 50});
  Image& free = MakeImage("Free", inner.transform(), {-400, 0}, {50, 50});
  free.SetMaskable(false);
  const engine::DrawList list = Extract();

  const Rect outerRect = outer.rectTransform().screenRect();
  const Rect innerRect = inner.rectTransform().screenRect();
  const Rect both{innerRect.x, innerRect.y, outerRect.x + outerRect.width - innerRect.x,
                  outerRect.y + outerRect.height - innerRect.y};
  EXPECT_TRUE(QuadsOf(list, inner.gameObject()).empty());  // showMaskGraphic off
  EXPECT_TRUE(QuadsOf(list, gone.gameObject()).empty());   // wholly outside its masks
  const auto freeQuads = QuadsOf(list, free.gameObject());
  ASSERT_EQ(freeQuads.size(), 1u);
  EXPECT_LT(freeQuads[0]->clip.z, 0);
  const auto outerQuads = QuadsOf(list, outer.gameObject());
  ASSERT_EQ(outerQuads.size(), 1u);
  EXPECT_EQ(outerQuads[0]->clip, engine::Vector4(outerRect.x, outerRect.y, 300, 300));
  const auto deepQuads = QuadsOf(list, deep.gameObject());
  ASSERT_EQ(deepQuads.size(), 1u);
  const engine::Vector4 clip = deepQuads[0]->clip;
  EXPECT_EQ(clip, engine::Vector4(both.x, both.y, both.width, both.height));
  // What survives the scissor lies inside every mask above.
  for (const UiQuad& quad : list.ui) {
    if (quad.clip.z < 0)
      continue;
    for (const Vector2& p : quad.position) {
      const Vector2 kept =
          glm::clamp(p, Vector2(quad.clip.x, quad.clip.y),
                     Vector2(quad.clip.x + quad.clip.z, quad.clip.y + quad.clip.w));
      EXPECT_TRUE(outerRect.Contains(kept));
    }
  }
}

TEST_F(UiExtractTest, DisabledMasksAndOverridingCanvasesStopClipping) {
  Image& holder = MakeImage("Holder", canvas.transform(), {0, 0}, {100, 100});
  engine::Mask& mask = holder.gameObject().AddComponent<engine::Mask>();
  engine::GameObject& nested = MakeRect("Nested", holder.transform(), {0, 0}, {400, 400});
  nested.AddComponent<engine::Canvas>().SetOverrideSorting(true);
  Image& escaped = MakeImage("Escaped", nested.transform(), {0, 0}, {400, 400});
  Image& child = MakeImage("Child", holder.transform(), {0, 0}, {400, 400});
  engine::DrawList list = Extract();
  EXPECT_LT(QuadsOf(list, escaped.gameObject()).at(0)->clip.z, 0);
  EXPECT_EQ(QuadsOf(list, child.gameObject()).at(0)->clip.z, 100);
  mask.SetEnabled(false);
  list = Extract();
  EXPECT_LT(QuadsOf(list, child.gameObject()).at(0)->clip.z, 0);
}

}  // namespace
}  // namespace sc::test
