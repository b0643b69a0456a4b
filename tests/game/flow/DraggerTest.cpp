#include "game/flow/Dragger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/IDraggable.h"
#include "tests/game/flow/DragRig.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Vector2;
using engine::Vector3;

// A draggable that records what the Dragger asks of it.
class Plate : public engine::MonoBehaviour, public game::IDraggable {
 public:
  engine::Transform& Transform() override { return transform(); }
  bool IsSelected() const override { return selected; }
  bool IsSelectable() const override { return selectable; }
  void Select() override {
    selected = true;
    calls.push_back("Select");
  }
  void Deselect() override {
    selected = false;
    calls.push_back("Deselect");
    RaiseOnDeselect();
  }
  void Drag(Vector2 screenPos, Vector2 dir, Vector3 calculatedPos) override {
    calls.push_back("Drag");
    lastScreen = screenPos;
    lastDelta = dir;
    lastWorld = calculatedPos;
    transform().SetPosition(calculatedPos);
  }

  bool selectable = true;
  bool selected = false;
  std::vector<std::string> calls;
  Vector2 lastScreen{0, 0}, lastDelta{0, 0};
  Vector3 lastWorld{0, 0, 0};
};

// A camera 10 units in front of a unit box at the origin, the input catcher and the Dragger.
class DraggerTest : public EngineTest {
 protected:
  DraggerTest() {
    camera = &MakeDragRig({0, 0, -10});
    engine::GameObject& box = engine::GameObject::Create("Plate");
    box.AddComponent<engine::BoxCollider>();
    plate = &box.AddComponent<Plate>();
    dragger = &engine::GameObject::Create("Dragger").AddComponent<game::Dragger>();
    // The frame lets the catcher's controller run its Start before the first press.
    Frames(1);
  }

  void Press(Vector2 at) {
    input().Down(0, at);
    Frames(1);
  }
  void MoveTo(Vector2 to) {
    input().Move(0, to);
    Frames(1);
  }
  void Release(Vector2 at) {
    input().Up(0, at);
    Frames(1);
  }
  engine::PointerInput& input() { return engine::PointerInput::For(engine()); }

  // The middle of the 1080 x 1920 screen: a ray from here runs along the camera's axis and meets
  // the front of the box 9.5 units away.
  const Vector2 centre{540, 960};
  engine::Camera* camera = nullptr;
  Plate* plate = nullptr;
  game::Dragger* dragger = nullptr;
};

TEST_F(DraggerTest, PressOnASelectablePlateHoldsItAndDragsItOnTheCameraPlane) {
  Press(centre);
  EXPECT_EQ(plate->calls, std::vector<std::string>{"Select"});
  EXPECT_EQ(dragger->draggable(), plate);
  MoveTo({640, 1060});
  ASSERT_EQ(plate->calls.size(), 2u);
  EXPECT_EQ(plate->lastScreen, Vector2(640, 1060));
  EXPECT_EQ(plate->lastDelta, Vector2(100, 100));
  // The z of 10 is the distance from the camera to the plate, so this is the point under the
  // finger on the plane z = 0.
  const Vector3 expected = camera->ScreenToWorldPoint({640, 1060, 10});
  EXPECT_NEAR(plate->lastWorld.x, expected.x, 1e-4);
  EXPECT_NEAR(plate->lastWorld.y, expected.y, 1e-4);
  EXPECT_NEAR(plate->lastWorld.z, 0, 1e-4);  // the plane through the plate
  // Half the view's height is 10 * tan(30 degrees) = 5.77 units for 960 pixels, so 100 pixels come
  // to about 0.60 units.
  EXPECT_NEAR(expected.x, 100 * 10 * std::tan(engine::Mathf::Deg2Rad * 30) / 960, 1e-4);
  Release({640, 1060});
  EXPECT_EQ(plate->calls.back(), "Deselect");
  EXPECT_EQ(dragger->draggable(), nullptr);
  MoveTo({700, 1060});
  // Still Select, Drag and Deselect: a move after the release adds nothing.
  EXPECT_EQ(plate->calls.size(), 3u);
}

TEST_F(DraggerTest, UnselectablePlateIsNotHeldAndLaterDragsMoveNothing) {
  plate->selectable = false;
  Press(centre);
  EXPECT_EQ(dragger->draggable(), nullptr);
  MoveTo({700, 960});
  // A second move checks a drag already under way, not just its first update.
  MoveTo({800, 960});
  Release({800, 960});
  EXPECT_TRUE(plate->calls.empty());
  EXPECT_EQ(plate->transform().position(), Vector3(0, 0, 0));
}

// The ray stops at the distance limit and sees only the layers of the mask.
TEST_F(DraggerTest, RayCastKeepsToItsLimits) {
  struct Case {
    const char* what;
    float maxDistance;
    int plateLayer;
    int mask;
    Vector2 press;
    bool held;
  };
  // The box front is 9.5 units away, so a limit of 5 stops short of it. The press at (100,100)
  // passes about 2.6 units to the left of the centre, far outside the half unit of the box.
  const Case cases[] = {
      {"hit", 100, 0, ~0, {540, 960}, true},
      {"beyond the distance", 5, 0, ~0, {540, 960}, false},
      {"layer outside the mask", 100, 8, ~(1 << 8), {540, 960}, false},
      {"layer in the mask", 100, 8, 1 << 8, {540, 960}, true},
      {"miss", 100, 0, ~0, {100, 100}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dragger->SetMaxDistance(c.maxDistance);
    dragger->SetLayerMask(c.mask);
    plate->gameObject().SetLayer(c.plateLayer);
    // The cases share one plate, so the log must start empty for the counts below to belong to
    // this case.
    plate->calls.clear();
    Press(c.press);
    EXPECT_EQ(dragger->draggable() != nullptr, c.held);
    Release(c.press);
    // A held plate gets Select and Deselect; without a move there is no Drag between them.
    EXPECT_EQ(plate->calls.size(), c.held ? 2u : 0u);
  }
}

TEST_F(DraggerTest, DisablingTheDraggerLetsGoOfThePlate) {
  Press(centre);
  dragger->SetEnabled(false);
  // Deselect comes from the disabling itself, before any release, and the later release must not
  // add a second one.
  EXPECT_EQ(plate->calls, (std::vector<std::string>{"Select", "Deselect"}));
  MoveTo({700, 960});
  Release({700, 960});
  EXPECT_EQ(plate->calls.size(), 2u);
}

TEST_F(DraggerTest, DestroyedPlateIsForgotten) {
  Press(centre);
  // From here on the test must not touch `plate`; it asks the Dragger alone.
  engine::Object::DestroyImmediate(&plate->gameObject());
  MoveTo({700, 960});
  Release({700, 960});
  EXPECT_EQ(dragger->draggable(), nullptr);
}

}  // namespace
}  // namespace sc::test
