/*
 * Checks that the barbell, the four weight plates and the weight selection overlay, loaded by
 * resource path, carry the references and settings the lifting game expects. The bar and the
 * plates are spawned through SpawnTemplate, so what is read is a live copy in the scene. The
 * overlay is read straight from the loaded asset and is not instantiated. In each test the load is
 * asserted before anything is read from the template.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/minigames/lifting/BarbellController.h"
#include "game/minigames/lifting/BarbellWeightTrigger.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"
#include "game/minigames/lifting/WeightSelectionOverlay.h"
#include "tests/game/minigames/BarbellTestKit.h"

namespace sc::test {
namespace {

// Plates and their colliders have to be on this layer, and the sleeve triggers have to stay off
// it.
constexpr int PlateLayer = 8;

class BarbellTemplatesTest : public EngineTest {};

TEST_F(BarbellTemplatesTest, BarbellHasTwoSleevesWithTheirTriggers) {
  const auto* authored = engine::Resources::Load<game::BarbellController>("Props/Barbell");
  // A fatal check is needed here because SpawnTemplate reports a failed load without stopping, and
  // then dereferences the pointer.
  ASSERT_TRUE(authored) << engine::Resources::lastError();
  auto* bar = SpawnTemplate("Props/Barbell", {0, 0, 0}).GetComponent<game::BarbellController>();
  EXPECT_EQ(bar->LeftStart(), bar->transform().Find("LeftStart"));
  EXPECT_EQ(bar->RightStart(), bar->transform().Find("RightStart"));
  EXPECT_LT(bar->LeftStart()->localPosition().x, 0);
  // The sleeves mirror each other about the bar's centre: a left start at x = -0.6 would need a
  // right start at 0.6.
  EXPECT_FLOAT_EQ(bar->RightStart()->localPosition().x, -bar->LeftStart()->localPosition().x);
  EXPECT_EQ(bar->StartFallPoint(), nullptr) << "set by the level";
  EXPECT_FALSE(bar->PlayerBarbell());
  EXPECT_EQ(bar->MaxWeightCount(), 5);
  EXPECT_FLOAT_EQ(bar->DistanceBetweenWeights(), 0.1f);
  ASSERT_NE(bar->WeightText(), nullptr);
  // The label is read after a frame has run, so the test does not rely on the text being written
  // during instantiation.
  Frames(1);
  EXPECT_EQ(bar->WeightText()->text(), "0 LB");
  const struct {
    const char* path;
    game::Side side;
  } triggers[] = {{"LeftTrigger", game::Side::Left}, {"RightTrigger", game::Side::Right}};
  for (const auto& t : triggers) {
    SCOPED_TRACE(t.path);
    engine::Transform* object = bar->transform().Find(t.path);
    ASSERT_NE(object, nullptr);
    auto* trigger = object->GetComponent<game::BarbellWeightTrigger>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->Barbell(), bar);
    EXPECT_EQ(trigger->Side(), t.side);
    auto* volume = object->GetComponent<engine::BoxCollider>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->isTrigger());
    // Every slot of the sleeve lies inside its volume.
    for (int count = 1; count <= 5; ++count) {
      // Slots count from 1 up to the maximum of 5 and lie on the bar's local x axis.
      // TransformPoint turns them into world coordinates, the space in which the volume's bounds
      // are compared.
      const engine::Vector3 slot(bar->SlotX(t.side, count), 0, 0);
      EXPECT_TRUE(volume->bounds().Contains(bar->transform().TransformPoint(slot))) << count;
    }
    EXPECT_NE(object->gameObject().layer(), PlateLayer) << "the Dragger's ray must miss it";
  }
}

TEST_F(BarbellTemplatesTest, PlatesAreDraggableDiscsOfTheirWeight) {
  for (int weight : {5, 10, 20, 25}) {
    const std::string path = "Props/Plate_" + std::to_string(weight);
    SCOPED_TRACE(path);
    ASSERT_TRUE(engine::Resources::Load<game::WeightPlateBehaviour>(path))
        << engine::Resources::lastError();
    auto* plate = SpawnTemplate(path, {0, 1, 0}).GetComponent<game::WeightPlateBehaviour>();
    EXPECT_EQ(plate->Weight(), weight);
    EXPECT_TRUE(plate->IsSelectable());
    EXPECT_GT(plate->ZDrag(), 0);
    EXPECT_EQ(plate->gameObject().layer(), PlateLayer);
    ASSERT_NE(plate->Body(), nullptr);
    // A loose plate is moved by physics and has a solid collider, unlike the kinematic state a
    // plate has once it is on the bar.
    EXPECT_FALSE(plate->Body()->isKinematic());
    ASSERT_NE(plate->PlateCollider(), nullptr);
    EXPECT_FALSE(plate->PlateCollider()->isTrigger());
    // The collider may sit on a different object from the behaviour, so its layer is checked apart
    // from the root's.
    EXPECT_EQ(plate->PlateCollider()->gameObject().layer(), PlateLayer);
    // The exact count comes first, because the loop below would pass on an empty list.
    ASSERT_EQ(plate->WeightTexts().size(), 2u);
    for (const auto& text : plate->WeightTexts())
      EXPECT_EQ(text->text(), std::to_string(weight));
  }
}

TEST_F(BarbellTemplatesTest, OverlayHasGaugeDimmingAndStartButton) {
  const auto* authored =
      engine::Resources::Load<game::WeightSelectionOverlay>("UI/WeightSelectionOverlay");
  ASSERT_TRUE(authored) << engine::Resources::lastError();
  EXPECT_FALSE(authored->gameObject().activeSelf()) << "the manager opens it";
  ASSERT_NE(authored->Gauge(), nullptr);
  // The gauge shows a fraction from 0 to 1, so a value fed to it has to be scaled to that range
  // first.
  EXPECT_FLOAT_EQ(authored->Gauge()->minValue(), 0);
  EXPECT_FLOAT_EQ(authored->Gauge()->maxValue(), 1);
  EXPECT_FALSE(authored->Gauge()->interactable()) << "a gauge, not a control";
  ASSERT_NE(authored->Indicator(), nullptr);
  // As a descendant of the gauge, the indicator moves along with it.
  EXPECT_TRUE(authored->Indicator()->IsChildOf(authored->Gauge()->transform()));
  ASSERT_NE(authored->BackgroundBlacken(), nullptr);
  ASSERT_NE(authored->StartButton(), nullptr);
  EXPECT_TRUE(authored->StartButton()->interactable());
  EXPECT_EQ(authored->gameObject().layer(), 5);
}

}  // namespace
}  // namespace sc::test
