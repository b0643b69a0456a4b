// World-space canvases: their graphics become world quads through the canvas's own transform,
// in draw order, and leave the screen-space UI pass.
#include "engine/draw/SceneCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/draw/SceneExtract.h"
#include "engine/draw/UiExtract.h"
#include "engine/ui/Text.h"
#include "tests/engine/draw/DrawTestKit.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Canvas;
using engine::Vector2;
using engine::Vector3;

class SceneCanvasTest : public EngineTest {
 protected:
  // A 2 x 1 world-space canvas standing at (5, 1, 4), turned half round to face -Z.
  engine::GameObject& MakeWorldCanvas() {
    engine::GameObject& object = MakeCanvas("Title");
    object.GetComponent<Canvas>()->SetRenderMode(Canvas::RenderMode::WorldSpace);
    engine::RequireRectTransform(object).SetSizeDelta({2, 1});
    object.transform().SetPosition({5, 1, 4});
    object.transform().SetEulerAngles({0, 180, 0});
    return object;
  }

  engine::Atlas atlas{256};
  FakeSpriteSource sprites{atlas};
};

TEST_F(SceneCanvasTest, ImagesAndTextsBecomeWorldQuadsInTheCanvasTransformInDrawOrder) {
  engine::GameObject& world = MakeWorldCanvas();
  engine::Image& flag = MakeImage("Flag", world.transform(), {0.5f, 0}, {0.4f, 0.2f});
  flag.SetSprite("flag_fr");
  engine::GameObject& nameObject = MakeRect("Name", world.transform(), {0, 0}, {2, 0.5f});
  auto& name = nameObject.AddComponent<engine::Text>();
  name.SetFontSize(0.2f);
  name.SetText("Bo");
  engine::GameObject& screen = MakeCanvas("Screen");
  engine::Image& button = MakeImage("Button", screen.transform());

  engine::DrawList list;
  engine::ExtractScene(engine(), sprites, atlas, 0, list);
  engine::ExtractUi(engine(), sprites, atlas, list);

  // The screen-space UI keeps only the screen canvas's image.
  ASSERT_EQ(list.ui.size(), 1u);
  EXPECT_EQ(list.ui[0].id, button.gameObject().GetInstanceID());
  // The flag first (hierarchy order), then the two glyphs.
  ASSERT_EQ(list.worldQuads.size(), 3u);
  const engine::WorldQuad& quad = list.worldQuads[0];
  EXPECT_EQ(quad.id, flag.gameObject().GetInstanceID());
  EXPECT_NE(quad.uv[0], quad.uv[2]);  // the sprite's region
  // Local x runs to world -x after the half turn: the flag's centre sits at x = 5 - 0.5.
  const Vector3 centre = (quad.position[0] + quad.position[2]) * 0.5f;
  EXPECT_NEAR(centre.x, 4.5f, 1e-4f);
  EXPECT_NEAR(centre.y, 1, 1e-4f);
  EXPECT_NEAR(centre.z, 4, 1e-4f);
  EXPECT_NEAR(std::abs(quad.position[2].x - quad.position[0].x), 0.4f, 1e-4f);
  EXPECT_NEAR(quad.position[2].y - quad.position[0].y, 0.2f, 1e-4f);
  for (size_t i = 1; i < 3; ++i) {
    const engine::WorldQuad& glyph = list.worldQuads[i];
    EXPECT_EQ(glyph.id, nameObject.GetInstanceID());
    EXPECT_NE(glyph.uv[0], glyph.uv[2]);  // rasterised ink
    const float height = glyph.position[2].y - glyph.position[0].y;
    EXPECT_GT(height, 0.05f);  // a glyph of a 0.2-unit font, in world units
    EXPECT_LT(height, 0.3f);
    for (const Vector3& corner : glyph.position) {
      EXPECT_NEAR(corner.z, 4, 1e-4f);
      EXPECT_NEAR(corner.x, 5, 1);
    }
  }
  // "B" then "o" along local +x, which the half turn points down world -x.
  EXPECT_GT(list.worldQuads[1].position[0].x, list.worldQuads[2].position[0].x);
}

TEST_F(SceneCanvasTest, ADisabledOrScreenSpaceCanvasDrawsNoWorldQuads) {
  engine::GameObject& world = MakeWorldCanvas();
  MakeImage("Flag", world.transform(), {0, 0}, {0.4f, 0.2f});
  MakeImage("Button", MakeCanvas("Screen").transform());
  std::vector<engine::WorldQuad> quads;
  engine::GlyphCache glyphs(atlas, engine::kWorldGlyphPixelsPerUnit);
  engine::AppendWorldCanvases(engine(), sprites, glyphs, engine::DrawCamera(), quads);
  EXPECT_EQ(quads.size(), 1u);
  world.GetComponent<Canvas>()->SetEnabled(false);
  quads.clear();
  engine::AppendWorldCanvases(engine(), sprites, glyphs, engine::DrawCamera(), quads);
  EXPECT_TRUE(quads.empty());
}

}  // namespace
}  // namespace sc::test
