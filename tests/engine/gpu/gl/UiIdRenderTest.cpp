// The UI drawn in ID mode against what the UI's own logic says is there: the event system's
// raycasts, fill amounts, masks, text layout boxes and the render resolution.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/input/EventSystem.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/gpu/gl/SceneRenderTest.h"
#include "tests/engine/ui/UiTestKit.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Image;
using engine::Vector2;

class UiIdRenderTest : public SceneRenderTest {
 protected:
  static uint64_t IdOf(const engine::Component& component) {
    return component.gameObject().GetInstanceID();
  }
  static uint64_t TopHit(Vector2 point) {
    const auto hits = engine::EventSystem::current()->RaycastAll(point);
    return hits.empty() ? 0 : hits.front().gameObject->GetInstanceID();
  }
  static std::string NameOf(uint64_t id, const std::vector<const Image*>& images) {
    for (const Image* image : images)
      if (IdOf(*image) == id)
        return image->name();
    return id == 0 ? "nothing" : "id " + std::to_string(id);
  }
};

// Every rect edge is a multiple of 50 canvas pixels from the screen centre and the points are
// 25 pixels from those lines, so no point is within a pixel of an edge at any tested scale.
std::vector<Vector2> GridPoints() {
  std::vector<Vector2> points;
  for (int x = -525; x <= 525; x += 50)
    for (int y = -925; y <= 925; y += 50)
      points.push_back(Screen({float(x), float(y)}));
  return points;
}

// A graphic with raycastTarget off is drawn, so the ID render shows it, but touches pass through
// it: where it is on top, the raycast's hit is what the ID render shows without it.
TEST_P(UiIdRenderTest, IdAtEachPointIsTheEventSystemsTopmostHit) {
  ASSERT_NE(engine::EventSystem::current(), nullptr);
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& overlay = MakeCanvas("Overlay", 3);
  Image& back = MakeImage("Back", canvas.transform(), {0, 0}, {800, 800});
  Image& middle = MakeImage("Middle", canvas.transform(), {100, 100}, {400, 400});
  Image& front = MakeImage("Front", canvas.transform(), {-150, -150}, {300, 300});
  Image& masker = MakeImage("Masker", canvas.transform(), {200, -300}, {300, 200});
  masker.gameObject().AddComponent<engine::Mask>();
  Image& masked = MakeImage("Masked", masker.transform(), {150, 0}, {400, 400});
  Image& glass = MakeImage("Glass", canvas.transform(), {-250, 250}, {200, 200});
  glass.SetRaycastTarget(false);
  Image& top = MakeImage("OverlayTop", overlay.transform(), {300, 300}, {200, 200});
  const std::vector<const Image*> images = {&back, &middle, &front, &masker, &masked, &glass, &top};
  Frames(1);
  const Frame frame = Render(270, 480);
  glass.gameObject().SetActive(false);
  const Frame withoutGlass = Render(270, 480);
  glass.gameObject().SetActive(true);

  std::map<uint64_t, int> seen;
  for (Vector2 point : GridPoints()) {
    const uint64_t drawn = IdAtCanvas(frame, point);
    const uint64_t hit = TopHit(point);
    const uint64_t expected = drawn == IdOf(glass) ? IdAtCanvas(withoutGlass, point) : drawn;
    EXPECT_EQ(NameOf(hit, images), NameOf(expected, images))
        << "at canvas point " << point.x << "," << point.y << " (drawn: " << NameOf(drawn, images)
        << ")";
    ++seen[drawn];
  }
  for (const Image* image : images)
    EXPECT_GT(seen[IdOf(*image)], 0) << image->name() << " is on top at no tested point";
}

// Canvas pixels of the Filled image's rect: 320 x 320 (or 640 x 320) at the screen centre,
// its edges on target pixel boundaries at a quarter scale.
struct FillCase {
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  Vector2 size;
  float cutLength;  // canvas pixels of cut lines that cross pixels (the tolerance's length)
};

std::string Describe(const FillCase& c) {
  return "method " + std::to_string(int(c.method)) + " origin " + std::to_string(c.origin) +
         (c.clockwise ? " clockwise" : " anticlockwise") + " amount " + std::to_string(c.amount);
}

// Radial fills sweep an angle, not an area: the amounts are the ones where the swept angle ends
// on a corner or an edge's middle, so the covered area is exactly amount x rect.
TEST_P(UiIdRenderTest, FilledImagesCoverTheirAmountOfTheRect) {
  using M = Image::FillMethod;
  const Vector2 square{320, 320}, wide{640, 320};
  const float diagonal = 320 * std::sqrt(2.0f), half = 160 * std::sqrt(2.0f);
  const FillCase cases[] = {
      {M::Horizontal, 0, true, 0.3f, square, 320},
      {M::Horizontal, 1, true, 0.75f, square, 320},
      {M::Horizontal, 0, true, 1.0f, square, 0},
      {M::Vertical, 0, true, 0.4f, square, 320},
      {M::Vertical, 1, false, 0.85f, square, 320},
      {M::Radial90, 0, true, 0.5f, square, diagonal},
      {M::Radial90, 2, false, 0.5f, square, diagonal},
      {M::Radial90, 3, true, 1.0f, square, 0},
      {M::Radial180, 0, true, 0.25f, wide, diagonal},
      {M::Radial180, 2, false, 0.75f, wide, diagonal},
      {M::Radial180, 0, false, 0.5f, wide, 0},
      {M::Radial180, 1, true, 0.5f, square, 0},
      {M::Radial360, 0, true, 0.125f, square, half},
      {M::Radial360, 1, false, 0.375f, square, half},
      {M::Radial360, 2, true, 0.5f, square, 0},
      {M::Radial360, 3, false, 0.75f, square, 0},
      {M::Radial360, 0, false, 1.0f, square, 0},
  };
  GameObject& canvas = MakeCanvas("Canvas");
  Image& image = MakeImage("Filled", canvas.transform(), {0, 0}, square);
  image.SetType(Image::Type::Filled);
  const float scale = 0.25f;  // 270 / 1080
  for (const FillCase& c : cases) {
    image.rectTransform().SetSizeDelta(c.size);
    image.SetFillMethod(c.method);
    image.SetFillOrigin(c.origin);
    image.SetFillClockwise(c.clockwise);
    image.SetFillAmount(c.amount);
    Frames(1);
    const Frame frame = Render(270, 480);
    const float area = c.size.x * c.size.y * scale * scale;
    // One pixel's width along every cut line that does not lie on pixel boundaries.
    const float tolerance = c.cutLength * scale;
    EXPECT_NEAR(frame.Count(IdOf(image)), c.amount * area, tolerance) << Describe(c);
    // Nothing outside the rect.
    const PixelBounds bounds = BoundsOf(frame, IdOf(image));
    const int x0 = int(135 - c.size.x * scale / 2), y0 = int(240 - c.size.y * scale / 2);
    EXPECT_GE(bounds.x0, x0) << Describe(c);
    EXPECT_GE(bounds.y0, y0) << Describe(c);
    EXPECT_LE(bounds.x1, x0 + int(c.size.x * scale)) << Describe(c);
    EXPECT_LE(bounds.y1, y0 + int(c.size.y * scale)) << Describe(c);
  }
}

TEST_P(UiIdRenderTest, NoChildPixelOutsideARectangularMask) {
  GameObject& canvas = MakeCanvas("Canvas");
  Image& mask = MakeImage("Mask", canvas.transform(), {-100, 200}, {400, 200});
  mask.gameObject().AddComponent<engine::Mask>().SetShowMaskGraphic(false);
  Image& large = MakeImage("Large", mask.transform(), {0, 0}, {900, 900});
  Image& shifted = MakeImage("Shifted", mask.transform(), {250, -150}, {400, 300});
  Image& grandchild = MakeImage("Grandchild", large.transform(), {-200, 100}, {600, 300});
  Frames(1);
  const Frame frame = Render(270, 480);
  // The mask's rect in target pixels, at a quarter of the canvas's.
  const int x0 = (540 - 100 - 200) / 4, x1 = (540 - 100 + 200) / 4;
  const int y0 = (960 + 200 - 100) / 4, y1 = (960 + 200 + 100) / 4;
  for (const Image* child : {&large, &shifted, &grandchild}) {
    const PixelBounds bounds = BoundsOf(frame, IdOf(*child));
    ASSERT_FALSE(bounds.empty()) << child->name() << " is drawn nowhere";
    EXPECT_GE(bounds.x0, x0) << child->name();
    EXPECT_LE(bounds.x1, x1) << child->name();
    EXPECT_GE(bounds.y0, y0) << child->name();
    EXPECT_LE(bounds.y1, y1) << child->name();
  }
  EXPECT_EQ(frame.Count(IdOf(mask)), 0) << "the mask's own graphic is hidden";
  // The children still fill the mask: every pixel inside holds one of them.
  for (int y = y0 + 1; y < y1 - 1; ++y)
    for (int x = x0 + 1; x < x1 - 1; ++x)
      ASSERT_NE(frame.IdAtPixel(x, y), 0u) << "a hole in the mask at " << x << "," << y;
}

TEST_P(UiIdRenderTest, TextInkStaysInsideItsLayoutBox) {
  ASSERT_NE(engine::FontLibrary::Get(engine::FontStyle::Normal), nullptr) << "DejaVu Sans";
  GameObject& canvas = MakeCanvas("Canvas");
  struct Case {
    engine::TextAnchor alignment;
    const char* text;
    float fontSize;
    Vector2 position, size;
  };
  const Case cases[] = {
      {engine::TextAnchor::UpperLeft, "Shape Clash gyp", 60, {-100, 300}, {600, 200}},
      {engine::TextAnchor::MiddleCenter, "Wrap me around, please, twice", 64, {0, 0}, {400, 300}},
      {engine::TextAnchor::LowerRight, "Qj|", 90, {200, -400}, {300, 160}},
  };
  for (const Case& c : cases) {
    engine::Text& text =
        MakeRect("Label", canvas.transform(), c.position, c.size).AddComponent<engine::Text>();
    text.SetFontSize(c.fontSize);
    text.SetAlignment(c.alignment);
    text.SetText(c.text);
    Frames(1);
    const Frame frame = Render(540, 960);
    const PixelBounds bounds = BoundsOf(frame, IdOf(text));
    ASSERT_FALSE(bounds.empty()) << c.text << " drew no ink";
    const float scale = 0.5f;  // 540 / 1080
    const Vector2 centre = Screen(c.position) * scale, half = c.size * scale * 0.5f;
    EXPECT_GE(bounds.x0, int(std::floor(centre.x - half.x))) << c.text;
    EXPECT_LE(bounds.x1, int(std::ceil(centre.x + half.x))) << c.text;
    EXPECT_GE(bounds.y0, int(std::floor(centre.y - half.y))) << c.text;
    EXPECT_LE(bounds.y1, int(std::ceil(centre.y + half.y))) << c.text;
    text.gameObject().SetActive(false);
  }
}

// The render resolution changes the pixels, never where the UI is.
TEST_P(UiIdRenderTest, UiStaysPutAcrossRenderResolutions) {
  GameObject& canvas = MakeCanvas("Canvas");
  MakeImage("Back", canvas.transform(), {0, 0}, {800, 800});
  Image& button = MakeImage("Button", canvas.transform(), {-100, -300}, {400, 200});
  MakeImage("Badge", button.transform(), {200, 100}, {100, 100});
  Frames(1);
  const Frame large = Render(540, 960), small = Render(270, 480);
  for (Vector2 point : GridPoints()) {
    const Vector2 normalised = point / engine::Canvas::ScreenSize();
    EXPECT_EQ(small.IdAtNormalised(normalised), large.IdAtNormalised(normalised))
        << "at canvas point " << point.x << "," << point.y;
  }
  const PixelBounds a = BoundsOf(large, IdOf(button)), b = BoundsOf(small, IdOf(button));
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(a.x0, 2 * b.x0);
  EXPECT_EQ(a.y0, 2 * b.y0);
  EXPECT_EQ(a.x1, 2 * b.x1);
  EXPECT_EQ(a.y1, 2 * b.y1);
  // The badge covers the button's top-right corner: the button's right and top edges are found
  // from its width and height, as the rect says.
  EXPECT_EQ(b.x1 - b.x0, 400 / 4);
  EXPECT_EQ(b.y1 - b.y0, 200 / 4);
  EXPECT_EQ(b.x0, (540 - 100 - 200) / 4);
  EXPECT_EQ(b.y0, (960 - 300 - 100) / 4);
}

INSTANTIATE_TEST_SUITE_P(Apis, UiIdRenderTest, ::testing::Values(GlApi::Core33, GlApi::Gles30),
                         ApiName);

}  // namespace
}  // namespace sc::test
