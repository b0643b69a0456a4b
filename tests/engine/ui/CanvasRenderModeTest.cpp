// Canvas render modes: a world-space canvas keeps its authored size and place whatever the
// screen does, its nested canvases follow it, and screen raycasts pass through its graphics.
#include <gtest/gtest.h>

#include "engine/ui/GraphicRaycaster.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Canvas;
using engine::Vector2;
using engine::Vector3;

class CanvasRenderModeTest : public EngineTest {
 protected:
  Canvas& MakeWorldCanvas() {
    engine::GameObject& object = MakeCanvas("Title");
    auto& canvas = *object.GetComponent<Canvas>();
    canvas.SetRenderMode(Canvas::RenderMode::WorldSpace);
    engine::RequireRectTransform(object).SetSizeDelta({0.6f, 0.2f});
    object.transform().SetPosition({0.6f, 2.5f, 0});
    return canvas;
  }
};

TEST_F(CanvasRenderModeTest, AWorldSpaceCanvasKeepsItsSizeAndPlaceWhenTheScreenChanges) {
  Canvas& canvas = MakeWorldCanvas();
  const ScreenSizeScope screen({720, 1280});
  EXPECT_EQ(engine::RequireRectTransform(canvas.gameObject()).sizeDelta(), Vector2(0.6f, 0.2f));
  EXPECT_EQ(canvas.transform().position(), Vector3(0.6f, 2.5f, 0));
  // Back to screen space it covers the screen again.
  canvas.SetRenderMode(Canvas::RenderMode::ScreenSpaceOverlay);
  EXPECT_EQ(engine::RequireRectTransform(canvas.gameObject()).sizeDelta(), Vector2(720, 1280));
  EXPECT_EQ(canvas.transform().position(), Vector3(360, 640, 0));
}

TEST_F(CanvasRenderModeTest, NestedCanvasesFollowTheirRootsMode) {
  Canvas& world = MakeWorldCanvas();
  engine::GameObject& nested = MakeRect("Nested", world.transform());
  Canvas& inner = nested.AddComponent<Canvas>();
  Canvas& screen = *MakeCanvas("Screen").GetComponent<Canvas>();
  EXPECT_TRUE(world.isWorldSpace());
  EXPECT_TRUE(inner.isWorldSpace());
  EXPECT_FALSE(screen.isWorldSpace());
}

// Numerically the world canvas's image covers the screen point too: only the mode keeps it out.
TEST_F(CanvasRenderModeTest, ScreenRaycastsSkipWorldSpaceGraphics) {
  for (const auto mode : {Canvas::RenderMode::ScreenSpaceOverlay, Canvas::RenderMode::WorldSpace}) {
    engine::GameObject& root = MakeCanvas("Root");
    engine::Image& image = MakeImage("Image", root.transform(), {0, 0}, {100, 100});
    root.GetComponent<Canvas>()->SetRenderMode(mode);
    const auto hits = engine::GraphicRaycaster::RaycastAll(Vector2(root.transform().position()));
    const bool hit = !hits.empty() && hits[0].graphic == &image;
    EXPECT_EQ(hit, mode == Canvas::RenderMode::ScreenSpaceOverlay) << int(mode);
    engine::Object::DestroyImmediate(&root);
  }
}

}  // namespace
}  // namespace sc::test
