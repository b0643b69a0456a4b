#include "game/minigames/lifting/BarbellController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "game/flow/GameContentTypes.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"
#include "game/minigames/lifting/WeightSelectionOverlay.h"
#include "game/minigames/lifting/WeightSelectionOverlayParams.h"
#include "tests/game/minigames/BarbellTestKit.h"

namespace sc::test {
namespace {

using game::Side;
using game::WeightPlateBehaviour;

// With the defaults (spacing 0.1, five per side) and the sleeve references at x = -/+0.65.
constexpr float LeftStart = -0.65f;
constexpr float RightStart = 0.65f;
constexpr float Settled = 1.6f;  // upright (0.5 s) and slide (1 s) with a frame to spare

// Ends the weight selection as the player does: the overlay opened over the player's bar, its
// start button pressed.
void PressStart(game::BarbellController& playerBar) {
  playerBar.SetPlayerBarbell(true);
  auto* overlay =
      SpawnTemplate("UI/WeightSelectionOverlay", {}).GetComponent<game::WeightSelectionOverlay>();
  ASSERT_NE(overlay, nullptr);
  overlay->Open(std::shared_ptr<framework::OverlayParams>(
      std::make_shared<game::WeightSelectionOverlayParams>(
          game::GameContentTypes::WeightSelectionOverlay, 0.0f, 100, false, false, false)));
  ASSERT_TRUE(overlay->StartButton()->Press());
}

TEST_F(BarbellTest, PlatesPlacedLeftRightLeftAreMirroredAndSummed) {
  WeightPlateBehaviour* ten = Place(10, Side::Left);
  WeightPlateBehaviour* twenty = Place(20, Side::Right);
  WeightPlateBehaviour* five = Place(5, Side::Left);

  // One total per placement, with each plate counted together with its mirror: 2 x 10 = 20, plus 2
  // x 20 = 60, plus 2 x 5 = 70.
  EXPECT_EQ(totals, (std::vector<int>{20, 60, 70}));
  EXPECT_EQ(bar->TotalWeight(), 70);
  EXPECT_EQ(bar->WeightText()->text(), "70 LB");
  // Only the plates that were placed are listed, in placing order; their mirrors are reached
  // through Pair.
  EXPECT_EQ(bar->Weights(), (std::vector<WeightPlateBehaviour*>{ten, twenty, five}));
  for (WeightPlateBehaviour* plate : {ten, twenty, five}) {
    WeightPlateBehaviour* mirror = plate->Pair();
    ASSERT_NE(mirror, nullptr);
    EXPECT_EQ(mirror->Pair(), plate);
    EXPECT_EQ(mirror->Weight(), plate->Weight());
    EXPECT_EQ(mirror->Side(), game::Opposite(plate->Side()));
    EXPECT_EQ(plate->transform().parent(), &bar->transform());
    EXPECT_EQ(mirror->transform().parent(), &bar->transform());
    EXPECT_TRUE(plate->AddedToBar());
    EXPECT_TRUE(mirror->AddedToBar());
    EXPECT_TRUE(plate->Body()->isKinematic());
  }
  // Placed plates start at their sleeve's reference point, mirrors at the other one.
  EXPECT_FLOAT_EQ(LocalX(five), LeftStart);
  EXPECT_FLOAT_EQ(LocalX(five->Pair()), RightStart);
  EXPECT_FLOAT_EQ(LocalX(twenty), RightStart);

  Seconds(1.2);
  EXPECT_FALSE(ten->IsSelectable()) << "still sliding";
  Seconds(Settled - 1.2);
  // The first pair goes four spacings beyond the reference, 0.65 + 0.4 = 1.05, the second to 0.95
  // and the third to 0.85. The slot depends on the order of placing and not on the side: the 20 is
  // alone on the right among the placed plates and still takes the second slot.
  const struct {
    WeightPlateBehaviour* plate;
    float x;
  } slots[] = {{ten, -1.05f},  {ten->Pair(), 1.05f}, {twenty, 0.95f}, {twenty->Pair(), -0.95f},
               {five, -0.85f}, {five->Pair(), 0.85f}};
  for (const auto& slot : slots) {
    EXPECT_NEAR(LocalX(slot.plate), slot.x, 1e-4);
    EXPECT_FLOAT_EQ(slot.plate->FinalXPositionBar(), slot.x);
    EXPECT_TRUE(slot.plate->IsSelectable());
    EXPECT_NEAR(slot.plate->transform().localEulerAngles().x, 0, 1e-2);
  }
  EXPECT_EQ(ten->Pair()->Weight(), 10);
  ASSERT_FALSE(ten->Pair()->WeightTexts().empty());
  EXPECT_EQ(ten->Pair()->WeightTexts()[0]->text(), "10");
}

TEST_F(BarbellTest, RemovingTheMiddlePairReslotsTheThird) {
  WeightPlateBehaviour* ten = Place(10, Side::Left);
  WeightPlateBehaviour* twenty = Place(20, Side::Right);
  WeightPlateBehaviour* five = Place(5, Side::Left);
  Seconds(Settled);
  // Forgets the totals from placing, so that the list below holds only what the removal reports.
  totals.clear();
  // A Ref turns empty when its object is destroyed, whereas a raw pointer would be left dangling
  // and could not be checked.
  engine::Ref<WeightPlateBehaviour> twentysMirror = twenty->Pair();

  // The plate is told first and the bar second, the same order as when a mirror is taken off.
  twenty->OnRemovedFromBar();
  bar->RemoveWeight(twenty);

  EXPECT_EQ(bar->Weights(), (std::vector<WeightPlateBehaviour*>{ten, five}));
  EXPECT_EQ(totals, std::vector<int>{30});
  EXPECT_EQ(bar->WeightText()->text(), "30 LB");
  EXPECT_EQ(twenty->transform().parent(), bar->transform().parent());
  EXPECT_FALSE(twenty->AddedToBar());
  // The five moves up from third pair to second, from 0.85 to 0.95 on its side, while the ten was
  // ahead of the gap and keeps its slot.
  EXPECT_FLOAT_EQ(five->FinalXPositionBar(), -0.95f);
  EXPECT_FLOAT_EQ(five->Pair()->FinalXPositionBar(), 0.95f);
  EXPECT_FLOAT_EQ(ten->FinalXPositionBar(), -1.05f);
  EXPECT_FALSE(five->IsSelectable()) << "moving to its new slot";
  Seconds(Settled);
  EXPECT_FALSE(twentysMirror) << "the mirror goes with its pair";
  EXPECT_NEAR(LocalX(five), -0.95f, 1e-4);
  EXPECT_NEAR(LocalX(five->Pair()), 0.95f, 1e-4);
  EXPECT_NEAR(LocalX(ten), -1.05f, 1e-4);
  EXPECT_TRUE(five->IsSelectable());
}

TEST_F(BarbellTest, TakingAMirrorOffRemovesItsPair) {
  WeightPlateBehaviour* ten = Place(10, Side::Left);
  WeightPlateBehaviour* twenty = Place(20, Side::Left);
  Seconds(Settled);
  // The placed plate is the one that vanishes here, because the half taken off the bar is the one
  // that survives.
  engine::Ref<WeightPlateBehaviour> placed = ten;
  WeightPlateBehaviour* mirror = ten->Pair();

  mirror->OnRemovedFromBar();
  bar->RemoveWeight(mirror);

  EXPECT_EQ(bar->Weights(), std::vector<WeightPlateBehaviour*>{twenty});
  EXPECT_EQ(bar->TotalWeight(), 40);
  // Now the first pair, the twenty moves out from 0.95 to 1.05.
  EXPECT_FLOAT_EQ(twenty->FinalXPositionBar(), -1.05f);
  // The partner is checked after a frame has passed, and the surviving mirror must then no longer
  // refer to it.
  Frames(1);
  EXPECT_FALSE(placed);
  EXPECT_EQ(mirror->Pair(), nullptr);
}

TEST_F(BarbellTest, PlatesNotBelongingToTheCallAreLeftAlone) {
  WeightPlateBehaviour* ten = Place(10, Side::Left);
  WeightPlateBehaviour* stranger = Plate(5, {-3, 1, 0});
  totals.clear();

  bar->AddWeight(ten, Side::Right);          // already on the bar
  bar->AddWeight(ten->Pair(), Side::Right);  // its mirror
  bar->RemoveWeight(stranger);               // never placed
  bar->AddWeight(nullptr, Side::Left);

  EXPECT_EQ(bar->Weights(), std::vector<WeightPlateBehaviour*>{ten});
  EXPECT_EQ(bar->TotalWeight(), 20);
  // Calls that change nothing must not announce a total either.
  EXPECT_TRUE(totals.empty());
  // Adding it again with the other side must not turn the plate around.
  EXPECT_EQ(ten->Side(), Side::Left);
  EXPECT_EQ(stranger->transform().parent(), nullptr);
  EXPECT_EQ(stranger->transform().position(), engine::Vector3(-3, 1, 0));
}

TEST_F(BarbellTest, SlotsRunFromFourSpacingsOutToTheReferencePoint) {
  std::vector<WeightPlateBehaviour*> plates;
  // Sides alternate, starting on the left, to show that one numbering runs across both sleeves.
  for (int i = 0; i < 5; ++i)
    plates.push_back(Place(5, i % 2 ? Side::Right : Side::Left));
  Seconds(Settled);
  // Distance from the reference is the spacing times the pairs still to come: 0.1 x (5 - 1) = 0.4
  // for the first, and 0 for the fifth, which sits on the reference itself.
  const float offsets[] = {0.4f, 0.3f, 0.2f, 0.1f, 0.0f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const bool left = plates[size_t(i)]->Side() == Side::Left;
    const float reference = left ? LeftStart : RightStart;
    EXPECT_NEAR(std::fabs(LocalX(plates[size_t(i)]) - reference), offsets[i], 1e-4);
    // The mirror's reference has the opposite sign, so adding this side's value gives the
    // distance. For the first plate, placed on the left, that is 1.05 + (-0.65) = 0.4.
    EXPECT_NEAR(std::fabs(LocalX(plates[size_t(i)]->Pair()) + reference), offsets[i], 1e-4);
    // SlotX counts slots from 1, hence i + 1.
    EXPECT_FLOAT_EQ(bar->SlotX(Side::Left, i + 1), LeftStart - offsets[i]);
    EXPECT_FLOAT_EQ(bar->SlotX(Side::Right, i + 1), RightStart + offsets[i]);
  }
}

TEST_F(BarbellTest, SixthPairIsRefusedAndThePlateFallsWhenLetGo) {
  Floor();
  for (int i = 0; i < 5; ++i)
    Place(10, Side::Left);
  totals.clear();
  WeightPlateBehaviour* sixth = Plate(25, {-3, 2, 0});
  // Selected first, as a plate being dragged would be, so the refusal happens while it is still
  // held.
  sixth->Select();

  bar->AddWeight(sixth, Side::Left);

  EXPECT_EQ(bar->Weights().size(), 5u);
  // Five pairs of 10 make 5 x 2 x 10 = 100, and the refused 25 adds nothing.
  EXPECT_EQ(bar->TotalWeight(), 100);
  EXPECT_TRUE(totals.empty());
  EXPECT_EQ(sixth->transform().parent(), nullptr);
  EXPECT_EQ(sixth->transform().position(), engine::Vector3(-3, 2, 0));
  EXPECT_EQ(sixth->Pair(), nullptr);
  sixth->Deselect();
  // Letting go hands the plate back to physics. At a gravity of 9.81 it would fall about 0.44 in
  // 0.3 s, well beyond the 0.3 asked for below.
  EXPECT_FALSE(sixth->Body()->isKinematic());
  Seconds(0.3);
  EXPECT_LT(sixth->transform().position().y, 2 - 0.3f);
}

TEST_F(BarbellTest, ThrowJumpsTheBarToItsFallPoint) {
  engine::GameObject& point = engine::GameObject::Create("FallPoint");
  point.transform().SetPosition({0, 0.2f, 2});
  bar->SetStartFallPoint(&point.transform());

  bar->Throw();
  Seconds(0.25);
  const engine::Vector3 midway = bar->transform().position();
  EXPECT_GT(midway.y, 0.6f + 0.5f) << "one hop of about 1 above the straight line";
  // The bar has had 0.55 s in all by now and must be at rest on the fall point.
  Seconds(0.3);
  EXPECT_NEAR(bar->transform().position().y, 0.2f, 1e-4);
  EXPECT_NEAR(bar->transform().position().z, 2, 1e-4);
}

TEST_F(BarbellTest, ShakeStopsTheThrowAndShakesAlongXOnly) {
  engine::GameObject& point = engine::GameObject::Create("FallPoint");
  point.transform().SetPosition({0, 0.2f, 2});
  bar->SetStartFallPoint(&point.transform());
  bar->Throw();
  Frames(3);
  // Taken three frames into the throw, so the bar is caught in mid-jump and this is the place the
  // shake has to hold.
  const engine::Vector3 rest = bar->transform().position();

  bar->Shake();
  bool moved = false;
  // Twelve frames are 0.2 s, and by the end of them the bar must be back at its starting x.
  for (int frame = 0; frame < 12; ++frame) {
    Frames(1);
    const engine::Vector3 now = bar->transform().position();
    EXPECT_LE(std::fabs(now.x - rest.x), 0.1f + 1e-4);
    EXPECT_FLOAT_EQ(now.y, rest.y);
    EXPECT_FLOAT_EQ(now.z, rest.z);
    // Without this flag a shake that did nothing would pass every limit above.
    moved = moved || std::fabs(now.x - rest.x) > 1e-3;
  }
  EXPECT_TRUE(moved);
  EXPECT_NEAR(bar->transform().position().x, rest.x, 1e-4);
  // Long enough for the throw to have carried the bar to z = 2 if it were still running.
  Seconds(0.5);
  EXPECT_NEAR(bar->transform().position().z, rest.z, 1e-4) << "the jump is gone";
}

TEST_F(BarbellTest, SelectionEndSettlesPlatesOnTheBarAndSendsTheOthersAway) {
  engine::GameObject& point = engine::GameObject::Create("FallPoint");
  point.transform().SetPosition({0, 0.2f, 2});
  bar->SetStartFallPoint(&point.transform());
  engine::GameObject& pile = engine::GameObject::Create("Remaining");
  pile.transform().SetPosition({4, 0, 3});
  WeightPlateBehaviour* placed = Place(20, Side::Right);
  WeightPlateBehaviour* loose = Plate(10, {-3, 1, 0});
  loose->SetRemainingWeightPosition(&pile.transform());
  Seconds(0.8);  // the placed plate is half way along its slide
  ASSERT_GT(std::fabs(LocalX(placed) - 0.65f), 0.01f);
  ASSERT_GT(std::fabs(LocalX(placed) - 1.05f), 0.01f);

  PressStart(*bar);

  EXPECT_FLOAT_EQ(LocalX(placed), 1.05f);
  EXPECT_FLOAT_EQ(LocalX(placed->Pair()), -1.05f);
  for (WeightPlateBehaviour* plate : {placed, placed->Pair(), loose}) {
    EXPECT_FALSE(plate->IsSelectable());
    EXPECT_FALSE(plate->PlateCollider()->enabled());
    EXPECT_TRUE(plate->Body()->isKinematic());
  }
  Seconds(0.5);
  EXPECT_NEAR(bar->transform().position().z, 2, 1e-4) << "thrown with the plates on it";
  EXPECT_NEAR(placed->transform().position().z, 2, 1e-3);
  Seconds(1.1);
  EXPECT_NEAR(loose->transform().position().x, 4, 1e-3);
  EXPECT_NEAR(loose->transform().position().z, 3, 1e-3);
  EXPECT_FALSE(placed->IsSelectable()) << "nothing is selectable afterwards";
  EXPECT_NEAR(LocalX(placed), 1.05f, 1e-4);
}

}  // namespace
}  // namespace sc::test
