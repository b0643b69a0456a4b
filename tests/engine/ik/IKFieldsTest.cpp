// Authored fields: copying a character with its rig, effector settings, interaction system and
// an interaction object keeps the values and points every reference at the copy.
#include <gtest/gtest.h>

#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/InteractionObject.h"
#include "engine/ik/InteractionSystem.h"
#include "tests/engine/ik/BipedRig.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::FullBodyBipedEffector;
using engine::InteractionObject;

class IKFieldsTest : public sc::test::EngineTest {};

TEST_F(IKFieldsTest, InstantiateCopiesTheRigAndTheTimelineOntoTheCopy) {
  Frames(1);
  auto rig = sc::test::BipedRig::Make();
  // Goal hangs under the hero, so the copy gets a Goal of its own that the effector target and the
  // interaction target can be pointed at.
  auto& goal = engine::GameObject::Create("Goal", rig.hero->transform()).transform();
  goal.SetPosition({0.7f, 1.3f, 0.2f});
  auto& ik = rig.hero->AddComponent<engine::FullBodyBipedIK>();
  ik.references = rig.bones;  // bound when the copy wakes up
  ik.solver.IKPositionWeight = 0.75f;
  ik.solver.leftHandEffector.positionWeight = 1;
  ik.solver.leftHandEffector.rotationWeight = 0.5f;
  ik.solver.leftHandEffector.target = goal;
  auto& system = rig.hero->AddComponent<engine::InteractionSystem>();
  system.speed = 1.5f;
  auto& cup = engine::GameObject::Create("Cup", rig.hero->transform());
  auto& interaction = cup.AddComponent<InteractionObject>();
  interaction.weightCurves.push_back({InteractionObject::WeightCurveType::RotationWeight,
                                      engine::IKCurve::Linear({{0, 0}, {1, 1}})});
  // The recipient is the hero itself, the root of what is copied, so the copied message has to
  // name the copy's root object rather than a child.
  interaction.events.push_back({0.5f, true, {{"FoodOnMouth", *rig.hero}}});
  interaction.targets.push_back({FullBodyBipedEffector::RightHand, goal});

  auto& copy = engine::Object::Instantiate(*rig.hero);
  auto* copiedIk = copy.GetComponent<engine::FullBodyBipedIK>();
  ASSERT_NE(copiedIk, nullptr);
  // No frame has run since Instantiate, so the solver must have been set up from the copied
  // references during the call itself.
  EXPECT_TRUE(copiedIk->solver.initiated());
  // The path is looked up from the copy's own transform, so it yields the copied bone and not the
  // hero's bone of the same name.
  auto* copiedHand = copy.transform().Find("Pelvis/LeftUpperArm/LeftForearm/LeftHand");
  EXPECT_EQ(copiedIk->references.leftHand.get(), copiedHand);
  EXPECT_EQ(copiedIk->solver.leftHandEffector.bone.get(), copiedHand);
  auto* copiedGoal = copy.transform().Find("Goal");
  EXPECT_EQ(copiedIk->solver.leftHandEffector.target.get(), copiedGoal);
  EXPECT_EQ(copiedIk->solver.IKPositionWeight, 0.75f);
  EXPECT_EQ(copiedIk->solver.leftHandEffector.rotationWeight, 0.5f);
  EXPECT_EQ(copy.GetComponent<engine::InteractionSystem>()->speed, 1.5f);

  auto* copiedCup = copy.transform().Find("Cup")->gameObject().GetComponent<InteractionObject>();
  ASSERT_NE(copiedCup, nullptr);
  ASSERT_EQ(copiedCup->events.size(), 1u);
  EXPECT_TRUE(copiedCup->events[0].pause);
  EXPECT_EQ(copiedCup->events[0].messages[0].function, "FoodOnMouth");
  EXPECT_EQ(copiedCup->events[0].messages[0].recipient.get(), &copy);
  EXPECT_EQ(copiedCup->targets[0].target.get(), copiedGoal);
  // Keys (0, 0) and (1, 1) give 0.5 halfway, which shows that the curve came over with its keys
  // and its type.
  EXPECT_FLOAT_EQ(
      copiedCup->GetCurve(InteractionObject::WeightCurveType::RotationWeight)->Evaluate(0.5f),
      0.5f);

  // The goal is placed relative to the copy, and the solver weight goes from the copied 0.75 to 1.
  // With the effector's positionWeight also at 1, one frame must bring the copied hand within
  // 0.001 units of the copied goal.
  copiedGoal->SetPosition(copy.transform().position() + engine::Vector3(0.6f, 1.4f, 0.3f));
  copiedIk->solver.IKPositionWeight = 1;
  Frames(1);
  EXPECT_LT(glm::length(copiedHand->position() - copiedGoal->position()), 1e-3f);
}

}  // namespace
