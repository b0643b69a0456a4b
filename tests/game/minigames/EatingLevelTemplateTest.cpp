// The eating level templates: they load, and every authored piece the contest needs is wired.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/AnimationResources.h"
#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/ik/InteractionObject.h"
#include "engine/ik/InteractionSystem.h"
#include "engine/ik/MethodRegistry.h"
#include "engine/log/LogCapture.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterCreationController.h"
#include "tests/game/minigames/EatingTestKit.h"

namespace sc::test {
namespace {

TEST(EatingResources, TheEatingFilesLoadWithoutErrors) {
  engine::Engine engine;
  for (const char* path : {"Levels/Level_Eating_1", "Levels/Level_Eating_2", "UI/EatingGamePopUp"})
    EXPECT_TRUE(engine::Resources::Load(path)) << engine::Resources::lastError();
  EXPECT_TRUE(engine::AnimationResources::LoadController("EatingAthlete"))
      << engine::AnimationResources::lastError();
}

// These methods are found by string, so renaming one still compiles; this check is what notices
// the missing name.
TEST(EatingResources, TheAuthoredEventsNameRegisteredMethods) {
  for (const char* name : {"EatingAnimController.FoodOnMouth", "EatingAnimController.StopDrinking",
                           "EatingAnimController.DrinkEnd", "FoodBehaviour.GrabFoodObject",
                           "FoodBehaviour.OnGrabComplete"})
    EXPECT_TRUE(engine::MethodRegistry::Contains(name)) << name;
}

// What differs between the eating levels: the template number, the items in each eater's pile and
// the kind of food.
struct LevelShape {
  int level;
  int pileSize;
  game::FoodType food;
};

class EatingLevelShapeTest : public EatingLevelTest,
                             public ::testing::WithParamInterface<LevelShape> {};

TEST_P(EatingLevelShapeTest, BothEatersAreWiredToTheirOwnPieces) {
  const LevelShape& shape = GetParam();
  // Capturing starts before Load so that messages logged while the level is created and started
  // count too; the last check expects none.
  engine::LogCapture log;
  Load(shape.level);
  // These two must stop the test on failure, since player() and rival() dereference the pointers.
  ASSERT_NE(contest->PlayerEater(), nullptr);
  ASSERT_NE(contest->RivalEater(), nullptr);
  EXPECT_FALSE(player().IsRival());
  EXPECT_TRUE(rival().IsRival());
  EXPECT_EQ(contest->Player()->GetComponent<game::CharacterCreationController>()->GetBodyType(),
            game::BodyType::Custom);
  EXPECT_EQ(contest->Rival()->GetComponent<game::CharacterCreationController>()->GetBodyType(),
            game::BodyType::Eating);
  // Before the contest: the customization table and camera, no rival, no real table.
  EXPECT_TRUE(contest->TempTable()->activeSelf());
  // Tests that need the table or the rival have to activate them first, as Load leaves both off.
  EXPECT_FALSE(contest->RealTable()->activeSelf());
  EXPECT_FALSE(contest->Rival()->activeSelf());
  EXPECT_TRUE(contest->CharCam()->enabled());
  EXPECT_FALSE(contest->GameCam()->enabled());
  EXPECT_FALSE(player().StatusBar()->activeSelf());
  EXPECT_FALSE(player().EatIndicator()->gameObject().activeSelf());

  for (game::EatingAnimController* eater : {&player(), &rival()}) {
    // Names the eater in any failure below, as both run through the same checks.
    SCOPED_TRACE(eater->name());
    EXPECT_NE(eater->FoodPile(), nullptr);
    // The argument true includes inactive objects. It is needed because the piles sit under the
    // real table, which is still off at this point.
    const auto foods =
        eater->FoodPile()->gameObject().GetComponentsInChildren<game::FoodBehaviour>(true);
    EXPECT_EQ(int(foods.size()), shape.pileSize);
    for (game::FoodBehaviour* food : foods) {
      EXPECT_EQ(food->GetFoodType(), shape.food);
      ASSERT_NE(food->InteractionObject(), nullptr);
      // The interaction target must be on the food's own object, not borrowed from another item in
      // the pile.
      EXPECT_EQ(&food->InteractionObject()->gameObject(), &food->gameObject());
    }
    EXPECT_EQ(eater->MaxEatingCapacity(), 5.0f);
    EXPECT_EQ(eater->StatusNodes().size(), 5u);
    ASSERT_NE(eater->Body(), nullptr);
    // The eater keeps bare indexes into the mesh's blend shapes. If the mesh's shapes were
    // reordered, the indexes would still be valid but move something else, so the names behind
    // them are checked.
    for (int index : eater->EatingBlendIndexes())
      EXPECT_NE(eater->Body()->sharedMesh()->GetBlendShapeName(index).find("Mouth"),
                std::string::npos);
    // The position matters as well as the presence: "Fat" has to be the first shape of the mesh.
    EXPECT_EQ(eater->Body()->sharedMesh()->GetBlendShapeIndex("Fat"), 0);
    // The glass is a food type as well, so each eater needs two props: the glass and this level's
    // food.
    EXPECT_NE(eater->PropOnHand(game::FoodType::Glass), nullptr);
    EXPECT_NE(eater->PropOnHand(shape.food), nullptr);
  }
  // The piles and the body tints are the eaters' own.
  EXPECT_NE(player().FoodPile(), rival().FoodPile());
  // The rival has been inactive until now, so it is switched on before its material is compared.
  contest->Rival()->SetActive(true);
  ASSERT_NE(player().Body()->sharedMaterial(), nullptr);
  EXPECT_NE(player().Body()->sharedMaterial(), rival().Body()->sharedMaterial());
  // The renderer must use the very material the creation controller holds, so that a change made
  // through the controller shows on the body.
  EXPECT_EQ(player().Body()->sharedMaterial().get(),
            contest->Player()->GetComponent<game::CharacterCreationController>()->BodyMaterial());
  EXPECT_TRUE(log.Texts().empty()) << testing::PrintToString(log.Texts());
}

// Each row runs the whole test once; another eating level needs its own row here.
INSTANTIATE_TEST_SUITE_P(Levels, EatingLevelShapeTest,
                         ::testing::Values(LevelShape{1, 10, game::FoodType::Burger},
                                           LevelShape{2, 12, game::FoodType::Pizza}));

}  // namespace
}  // namespace sc::test
