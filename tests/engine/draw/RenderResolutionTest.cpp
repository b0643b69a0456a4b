// The render resolution scales the frame, never the layout: buttons keep their canvas rects and
// their hits at the same normalised screen points, the target follows the resolution, and the
// canvas's logical size follows the surface's aspect.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/draw/DrawExtractor.h"
#include "engine/input/EventSystem.h"
#include "engine/input/PointerInput.h"
#include "engine/render/Screen.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Canvas;
using engine::Image;
using engine::Screen;
using engine::Vector2;
using engine::Vector3;

struct Size {
  int width, height;
};

// The reference phone, then the live tuning's quality steps and a far lower one.
constexpr Size Resolutions[] = {{1080, 1920}, {840, 1493}, {540, 960}, {270, 480}};

class RenderResolutionTest : public EngineTest {
 protected:
  RenderResolutionTest() {
    Screen::Reset();
    // Buttons anchored to a corner, an edge and the centre, one of them nested.
    buttons.push_back(&Anchored("TopLeft", {0, 1}, {120, -140}, {200, 120}));
    buttons.push_back(&Anchored("BottomRight", {1, 0}, {-160, 110}, {240, 160}));
    buttons.push_back(&Anchored("Bottom", {0.5f, 0}, {0, 300}, {500, 140}));
    Image& centre = MakeImage("Centre", canvas.transform(), {40, -60}, {300, 300});
    buttons.push_back(&centre);
    buttons.push_back(&MakeImage("Inner", centre.transform(), {50, 50}, {80, 80}));
  }
  ~RenderResolutionTest() override { Screen::Reset(); }

  Image& Anchored(const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
    engine::GameObject& object = MakeRect(name, canvas.transform(), {0, 0}, size);
    engine::RectTransform& rect = engine::RequireRectTransform(object);
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    return object.AddComponent<Image>();
  }

  // A graphic's corners in its root canvas's local space.
  std::array<Vector3, 4> CanvasCorners(Image& image) const {
    std::array<Vector3, 4> corners = image.rectTransform().GetWorldCorners();
    for (Vector3& corner : corners)
      corner = canvas.transform().InverseTransformPoint(corner);
    return corners;
  }

  static Vector2 Normalised(Vector2 screenPoint) {
    return screenPoint / Vector2(float(Screen::width()), float(Screen::height()));
  }

  static Vector2 ScreenCentre(Image& image) {
    const auto corners = image.rectTransform().GetWorldCorners();
    return (Vector2(corners[0]) + Vector2(corners[2])) * 0.5f;
  }

  engine::GameObject& canvas = MakeCanvas("Canvas");
  std::vector<Image*> buttons;
};

TEST_F(RenderResolutionTest, ButtonsKeepTheirCanvasRectsAndHitsAtEveryResolution) {
  std::vector<std::array<Vector3, 4>> corners;
  std::vector<Vector2> centres;
  for (Image* button : buttons) {
    corners.push_back(CanvasCorners(*button));
    centres.push_back(Normalised(ScreenCentre(*button)));
  }
  engine::PointerInput& input = engine::PointerInput::For(engine());
  for (const Size& resolution : Resolutions) {
    Screen::SetResolution(resolution.width, resolution.height);
    EXPECT_EQ(Canvas::LogicalSize(), Canvas::ReferenceResolution);
    EXPECT_EQ(Screen::currentResolution(), (engine::Resolution{1080, 1920}));
    for (size_t i = 0; i < buttons.size(); ++i) {
      Image& button = *buttons[i];
      SCOPED_TRACE(testing::Message() << resolution.width << "x" << resolution.height << " "
                                      << button.gameObject().name());
      const auto now = CanvasCorners(button);
      for (size_t c = 0; c < 4; ++c) {
        EXPECT_NEAR(now[c].x, corners[i][c].x, 1e-2f);
        EXPECT_NEAR(now[c].y, corners[i][c].y, 1e-2f);
      }
      EXPECT_NEAR(Normalised(ScreenCentre(button)).x, centres[i].x, 1e-5f);
      EXPECT_NEAR(Normalised(ScreenCentre(button)).y, centres[i].y, 1e-5f);
      // The pointer at the same normalised point, in this resolution's screen pixels.
      const Vector2 point = centres[i] * Vector2(float(resolution.width), float(resolution.height));
      input.Down(0, point);
      Frames(1);
      const engine::PointerEventData* data = input.eventSystem().pointerData(0);
      ASSERT_NE(data, nullptr);
      EXPECT_EQ(data->pointerPressRaycast.gameObject.get(), &button.gameObject());
      input.Up(0, point);
      Frames(1);
    }
  }
}

TEST_F(RenderResolutionTest, TheTargetFollowsTheResolutionAndTheUiScalesOntoIt) {
  engine::DrawExtractor& extractor = engine::DrawExtractor::Of(engine());
  Image& button = *buttons.front();
  Vector2 reference[4] = {};
  for (const Size& resolution : Resolutions) {
    SCOPED_TRACE(testing::Message() << resolution.width << "x" << resolution.height);
    Screen::SetResolution(resolution.width, resolution.height);
    extractor.SetTargetSize(Screen::width(), Screen::height());
    extractor.ExtractNow();
    const engine::DrawList& list = extractor.list();
    EXPECT_EQ(extractor.targetWidth(), resolution.width);
    EXPECT_EQ(extractor.targetHeight(), resolution.height);
    EXPECT_EQ(list.uiSize, Vector2(float(resolution.width), float(resolution.height)));
    const engine::UiQuad* quad = nullptr;
    for (const engine::UiQuad& candidate : list.ui)
      if (candidate.id == button.gameObject().GetInstanceID())
        quad = &candidate;
    ASSERT_NE(quad, nullptr);
    for (size_t c = 0; c < 4; ++c) {
      const Vector2 normalised = quad->position[c] / list.uiSize;
      if (resolution.width == Screen::ReferenceWidth)
        reference[c] = normalised;
      EXPECT_NEAR(normalised.x, reference[c].x, 1e-5f);
      EXPECT_NEAR(normalised.y, reference[c].y, 1e-5f);
    }
  }
}

TEST_F(RenderResolutionTest, TheLogicalSizeFollowsTheSurfaceAspectWithTheReferenceInside) {
  struct Case {
    Size surface;
    Vector2 logical;
  };
  const Case cases[] = {
      {{1080, 1920}, {1080, 1920}},       // the reference
      {{720, 1280}, {1080, 1920}},        // 9:16 at another density
      {{1200, 1600}, {1440, 1920}},       // wider: more width, full reference height
      {{1080, 2400}, {1080, 2400}},       // a taller phone: more height
      {{1920, 1080}, {3413.333f, 1920}},  // landscape
  };
  engine::GameObject& full = MakeRect("Full", canvas.transform());
  engine::RectTransform& fullRect = engine::RequireRectTransform(full);
  fullRect.SetAnchors({0, 0}, {1, 1});
  fullRect.SetSizeDelta({0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.surface.width << "x" << c.surface.height);
    Screen::SetSize(c.surface.width, c.surface.height);
    EXPECT_NEAR(Canvas::LogicalSize().x, c.logical.x, 1e-2f);
    EXPECT_NEAR(Canvas::LogicalSize().y, c.logical.y, 1e-2f);
    EXPECT_GE(Canvas::LogicalSize().x, float(Screen::ReferenceWidth));
    EXPECT_GE(Canvas::LogicalSize().y, float(Screen::ReferenceHeight));
    EXPECT_EQ(Canvas::ScreenSize(), Vector2(float(c.surface.width), float(c.surface.height)));
    // The canvas lays out at its logical size and still covers the whole surface.
    EXPECT_NEAR(fullRect.rect().width, c.logical.x, 1e-2f);
    EXPECT_NEAR(fullRect.rect().height, c.logical.y, 1e-2f);
    const engine::Rect onScreen = fullRect.screenRect();
    EXPECT_NEAR(onScreen.x, 0, 1e-2f);
    EXPECT_NEAR(onScreen.y, 0, 1e-2f);
    EXPECT_NEAR(onScreen.width, float(c.surface.width), 1e-2f);
    EXPECT_NEAR(onScreen.height, float(c.surface.height), 1e-2f);
    // A window's mouse maps to itself until the render resolution differs.
    EXPECT_EQ(Screen::SurfaceToScreen({300, 200}), Vector2(300, 200));
  }
  Screen::SetSize(1200, 1600);
  Screen::SetResolution(600, 800);
  EXPECT_EQ(Screen::SurfaceToScreen({300, 200}), Vector2(150, 100));
  EXPECT_NEAR(Canvas::LogicalSize().x, 1440, 1e-2f);
}

}  // namespace
}  // namespace sc::test
