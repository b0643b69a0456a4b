#include "engine/ui/GraphicRegistry.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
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
using engine::GraphicRegistry;
using engine::Ref;

// A random UI tree under random mutations: after each one the registry's list (read after every
// step, so it is cached when the next change comes) must equal a fresh walk and sort.
class GraphicRegistryTest : public EngineTest {
 protected:
  GameObject& Pick() {
    std::erase_if(_objects, [](const Ref<GameObject>& object) { return !object; });
    if (_objects.empty())
      Add(MakeCanvas("again" + std::to_string(_made++)));
    return *_objects[Below(_objects.size())];
  }
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(_random); }
  void Add(GameObject& object) { _objects.emplace_back(object); }

  void Build() {
    for (int i = 0; i < 3; ++i)
      Add(MakeCanvas("root" + std::to_string(i), int(Below(3))));
    for (int i = 0; i < 30; ++i)
      Mutate(0);
  }

  // Kinds below `fromKind` only grow the tree; the rest change it.
  void Mutate(size_t fromKind) {
    GameObject& at = Pick();
    switch (fromKind + Below(kKinds - fromKind)) {
      case 0:
        Add(MakeImage("i" + std::to_string(_made++), at.transform()).gameObject());
        break;
      case 1:
        Add(MakeRect("r" + std::to_string(_made++), at.transform()));
        break;
      case 2:
        if (!at.GetComponent<Canvas>())
          at.AddComponent<Canvas>().SetOverrideSorting(Below(2) == 0);
        break;
      case 3:
        at.SetActive(!at.activeSelf());
        break;
      case 4:
        if (auto* image = at.GetComponent<engine::Image>())
          image->SetEnabled(!image->enabled());
        break;
      case 5:
        if (auto* canvas = at.GetComponent<Canvas>())
          canvas->SetEnabled(!canvas->enabled());
        break;
      case 6:
        if (auto* canvas = at.GetComponent<Canvas>())
          canvas->SetSortingOrder(int(Below(4)) - 1);
        break;
      case 7:
        if (auto* canvas = at.GetComponent<Canvas>())
          canvas->SetOverrideSorting(!canvas->overrideSorting());
        break;
      case 8:
        at.transform().SetSiblingIndex(int(Below(4)));
        break;
      case 9: {
        engine::Transform* to = Below(10) == 0 ? nullptr : &Pick().transform();
        if (!to || !to->IsChildOf(at.transform()))
          at.transform().SetParent(to, Below(2) == 0);
        break;
      }
      case 10:
        if (_objects.size() > 25)
          engine::Object::DestroyImmediate(&at);
        break;
      case 11:
        if (auto* image = at.GetComponent<engine::Image>())
          engine::Object::DestroyImmediate(image);
        break;
      case 12:
        if (_objects.size() > 25) {
          engine::Object::Destroy(&at);
          Frames(1);
        }
        break;
      default:
        Add(engine::Object::Instantiate(at, at.transform().parent(), false));
        break;
    }
  }
  static constexpr size_t kKinds = 14;

 private:
  std::mt19937 _random{20260101};
  std::vector<Ref<GameObject>> _objects;
  int _made = 0;
};

TEST_F(GraphicRegistryTest, CachedOrderEqualsAFreshWalkUnderRandomChanges) {
  Build();
  size_t longest = 0;
  for (int step = 0; step < 600; ++step) {
    ASSERT_EQ(GraphicRegistry::Collect(), GraphicRaycaster::GraphicsInDrawOrder())
        << "after step " << step;
    longest = std::max(longest, GraphicRaycaster::GraphicsInDrawOrder().size());
    Mutate(step % 2 == 0 ? 0 : 2);
  }
  EXPECT_GE(longest, 5u);  // the tree drew something worth comparing
}

TEST_F(GraphicRegistryTest, EachEngineKeepsItsOwnList) {
  MakeImage("first", MakeCanvas("C").transform());
  const std::vector<engine::Graphic*> first = GraphicRaycaster::GraphicsInDrawOrder();
  {
    engine::Engine other;
    MakeImage("second", MakeCanvas("C").transform());
    ASSERT_EQ(1u, GraphicRaycaster::GraphicsInDrawOrder().size());
    EXPECT_EQ("second", GraphicRaycaster::GraphicsInDrawOrder()[0]->name());
  }
  EXPECT_EQ(first, GraphicRaycaster::GraphicsInDrawOrder());
  ASSERT_EQ(1u, first.size());
  EXPECT_EQ("first", first[0]->name());
}

}  // namespace
}  // namespace sc::test
