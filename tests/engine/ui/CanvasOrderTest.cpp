/*
 * Checks the order in which canvases draw their graphics and that pointer hits come back in
 * exactly the opposite order. A table of small scenes is built one by one, each in a fresh empty
 * scene, and both the draw list and a raycast at the centre are reduced to object names for
 * comparison. Sorting order comes first and hierarchy order breaks ties; a nested canvas counts
 * with its own order only if it overrides sorting. The last test reads the same rules directly
 * from the canvases.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestKit.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Canvas;
using engine::GameObject;
using engine::GraphicRaycaster;

class CanvasOrderTest : public EngineTest {
 protected:
  static std::vector<std::string> DrawOrder() {
    std::vector<std::string> names;
    for (engine::Graphic* graphic : GraphicRaycaster::GraphicsInDrawOrder())
      names.push_back(graphic->name());
    return names;
  }
  // Hits come back topmost first. The comparison with the draw order works only while every
  // graphic in a scene covers the centre.
  static std::vector<std::string> HitsAtCentre() {
    std::vector<std::string> names;
    for (const engine::RaycastResult& hit : GraphicRaycaster::RaycastAll(Screen({0, 0})))
      names.push_back(hit.gameObject->name());
    return names;
  }
  // The order is set even when overrideSorting is false, so that a case can show it being ignored.
  // The rect spans 1080 x 1920 around its parent's centre.
  static GameObject& Nested(const std::string& name, GameObject& parent, int order,
                            bool overrideSorting) {
    GameObject& object = MakeRect(name, parent.transform(), {0, 0}, {1080, 1920});
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.SetSortingOrder(order);
    canvas.SetOverrideSorting(overrideSorting);
    return object;
  }
};

// One scene with its expected draw order. build is called only after the scene has been emptied,
// so it may assume that nothing else exists.
struct OrderCase {
  const char* name;
  std::function<void()> build;
  std::vector<std::string> bottomToTop;
};

TEST_F(CanvasOrderTest, CanvasesSortByOrderThenHierarchy) {
  const OrderCase cases[] = {
      {"siblings: later on top",
       [] {
         GameObject& c = MakeCanvas("C");
         MakeImage("a", c.transform());
         GameObject& b = MakeImage("b", c.transform()).gameObject();
         MakeImage("b1", b.transform());
         MakeImage("c", c.transform());
       },
       {"a", "b", "b1", "c"}},
      {"root canvases by sorting order, not by creation",
       [] {
         MakeImage("high", MakeCanvas("C10", 10).transform());
         MakeImage("low", MakeCanvas("C-5", -5).transform());
         MakeImage("zero", MakeCanvas("C0", 0).transform());
       },
       {"low", "zero", "high"}},
      {"equal orders keep hierarchy order",
       [] {
         MakeImage("first", MakeCanvas("A", 3).transform());
         MakeImage("second", MakeCanvas("B", 3).transform());
       },
       {"first", "second"}},
      {"nested canvas without override draws in place with its parent's order",
       [] {
         GameObject& root = MakeCanvas("Root", 0);
         MakeImage("before", root.transform());
         // Had its order of 100 counted, this image would come last, above the one on the canvas
         // with order 1.
         MakeImage("inner", Nested("Inner", root, 100, false).transform());
         MakeImage("after", root.transform());
         MakeImage("other", MakeCanvas("Other", 1).transform());
       },
       {"before", "inner", "after", "other"}},
      {"nested canvas with override uses its own order",
       [] {
         GameObject& root = MakeCanvas("Root", 0);
         MakeImage("before", root.transform());
         MakeImage("popup", Nested("Popup", root, 5, true).transform());
         MakeImage("after", root.transform());
         MakeImage("hud", MakeCanvas("Hud", 2).transform());
         // Created last but drawn first: -1 lies below the root's 0, while the popup's 5 lies
         // above the 2 of the separate canvas.
         MakeImage("under", Nested("Under", root, -1, true).transform());
       },
       {"under", "before", "after", "hud", "popup"}},
      {"a canvas nested in an overriding canvas inherits the override",
       [] {
         GameObject& root = MakeCanvas("Root", 0);
         GameObject& popup = Nested("Popup", root, 5, true);
         // Deep's own -100 is ignored and it sorts with the 5 of the popup around it, above Top's
         // 4. With the root's 0 it would end up below.
         MakeImage("deep", Nested("Deep", popup, -100, false).transform());
         MakeImage("top", MakeCanvas("Top", 4).transform());
       },
       {"top", "deep"}},
      {"graphics outside canvases, inactive or disabled are left out",
       [] {
         GameObject& root = MakeCanvas("Root", 0);
         MakeImage("shown", root.transform());
         MakeImage("hidden", root.transform()).gameObject().SetActive(false);
         MakeImage("disabled", root.transform()).SetEnabled(false);
         // This image has no canvas above it, so nothing draws it.
         GameObject& loose = GameObject::Create("Loose");
         loose.AddComponent<engine::Image>();
         // Order 9 would put its image on top if a disabled canvas still counted.
         GameObject& off = MakeCanvas("Off", 9);
         MakeImage("under disabled canvas", off.transform());
         off.GetComponent<Canvas>()->SetEnabled(false);
         GameObject& nested = Nested("Nested", root, 0, false);
         MakeImage("under disabled nested canvas", nested.transform());
         // Disabling a nested canvas hides what is under it; its graphics do not fall back to the
         // enabled root canvas.
         nested.GetComponent<Canvas>()->SetEnabled(false);
       },
       {"shown"}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Has to come before build, or the objects of the previous case would show up in this one's
    // lists.
    engine().LoadEmptyScene();
    c.build();
    EXPECT_EQ(DrawOrder(), c.bottomToTop);
    std::vector<std::string> topFirst(c.bottomToTop.rbegin(), c.bottomToTop.rend());
    EXPECT_EQ(HitsAtCentre(), topFirst);
  }
}

TEST_F(CanvasOrderTest, SortingCanvasAndEffectiveOrder) {
  GameObject& root = MakeCanvas("Root", 3);
  GameObject& inherit = Nested("Inherit", root, 50, false);
  // Own sits two levels down. Overriding gives it its own order of 7, but its root canvas is still
  // the topmost one.
  GameObject& own = Nested("Own", inherit, 7, true);
  Canvas& rootCanvas = *root.GetComponent<Canvas>();
  EXPECT_TRUE(rootCanvas.isRootCanvas());
  EXPECT_FALSE(inherit.GetComponent<Canvas>()->isRootCanvas());
  EXPECT_EQ(&inherit.GetComponent<Canvas>()->sortingCanvas(), &rootCanvas);
  // Without the override, the 50 set on this canvas has no effect and the root's 3 applies.
  EXPECT_EQ(inherit.GetComponent<Canvas>()->effectiveSortingOrder(), 3);
  EXPECT_EQ(own.GetComponent<Canvas>()->effectiveSortingOrder(), 7);
  EXPECT_EQ(&own.GetComponent<Canvas>()->rootCanvas(), &rootCanvas);
  // A sibling reorder moves an element on top of the others.
  MakeImage("x", root.transform());
  engine::Image& y = MakeImage("y", root.transform());
  // y was created after x and would be drawn last; as the first sibling it is drawn before x and
  // lies under it.
  y.transform().SetAsFirstSibling();
  EXPECT_EQ(DrawOrder(), (std::vector<std::string>{"y", "x"}));
}

}  // namespace
}  // namespace sc::test
