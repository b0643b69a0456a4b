#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/log/LogCapture.h"
#include "engine/math/Random.h"
#include "engine/render/MaterialLibrary.h"
#include "engine/render/Shader.h"
#include "tests/game/characters/CharacterTestKit.h"
#include "tests/game/characters/CustomizationSliders.h"

namespace sc::test {
namespace {

using engine::Vector3;
using game::BodyType;

class CharacterCreationTest : public EngineTest {
 protected:
  CharacterCreationTest() { engine::Random::InitState(7); }
  engine::LogCapture _log;  // the player rig has no popup manager to open the popup with
  CustomizationSliders sliders{engine()};
};

// Reads the controller's own material, not the shared one in the library, since that is where the
// relief is written.
float Bump(const TestRig& rig) {
  return rig.controller->BodyMaterial()->GetFloat("_BumpScale");
}

TEST_F(CharacterCreationTest, FatFitLookSetsShapesReliefAndClothes) {
  const struct {
    float factor;
    float fat, fit, bump;
    const char* clothes;
  } cases[] = {
      {-0.4f, 40, 0, 0, "normal"}, {0.3f, 0, 30, 0.3f, "normal"},   {-0.66f, 66, 0, 0, "normal"},
      {-0.67f, 67, 0, 0, "fat"},   {0.66f, 0, 66, 0.66f, "normal"}, {0.67f, 0, 67, 0.67f, "fit"},
      {1, 0, 100, 1, "fit"},       {-1, 100, 0, 0, "fat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    const TestRig rig = MakeRig({.fatFit = c.factor});
    EXPECT_NEAR(rig.body->GetBlendShapeWeight(0), c.fat, 1e-4);
    EXPECT_NEAR(rig.body->GetBlendShapeWeight(1), c.fit, 1e-4);
    // Only the fat weight is checked on the head, because its mesh has no fit shape.
    EXPECT_NEAR(rig.head->GetBlendShapeWeight(0), c.fat, 1e-4);
    EXPECT_NEAR(Bump(rig), c.bump, 1e-6);
    const std::string shown = rig.fatClothes->activeSelf()      ? "fat"
                              : rig.fitClothes->activeSelf()    ? "fit"
                              : rig.normalClothes->activeSelf() ? "normal"
                                                                : "none";
    EXPECT_EQ(shown, c.clothes);
    // The chain above stops at the first active set and would hide a second one, so the active
    // sets are counted as well.
    EXPECT_EQ(int(rig.fatClothes->activeSelf()) + int(rig.normalClothes->activeSelf()) +
                  int(rig.fitClothes->activeSelf()),
              1);
    // Each round makes another athlete, so the old one is removed at once instead of piling up in
    // the scene.
    engine::Object::DestroyImmediate(rig.root);
  }
}

TEST_F(CharacterCreationTest, EachAthleteDrawsItsBodyWithItsOwnMaterialCopy) {
  const TestRig fat = MakeRig({.bodyType = BodyType::Eating});
  const TestRig fit = MakeRig({.bodyType = BodyType::Lifting});
  const auto library = engine::MaterialLibrary::Find("TestSkin");
  ASSERT_TRUE(library);
  ASSERT_NE(fat.controller->BodyMaterial(), fit.controller->BodyMaterial());
  EXPECT_EQ(fat.body->sharedMaterial().get(), fat.controller->BodyMaterial());
  EXPECT_EQ(fat.head->sharedMaterial().get(), fat.controller->BodyMaterial());
  EXPECT_EQ(fit.body->sharedMaterial().get(), fit.controller->BodyMaterial());
  EXPECT_EQ(fat.controller->BodyMaterial()->name(), "TestSkin (Instance)");
  // An eating rival draws a negative factor, so its relief is 0. A lifting rival draws at least
  // 0.5, so its relief equals its factor, and the two copies must differ.
  EXPECT_FLOAT_EQ(Bump(fat), 0);
  EXPECT_FLOAT_EQ(Bump(fit), fit.controller->FatFitFactor());
  EXPECT_FLOAT_EQ(library->GetFloat("_BumpScale"), 1) << "the shared material keeps its value";
}

TEST_F(CharacterCreationTest, LiftingRivalsHaveShortLimbsAndFitBodiesOverManySeeds) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    engine::Random::InitState(seed);
    const TestRig rig = MakeRig({.bodyType = BodyType::Lifting});
    const auto& body = *rig.controller;
    SCOPED_TRACE(seed);
    // Arm and leg share a fixed total of -1: a leg of -0.3 comes with an arm of -0.7. With the leg
    // between -1 and 0, the arm stays in that range too, so it needs no bounds of its own.
    EXPECT_NEAR(body.ArmLenghtFactor() + body.LegLenghtFactor(), -1, 1e-6);
    EXPECT_GE(body.LegLenghtFactor(), -1);
    EXPECT_LE(body.LegLenghtFactor(), 0);
    EXPECT_GE(body.FatFitFactor(), 0.5f);
    EXPECT_LE(body.FatFitFactor(), 1);
    EXPECT_EQ(body.GetBodyType(), BodyType::Lifting);
    engine::Object::DestroyImmediate(rig.root);
  }
}

TEST_F(CharacterCreationTest, EatingAndSlamDunkRivalsDrawInTheirRanges) {
  struct Range {
    float min, max;
  };
  const struct {
    BodyType type;
    Range leg, arm, fatFit;
  } cases[] = {
      {BodyType::Eating, {-0.5f, 0.5f}, {-0.5f, 0.5f}, {-0.8f, -0.2f}},
      {BodyType::SlamDunk, {0.5f, 1}, {0.5f, 1}, {-0.5f, 0.5f}},
  };
  for (const auto& c : cases) {
    // Start values outside the -1 to 1 factor range, so the first draw replaces both.
    float lowest = 2, highest = -2;
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      engine::Random::InitState(seed);
      const TestRig rig = MakeRig({.bodyType = c.type});
      const auto& body = *rig.controller;
      SCOPED_TRACE(testing::Message() << BodyNumber(c.type) << " seed " << seed);
      EXPECT_GE(body.LegLenghtFactor(), c.leg.min);
      EXPECT_LE(body.LegLenghtFactor(), c.leg.max);
      EXPECT_GE(body.ArmLenghtFactor(), c.arm.min);
      EXPECT_LE(body.ArmLenghtFactor(), c.arm.max);
      EXPECT_GE(body.FatFitFactor(), c.fatFit.min);
      EXPECT_LE(body.FatFitFactor(), c.fatFit.max);
      lowest = std::min(lowest, body.FatFitFactor());
      highest = std::max(highest, body.FatFitFactor());
      engine::Object::DestroyImmediate(rig.root);
    }
    // Drawn across the range, not pinned to one value.
    EXPECT_LT(lowest, c.fatFit.min + 0.1f);
    // For the eating row the two checks need one draw below -0.7 and one above -0.3 among the 200
    // seeds. Changing a range or the random sequence can move these results.
    EXPECT_GT(highest, c.fatFit.max - 0.1f);
  }
}

TEST_F(CharacterCreationTest, ARivalIsFinishedAtFirstActivationWithoutTouchingItsBones) {
  const TestRig rig = MakeRig({.bodyType = BodyType::SlamDunk});
  EXPECT_TRUE(rig.animator->enabled());
  ASSERT_TRUE(rig.animator->avatar());
  EXPECT_TRUE(rig.animator->isHuman());
  EXPECT_EQ(rig.animator->avatar()->name(), "Gigi");
  EXPECT_EQ(rig.animator->GetBoneTransform(engine::HumanBodyBones::Hips), rig.hips);
  EXPECT_EQ(rig.animator->GetBoneTransform(engine::HumanBodyBones::LeftUpperLeg), rig.legBones[0]);
  EXPECT_EQ(rig.animator->GetBoneTransform(engine::HumanBodyBones::RightLittleProximal)
                ->gameObject()
                .name(),
            "mixamorig:RightHandPinky1");
  EXPECT_EQ(rig.armBones[0]->localScale(), Vector3(1, 1, 1)) << "limb factors are gameplay only";
  EXPECT_EQ(rig.legBones[1]->localScale(), Vector3(1, 1, 1));
  EXPECT_FLOAT_EQ(rig.hips->localPosition().y, 1);
  EXPECT_NEAR(rig.body->GetBlendShapeWeight(1), rig.controller->FatFitFactor() * 100, 1e-3);
  EXPECT_FALSE(rig.controller->IsCustomizing());

  // The popup's events belong to the player: a rival ignores them.
  sliders.Open();
  sliders.Drag(-1, 0, 1);
  EXPECT_FLOAT_EQ(rig.hips->localPosition().y, 1);
  EXPECT_NE(rig.controller->FatFitFactor(), -1);
}

TEST_F(CharacterCreationTest, ThePlayerWaitsOneRealSecondWithTheAnimatorOff) {
  engine::Time::SetTimeScale(0.5f);  // the wait is in real time
  const TestRig rig = MakeRig();
  EXPECT_FALSE(rig.animator->enabled());
  EXPECT_FALSE(rig.animator->avatar());
  Seconds(0.9);
  EXPECT_FALSE(rig.controller->IsCustomizing());
  // That makes 1.1 real seconds but only 0.55 scaled ones, so a wait that counted scaled time
  // would still be running.
  Seconds(0.2);
  EXPECT_TRUE(rig.controller->IsCustomizing());
  // Customization counts as started even though the popup cannot be opened. The player tests below
  // depend on this, because they raise the popup's events themselves.
  EXPECT_TRUE(_log.Contains("no popup manager to open the customization"));
  EXPECT_FALSE(rig.animator->enabled());
}

class CustomizingBody : public CharacterCreationTest {
 protected:
  // A player whose customization has started, shaped through the popup's sliders.
  TestRig Player(bool lengthWithPos = false) {
    TestRig rig = MakeRig({.lengthWithPos = lengthWithPos});
    Seconds(1.1);
    EXPECT_TRUE(rig.controller->IsCustomizing());
    sliders.Open();
    return rig;
  }
};

TEST_F(CustomizingBody, ArmLengthByScale) {
  const TestRig rig = Player();
  const struct { float factor, y; } cases[] = {{-1, 0.75f}, {1, 1.25f}, {0, 1}};
  for (const auto& c : cases) {
    sliders.Drag(0, c.factor, 0);
    EXPECT_FLOAT_EQ(rig.controller->ArmLenghtFactor(), c.factor);
    for (engine::Transform* arm : rig.armBones)
      EXPECT_EQ(arm->localScale(), Vector3(1, c.y, 1)) << c.factor;
    for (engine::Transform* leg : rig.legBones)
      EXPECT_EQ(leg->localScale(), Vector3(1, 1, 1));
  }
}

TEST_F(CustomizingBody, LegLengthMovesTheHipsBetweenLowAndTop) {
  const TestRig rig = Player();
  rig.hips->SetLocalPosition({0.05f, 1, -0.02f});
  const struct {
    float factor, hips, legScale;
  } cases[] = {{-1, 0.8f, 0.75f}, {1, 1.2f, 1.25f}, {0, 1.0f, 1}, {0.5f, 1.1f, 1.125f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    sliders.Drag(0, 0, c.factor);
    EXPECT_FLOAT_EQ(rig.hips->localPosition().y, c.hips);
    EXPECT_FLOAT_EQ(rig.hips->localPosition().x, 0.05f);
    EXPECT_FLOAT_EQ(rig.hips->localPosition().z, -0.02f);
    EXPECT_FLOAT_EQ(rig.legBones[0]->localScale().y, c.legScale);
    EXPECT_FLOAT_EQ(rig.controller->LegLenghtFactor(), c.factor);
  }
}

TEST_F(CustomizingBody, LengthByPositionMovesTheBonesInstead) {
  const TestRig rig = Player(true);
  sliders.Drag(0, 1, 0);
  EXPECT_FLOAT_EQ(rig.armBones[0]->localPosition().x, -0.25f);
  EXPECT_FLOAT_EQ(rig.armBones[1]->localPosition().y, 0.1875f);
  EXPECT_EQ(rig.armBones[0]->localScale(), Vector3(1, 1, 1));
  sliders.Drag(0, 1, -1);
  EXPECT_FLOAT_EQ(rig.legBones[1]->localPosition().x, 0.075f);
  EXPECT_FLOAT_EQ(rig.hips->localPosition().y, 0.8f);
}

TEST_F(CustomizingBody, FatFitEventChangesTheLookLive) {
  const TestRig rig = Player();
  sliders.Drag(0.9f, 0, 0);
  EXPECT_FLOAT_EQ(rig.body->GetBlendShapeWeight(1), 90);
  EXPECT_FLOAT_EQ(Bump(rig), 0.9f);
  EXPECT_TRUE(rig.fitClothes->activeSelf());
  sliders.Drag(-0.9f, 0, 0);
  EXPECT_FLOAT_EQ(rig.body->GetBlendShapeWeight(0), 90);
  EXPECT_FLOAT_EQ(rig.body->GetBlendShapeWeight(1), 0);
  EXPECT_TRUE(rig.fatClothes->activeSelf());
  EXPECT_FALSE(rig.fitClothes->activeSelf());
}

TEST_F(CustomizingBody, DoneBuildsTheRigOnTheShapedSkeletonAndStopsListening) {
  const TestRig rig = Player();
  sliders.Drag(0, 0, 1);
  int done = 0;
  bool animatorOnWhenDone = true;
  auto subscription = rig.controller->CustomizationDone.Add([&] {
    ++done;
    animatorOnWhenDone = rig.animator->enabled();
    ASSERT_TRUE(rig.animator->avatar());
  });
  sliders.Confirm();
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(animatorOnWhenDone) << "the animator starts after CustomizationDone";
  EXPECT_TRUE(rig.animator->enabled());
  ASSERT_TRUE(rig.animator->isHuman());
  const auto* hips = rig.animator->avatar()->Binding(engine::HumanBodyBones::Hips);
  ASSERT_NE(hips, nullptr);
  EXPECT_FLOAT_EQ(hips->defaultPosition.y, 1.2f) << "the rig is taken from the shaped skeleton";

  // The popup shown and confirmed again no longer shapes the finished body.
  Seconds(0.5);
  sliders.Open();
  sliders.Drag(0, 0, -1);
  sliders.Confirm();
  EXPECT_FLOAT_EQ(rig.controller->LegLenghtFactor(), 1);
  EXPECT_EQ(done, 1);
}

TEST_F(CharacterCreationTest, AnUnknownBodyTypeIsLogged) {
  // The value goes through the JSON fields as a plain number, so a type outside the enum reaches
  // the controller just as a faulty template would deliver it.
  const TestRig rig = MakeRig({.bodyType = BodyType(7)});
  EXPECT_TRUE(_log.Contains("CharacterCreationController 'Athlete': unknown body type 7"));
  EXPECT_FALSE(rig.animator->enabled());
}

}  // namespace
}  // namespace sc::test
