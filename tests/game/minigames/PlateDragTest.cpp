/*
 * Drives weight plates with simulated finger presses and checks what the barbell makes of them.
 * The fixture builds a floor, a camera, a dragger and a player barbell, then lets one plate of 10
 * come to rest. Tests either swipe that plate from the floor or load it with AddWeight first, and
 * then compare the bar's total, the reported totals and the plate's place. Screen points come from
 * world positions, so they must be worked out again after a plate has moved, and frames must run
 * between input calls for each to take effect.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/camera/Camera.h"
#include "engine/input/PointerInput.h"
#include "engine/physics/Rigidbody.h"
#include "game/flow/Dragger.h"
#include "game/minigames/lifting/BarbellWeightTrigger.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"
#include "tests/game/flow/DragRig.h"
#include "tests/game/minigames/BarbellTestKit.h"

namespace sc::test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::WeightPlateBehaviour;

// Bit 8 alone, value 256: the dragger's ray cast is limited to objects on layer 8.
constexpr int PlateLayerMask = 1 << 8;

// A finger on the real input path: PointerInput -> UI event system -> InputController's catcher ->
// Dragger's ray cast from the main camera -> the plate; the sleeve triggers on the physics step.
class PlateDragTest : public BarbellTest {
 protected:
  PlateDragTest() {
    Floor();
    camera = &MakeDragRig({0, 1, -6});
    engine::GameObject& dragging = engine::GameObject::Create("Dragger");
    dragger = &dragging.AddComponent<game::Dragger>();
    dragger->SetLayerMask(PlateLayerMask);
    bar->SetPlayerBarbell(true);
    plate = Plate(10, {-1.6f, 0.16f, 0});
    Seconds(0.5);  // the plate settles on the floor
  }

  Vector2 ScreenOf(Vector3 world) const {
    const Vector3 point = camera->WorldToScreenPoint(world);
    return {point.x, point.y};
  }
  engine::PointerInput& input() { return engine::PointerInput::For(engine()); }
  // Presses at `from`, moves to `to` in `steps` frames, holds a few frames, lifts.
  void Swipe(Vector2 from, Vector2 to, int steps = 8) {
    input().Down(0, from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      // With 8 steps the finger covers an eighth of the way per frame and lands exactly on the
      // target at the last one, so the plate is carried along instead of jumping there.
      input().Move(0, from + (to - from) * (float(i) / float(steps)));
      Frames(1);
    }
    Frames(4);  // the physics step reports the trigger
    input().Up(0, to);
    Frames(1);
  }

  engine::Camera* camera = nullptr;
  game::Dragger* dragger = nullptr;
  WeightPlateBehaviour* plate = nullptr;
};

TEST_F(PlateDragTest, DraggingAPlateOntoTheLeftSleeveLoadsAMirroredPair) {
  ASSERT_NEAR(plate->transform().position().y, 0.16f, 0.02f);
  const Vector2 start = ScreenOf(plate->transform().position());
  const Vector2 sleeve = ScreenOf(bar->transform().TransformPoint({-0.85f, 0, 0}));

  input().Down(0, start);
  Frames(1);
  EXPECT_EQ(dragger->draggable(), plate);
  EXPECT_TRUE(plate->IsSelected());
  EXPECT_TRUE(plate->Body()->isKinematic());
  // A press and lift without a move only picks the plate up and drops it; it then settles again,
  // which is why the swipe below projects its position anew.
  input().Up(0, start);
  Frames(1);
  Seconds(0.5);

  Swipe(ScreenOf(plate->transform().position()), sleeve);

  EXPECT_EQ(dragger->draggable(), nullptr);
  EXPECT_FALSE(plate->IsSelected());
  ASSERT_TRUE(plate->AddedToBar());
  EXPECT_EQ(plate->Side(), game::Side::Left);
  // A plate of 10 brings a mirror of the same weight, hence 20. The total is reported once for the
  // pair, not as 10 and then 20.
  EXPECT_EQ(bar->TotalWeight(), 20);
  EXPECT_EQ(totals, std::vector<int>{20});
  ASSERT_NE(plate->Pair(), nullptr);
  EXPECT_EQ(plate->Pair()->Side(), game::Side::Right);
  // Time for both plates to slide to their resting places, at equal distances either side of the
  // bar's middle.
  Seconds(1.6);
  EXPECT_NEAR(LocalX(plate), -1.05f, 1e-4);
  EXPECT_NEAR(LocalX(plate->Pair()), 1.05f, 1e-4);
  EXPECT_TRUE(plate->Body()->isKinematic()) << "it stays on the bar";
  EXPECT_TRUE(plate->Pair()->IsSelectable());
}

TEST_F(PlateDragTest, DraggingTheMirrorOffTheSleeveUnloadsThePair) {
  bar->AddWeight(plate, game::Side::Left);
  Seconds(1.6);
  WeightPlateBehaviour* mirror = plate->Pair();
  // The Ref turns false once its object is destroyed, while the raw pointer would be left
  // dangling.
  engine::Ref<WeightPlateBehaviour> placed = plate;
  // Drops the report made by loading, so that what remains comes from the swipe.
  totals.clear();

  const Vector2 start = ScreenOf(mirror->transform().position());
  Swipe(start, start + Vector2(400, -150));

  EXPECT_EQ(totals, std::vector<int>{0});
  EXPECT_TRUE(bar->Weights().empty());
  EXPECT_FALSE(mirror->AddedToBar());
  EXPECT_EQ(mirror->transform().parent(), nullptr);
  EXPECT_FALSE(placed) << "the plate it mirrored is gone";
  EXPECT_FALSE(mirror->Body()->isKinematic());
  // Measured right after release, as the reference for the fall.
  const float height = mirror->transform().position().y;
  Seconds(0.3);
  EXPECT_LT(mirror->transform().position().y, height) << "let go off the bar, it falls";
}

TEST_F(PlateDragTest, PlatePickedFromTheBarAndLetGoOnItSnapsBack) {
  bar->AddWeight(plate, game::Side::Left);
  Seconds(1.6);
  const Vector3 slot = plate->transform().position();
  const Vector2 start = ScreenOf(slot);

  // A move of 12 pixels in two frames is small enough that the plate never leaves the sleeve.
  Swipe(start, start + Vector2(0, 12), 2);

  EXPECT_TRUE(plate->AddedToBar());
  EXPECT_EQ(bar->TotalWeight(), 20);
  // The list has one entry for the pair, although the total counts both plates.
  EXPECT_EQ(bar->Weights().size(), 1u);
  EXPECT_NEAR(plate->transform().position().x, slot.x, 1e-4);
  EXPECT_NEAR(plate->transform().position().y, slot.y, 1e-4);
  EXPECT_NEAR(plate->transform().position().z, slot.z, 1e-4);
}

TEST_F(PlateDragTest, DragFollowsTheFingerAndSinksWithUpwardMoves) {
  const Vector3 before = plate->transform().position();
  input().Down(0, ScreenOf(before));
  Frames(1);
  input().Move(0, ScreenOf(before) + Vector2(0, 200));
  Frames(1);
  const Vector3 after = plate->transform().position();
  EXPECT_GT(after.y, before.y + 0.1f);
  // One frame of upward movement adds a sixtieth of ZDrag to z; the press itself adds nothing.
  EXPECT_NEAR(after.z, before.z + 1.0f / 60 * plate->ZDrag(), 1e-4);
  // Far below the screen, so an unlimited drag would pull the plate through the floor; its height
  // must stop at StartPos.
  input().Move(0, ScreenOf(after) + Vector2(0, -2000));
  Frames(1);
  EXPECT_GE(plate->transform().position().y, plate->StartPos().y) << "never below its rest";
  input().Up(0, ScreenOf(after));
  Frames(1);
  EXPECT_FALSE(plate->Body()->isKinematic());
}

}  // namespace
}  // namespace sc::test
