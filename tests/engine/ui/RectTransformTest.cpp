/*
 * Checks how anchors, pivot, size delta and anchored position turn into a local rect, world
 * corners and a screen rect, and how these follow later changes to parent, scale, rotation and
 * screen size. The fixture puts a parent rect away from the screen origin, so a result that left
 * out the parent's position would not match. Tests hang a fresh child under it, change the child's
 * layout and compare with numbers worked out by hand. World and screen coordinates coincide here,
 * so corners are compared directly with screen points.
 */
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

class RectTransformTest : public EngineTest {
 protected:
  // A 400 x 200 parent whose lower-left corner is at screen (100, 300).
  RectTransformTest() {
    engine::GameObject& canvas = MakeCanvas("Canvas");
    parent =
        &engine::RequireRectTransform(MakeRect("Parent", canvas.transform(), {0, 0}, {400, 200}));
    // With anchors and pivot all at zero, the anchored position is the offset between the two
    // lower-left corners, canvas to parent. The parent's local origin is then its own lower-left
    // corner, which the sums in the tests rely on.
    parent->SetAnchors({0, 0}, {0, 0});
    parent->SetPivot({0, 0});
    parent->SetAnchoredPosition({100, 300});
  }

  // 100 x 100, centred on the parent's centre (screen (300, 400)).
  RectTransform& Child() {
    // Anchors, pivot and size are not set here: the centred 100 x 100 box is what a new
    // RectTransform starts with. Each call adds another child; earlier ones stay under the parent.
    RectTransform& child =
        engine::RequireRectTransform(engine::GameObject::Create("Child", parent->transform()));
    child.SetAnchoredPosition({0, 0});
    return child;
  }

  RectTransform* parent = nullptr;
};

struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  // Measured from the pivot, so its origin is -pivot * size: a width of 50 with pivot .5 starts at
  // -25.
  Rect rect;           // expected local rect
  Vector2 bottomLeft;  // expected world (= screen) corner
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveRectAndCorners) {
  // Worked case, "stretch with margins": the width is 400 - 20 = 380, and the pivot sits at the
  // parent's centre, 200. The left edge is then 200 - 190 = 10 inside the parent, which is 110 on
  // screen.
  const LayoutCase cases[] = {
      // Point anchor at the parent's centre (200, 100): the pivot sits there plus the offset.
      {"centre",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {50, 20},
       {0, 0},
       {-25, -10, 50, 20},
       {100 + 200 - 25, 300 + 100 - 10}},
      {"centre offset",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {50, 20},
       {30, -40},
       {-25, -10, 50, 20},
       {100 + 230 - 25, 300 + 60 - 10}},
      {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {50, 20}, {10, 5}, {0, 0, 50, 20}, {110, 305}},
      {"top-right anchor, top-right pivot",
       {1, 1},
       {1, 1},
       {1, 1},
       {50, 20},
       {0, 0},
       {-50, -20, 50, 20},
       {100 + 400 - 50, 300 + 200 - 20}},
      // Stretched: the size is the parent's plus sizeDelta.
      {"full stretch",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {0, 0},
       {0, 0},
       {-200, -100, 400, 200},
       {100, 300}},
      {"stretch with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {-20, -10},
       {0, 0},
       {-190, -95, 380, 190},
       {110, 305}},
      {"horizontal band",
       {0, .5f},
       {1, .5f},
       {0, 1},
       {0, 30},
       {0, 0},
       {0, -30, 400, 30},
       {100, 300 + 100 - 30}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new child per case, so no setting carries over from the case before.
    RectTransform& child = Child();
    child.SetAnchors(c.anchorMin, c.anchorMax);
    child.SetPivot(c.pivot);
    child.SetSizeDelta(c.sizeDelta);
    child.SetAnchoredPosition(c.anchoredPosition);
    EXPECT_EQ(child.rect(), c.rect);
    EXPECT_EQ(child.anchoredPosition(), c.anchoredPosition);
    // Corners run clockwise from the bottom left: bottom-left, top-left, top-right, bottom-right.
    const auto corners = child.GetWorldCorners();
    EXPECT_EQ(Vector2(corners[0]), c.bottomLeft);
    EXPECT_EQ(Vector2(corners[1]), c.bottomLeft + Vector2(0, c.rect.height));
    EXPECT_EQ(Vector2(corners[2]), c.bottomLeft + c.rect.size());
    EXPECT_EQ(Vector2(corners[3]), c.bottomLeft + Vector2(c.rect.width, 0));
    EXPECT_EQ(child.screenRect(),
              (Rect{c.bottomLeft.x, c.bottomLeft.y, c.rect.width, c.rect.height}));
  }
}

TEST_F(RectTransformTest, AnchoredPositionIsTheTransformsLocalPositionFromTheAnchor) {
  RectTransform& child = Child();
  child.SetAnchors({1, 0}, {1, 0});  // the parent's bottom-right corner: (400, 0) locally
  // Written through the plain transform and read back relative to the anchor: 390 - 400 = -10. The
  // setter below goes the other way, 400 - 30 = 370.
  child.transform().SetLocalPosition({390, 15, 7});
  EXPECT_EQ(child.anchoredPosition(), Vector2(-10, 15));
  child.SetAnchoredPosition({-30, 40});
  EXPECT_EQ(child.transform().localPosition(), Vector3(370, 40, 7));  // z kept
}

TEST_F(RectTransformTest, ChangingLayoutKeepsAnchoredPositionsBelow) {
  RectTransform& child = Child();
  child.SetAnchors({1, 1}, {1, 1});
  child.SetAnchoredPosition({-10, -10});
  RectTransform& grandchild =
      engine::RequireRectTransform(engine::GameObject::Create("G", child.transform()));
  // Stretched over the child with no margin, so its rect has to mirror the child's size at all
  // times.
  grandchild.SetAnchors({0, 0}, {1, 1});
  grandchild.SetSizeDelta({0, 0});

  // The child's anchor is the parent's top-right corner, so growing the parent carries the child
  // along while its offset from that corner stays (-10, -10). The 50s below are half the child's
  // size, from its centred pivot.
  parent->SetSizeDelta({600, 300});
  EXPECT_EQ(child.anchoredPosition(), Vector2(-10, -10));
  EXPECT_EQ(Vector2(child.GetWorldCorners()[0]), Vector2(100 + 600 - 10 - 50, 300 + 300 - 10 - 50));

  child.SetSizeDelta({80, 40});
  EXPECT_EQ(grandchild.rect(), (Rect{-40, -20, 80, 40}));
  EXPECT_EQ(grandchild.anchoredPosition(), Vector2(0, 0));
  // A new pivot leaves the anchored position alone, so the box itself moves: its left edge goes
  // from 690 - 40 = 650 to 690.
  child.SetPivot({0, 0});
  EXPECT_EQ(child.anchoredPosition(), Vector2(-10, -10));
  EXPECT_EQ(Vector2(child.GetWorldCorners()[0]), Vector2(100 + 600 - 10, 300 + 300 - 10));
}

TEST_F(RectTransformTest, SetSizeWithCurrentAnchorsReachesTheSize) {
  RectTransform& child = Child();
  child.SetAnchors({0.25f, 0}, {0.75f, 1});
  // The first argument is the axis, 0 for width and 1 for height. The anchors span half of 400
  // across and all of 200 up, so both size deltas are taken against 200 and come out negative.
  child.SetSizeWithCurrentAnchors(0, 120);
  child.SetSizeWithCurrentAnchors(1, 50);
  EXPECT_EQ(child.rect().size(), Vector2(120, 50));
  EXPECT_EQ(child.sizeDelta(), Vector2(120 - 200, 50 - 200));
}

TEST_F(RectTransformTest, ScaleAndRotationMoveCornersAndHits) {
  RectTransform& child = Child();
  // Scaling works about the pivot at the centre, so the box becomes 200 x 50 around (300, 400).
  // The first point is inside only thanks to the wider x, the second outside only because of the
  // flatter y.
  child.transform().SetLocalScale({2, 0.5f, 1});
  EXPECT_EQ(child.screenRect(), (Rect{300 - 100, 400 - 25, 200, 50}));
  EXPECT_TRUE(child.ContainsScreenPoint({390, 420}));
  EXPECT_FALSE(child.ContainsScreenPoint({300, 430}));

  child.transform().SetLocalScale({1, 1, 1});
  child.transform().SetLocalEulerAngles({0, 0, 45});
  // The diamond's tip reaches 50 * sqrt(2) ~ 70.7 up; the square's corner (350, 450) is outside.
  EXPECT_TRUE(child.ContainsScreenPoint({300, 469}));
  // This point lies inside the bounding rect of the diamond but outside the diamond, so testing
  // against screenRect alone would give the wrong answer.
  EXPECT_FALSE(child.ContainsScreenPoint({349, 449}));
  EXPECT_NEAR(child.screenRect().height, 100 * std::sqrt(2.0f), 1e-3f);
}

TEST_F(RectTransformTest, CollapsedElementContainsNothing) {
  RectTransform& child = Child();
  // A zero scale cannot be inverted, so no screen point maps back to local space, not even the one
  // at the pivot.
  child.transform().SetLocalScale({0, 0, 0});
  EXPECT_FALSE(child.ContainsScreenPoint({300, 400}));
  Vector2 local;
  EXPECT_FALSE(child.ScreenPointToLocal({300, 400}, local));
}

TEST_F(RectTransformTest, RootCanvasCoversTheScreenAndFollowsItsSize) {
  engine::Canvas& canvas = *engine::Object::FindObjectOfType<engine::Canvas>();
  RectTransform& rect = *canvas.GetComponent<RectTransform>();
  EXPECT_EQ(engine::Canvas::ScreenSize(), Vector2(1080, 1920));
  EXPECT_EQ(rect.screenRect(), (Rect{0, 0, 1080, 1920}));

  RectTransform& stretched =
      engine::RequireRectTransform(engine::GameObject::Create("Full", canvas.transform()));
  stretched.SetAnchors({0, 0}, {1, 1});
  stretched.SetSizeDelta({0, 0});
  // The rects are read again without any update call, so the canvas and the children stretched
  // over it must pick up the new size by themselves.
  const ScreenSizeScope landscape({1920, 1080});
  EXPECT_EQ(rect.screenRect(), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(stretched.screenRect(), (Rect{0, 0, 1920, 1080}));
  EXPECT_EQ(parent->anchoredPosition(), Vector2(100, 300));
}

TEST_F(RectTransformTest, RectContainsItsEdgesAndNothingWhenInverted) {
  // The edges are x 10 to 40 and y 20 to 60, both ends included. With a negative width even a
  // point between the two edges, such as x = -1 in -5 to 0, does not count.
  const Rect r{10, 20, 30, 40};
  EXPECT_TRUE(r.Contains({10, 20}));
  EXPECT_TRUE(r.Contains({40, 60}));
  EXPECT_FALSE(r.Contains({40.01f, 60}));
  EXPECT_FALSE((Rect{0, 0, -5, 5}).Contains({-1, 1}));
}

}  // namespace
}  // namespace sc::test
