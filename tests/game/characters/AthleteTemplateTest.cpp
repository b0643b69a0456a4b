/*
 * Checks the authored athlete and rival prefabs against what the character code expects of them:
 * bone names, proportions, name plate, IK references and colours. Tests instantiate a prefab and
 * inspect the components on the copy. AthleteInLevelTest adds a temporary level that includes the
 * same athlete twice, to show that overrides change one copy and leave the other alone. Body and
 * avatar set-up comes before the checks on bound bones, and the idle pose needs some frames to
 * play before it can be measured.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationResources.h"
#include "engine/animation/Animator.h"
#include "engine/animation/HumanBodyBones.h"
#include "engine/core/GameObject.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/log/LogCapture.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "game/characters/CharacterController.h"
#include "game/characters/CharacterCreationController.h"
#include "game/characters/CharacterData.h"
#include "game/characters/HeadCanvasPositionController.h"
#include "tests/game/characters/CharacterTestKit.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FindDeep.h"

namespace sc::test {
namespace {

using game::CharacterCreationController;

TEST(AthleteResources, TheCharacterFilesLoadWithoutErrors) {
  // This test has no fixture, so it creates the engine itself before any resource is loaded.
  engine::Engine engine;
  for (const char* path :
       {"Characters/Athlete", "Characters/Rival", "Characters/PlayerData", "Characters/RivalData",
        "Characters/CountryFlags", "UI/CharCustomizationPopUp"}) {
    // A failed check does not end the loop, so one run lists each file that cannot be loaded, with
    // the loader's own message.
    EXPECT_TRUE(engine::Resources::Load(path)) << engine::Resources::lastError();
  }
  EXPECT_TRUE(engine::AnimationResources::LoadController("Athlete"))
      << engine::AnimationResources::lastError();
}

class AthleteTemplateTest : public EngineTest {
 protected:
  // The seed is fixed before a test spawns anything, so that values drawn from engine::Random can
  // repeat from run to run.
  AthleteTemplateTest() { engine::Random::InitState(5); }
  engine::GameObject& Spawn() {
    const engine::GameObject* prefab = engine::Resources::Load("Characters/Athlete");
    EXPECT_TRUE(prefab) << engine::Resources::lastError();
    return engine::Object::Instantiate(*prefab);
  }
  // Lives as long as the fixture, so it also holds messages logged while characters are
  // instantiated and their avatars built.
  engine::LogCapture _log;
};

TEST_F(AthleteTemplateTest, TheModelCarriesEveryMappedBoneAndTheRigBindsThemAll) {
  engine::GameObject& athlete = Spawn();
  auto* body = athlete.GetComponent<CharacterCreationController>();
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->Gigi(), nullptr);
  engine::Transform& gigi = body->Gigi()->transform();
  // The map goes from the model's bone name to the human bone name. This loop checks that the
  // model has each mapped bone; the loop further down starts from the human side and goes back
  // through the same map.
  for (const auto& [model, human] : CharacterCreationController::HumanSkeletonNames())
    EXPECT_NE(FindDeep(gigi, model), nullptr) << model;

  // The avatar has to be built before the animator can report a human rig or return bound bones.
  ASSERT_TRUE(body->BuildAvatar());
  auto* animator = athlete.GetComponent<engine::Animator>();
  ASSERT_TRUE(animator->isHuman()) << testing::PrintToString(_log.Texts());
  EXPECT_EQ(animator->avatar()->name(), "Gigi");
  for (int i = 0; i < engine::HumanTrait::BoneCount; ++i) {
    const auto bone = engine::HumanBodyBones(i);
    const std::string human(engine::HumanTrait::BoneName(bone));
    // The eyes and the jaw are the only human bones that may stay unbound.
    if (bone == engine::HumanBodyBones::LeftEye || bone == engine::HumanBodyBones::RightEye ||
        bone == engine::HumanBodyBones::Jaw)
      continue;
    engine::Transform* bound = animator->GetBoneTransform(bone);
    ASSERT_NE(bound, nullptr) << human;
    // A bone that is bound but to the wrong joint, such as left for right, passes the null check
    // and fails here, because its model name maps back to another human name.
    EXPECT_EQ(CharacterCreationController::HumanSkeletonNames().at(bound->gameObject().name()),
              human);
  }
}

TEST_F(AthleteTemplateTest, TheBodyStandsOnTheGroundAboutOnePointEightTall) {
  engine::GameObject& athlete = Spawn();
  engine::Transform& gigi =
      athlete.GetComponent<CharacterCreationController>()->Gigi()->transform();
  const float top = FindDeep(gigi, "mixamorig:HeadTop_End")->position().y;
  const float toe = FindDeep(gigi, "mixamorig:LeftToeBase")->position().y;
  EXPECT_GT(top, 1.7f);
  EXPECT_LT(top, 1.9f);
  // Accepts heights from -0.01 to 0.03, so the toe may lie slightly below or above the ground.
  EXPECT_NEAR(toe, 0.01f, 0.02f);
  // Limb bones point along their own y, so a length factor stretches the limb.
  const engine::Vector3 arm = FindDeep(gigi, "mixamorig:LeftArm")->up();
  // The arm runs sideways and the leg below runs down, each along its local y.
  // BoneRef::SetLenghtWithScale changes only that axis, so a bone turned another way would grow
  // thicker and not longer.
  EXPECT_NEAR(arm.x, -1, 1e-4) << "the character's left is -x";
  EXPECT_NEAR(FindDeep(gigi, "mixamorig:RightUpLeg")->up().y, -1, 1e-4);
}

TEST_F(AthleteTemplateTest, ThePlayerStartsWithNormalClothesAndTheNamePlateAboveTheHead) {
  engine::GameObject& athlete = Spawn();
  auto* body = athlete.GetComponent<CharacterCreationController>();
  EXPECT_EQ(body->GetBodyType(), game::BodyType::Custom);
  // The player's animator is off after spawning, whereas the rival tests below expect theirs to be
  // on.
  EXPECT_FALSE(athlete.GetComponent<engine::Animator>()->enabled());
  EXPECT_FLOAT_EQ(body->BodyMaterial()->GetFloat("_BumpScale"), 0);
  EXPECT_TRUE(athlete.transform().Find("NamePlate"));
  auto* plate =
      athlete.transform().Find("NamePlate")->gameObject().GetComponent<game::CharacterController>();
  ASSERT_NE(plate, nullptr);
  ASSERT_NE(plate->NameText(), nullptr);
  EXPECT_EQ(plate->NameText()->text(), "YOU");
  EXPECT_FALSE(plate->NameText()->gameObject().activeSelf()) << "shown when the contest starts";
  ASSERT_NE(plate->Image(), nullptr);
  EXPECT_EQ(plate->Image()->sprite(), "UI/PlayerArrow");
  engine::Transform* head = FindDeep(athlete.transform(), "mixamorig:Head");
  // Measured from the head bone's own position, not from the top of the head, hence the margin of
  // 0.4.
  EXPECT_GT(plate->transform().position().y, head->position().y + 0.4f);

  auto* ik = athlete.GetComponent<engine::FullBodyBipedIK>();
  ASSERT_NE(ik, nullptr);
  // Compares pointers, so the IK has to refer to the bones of this very copy and not to equally
  // named bones elsewhere.
  EXPECT_EQ(ik->references.leftHand.get(), FindDeep(athlete.transform(), "mixamorig:LeftHand"));
  EXPECT_EQ(ik->references.rightHand.get(), FindDeep(athlete.transform(), "mixamorig:RightHand"));
  // With a weight of 0 the effector does not pull the left hand away from its animated position.
  EXPECT_FLOAT_EQ(ik->solver.leftHandEffector.positionWeight, 0);
}

// A level in a resources folder of its own that includes the athlete twice, as the lifting
// levels do: the rival's type, plate data and colours come from overrides.
class AthleteInLevelTest : public AthleteTemplateTest {
 protected:
  AthleteInLevelTest() {
    // Written in the constructor, so the level exists before the test body loads it. An override
    // without an object is aimed at the athlete's root, while Data and Look/Shirt name children by
    // path. The player entry has no overrides and keeps the prefab's values, which makes it the
    // control for the comparisons.
    _resources.Write("Levels/Level_Test.json", R"({
      "name": "Level_Test",
      "children": [
        {"name": "Player", "prefab": "Characters/Athlete", "transform": {"position": [-1, 0, 0]}},
        {"name": "Rival", "prefab": "Characters/Athlete", "transform": {"position": [1, 0, 0]},
         "overrides": [
           {"type": "CharacterCreationController", "fields": {"_bodyType": 2, "_bodyColor": "#8D5524"}},
           {"object": "Data", "type": "CharacterData", "fields": {"_characterType": 1}},
           {"object": "Look/Shirt", "type": "MaterialTint", "fields": {"_color": "#C62828"}},
           {"type": "Animator", "fields": {"_controller": "Athlete"}}
         ]}
      ]})");
  }
  ScopedResources _resources;
};

// Expects a Shirt_Normal with a Renderer somewhere below the athlete. It reads the shared
// material, so two athletes using one material would give equal colours and fail the comparisons.
engine::Color ShirtColor(engine::GameObject& athlete) {
  engine::Transform* shirt = FindDeep(athlete.transform(), "Shirt_Normal");
  return shirt->gameObject().GetComponent<engine::Renderer>()->sharedMaterial()->color();
}

TEST_F(AthleteInLevelTest, TheRivalIsALifterWithItsOwnLookAndPlate) {
  const engine::GameObject* level = engine::Resources::Load("Levels/Level_Test");
  ASSERT_TRUE(level) << engine::Resources::lastError();
  engine::GameObject& copy = engine::Object::Instantiate(*level);
  engine::GameObject& player = copy.transform().Find("Player")->gameObject();
  engine::GameObject& rival = copy.transform().Find("Rival")->gameObject();

  auto* rivalBody = rival.GetComponent<CharacterCreationController>();
  auto* playerBody = player.GetComponent<CharacterCreationController>();
  EXPECT_EQ(rivalBody->GetBodyType(), game::BodyType::Lifting);
  // The two factors always add up to -1 for a lifter: an arm factor of -0.4 goes with a leg factor
  // of -0.6. The test checks the sum because the split is not fixed.
  EXPECT_NEAR(rivalBody->ArmLenghtFactor() + rivalBody->LegLenghtFactor(), -1, 1e-6);
  EXPECT_GE(rivalBody->FatFitFactor(), 0.5f);
  EXPECT_EQ(playerBody->GetBodyType(), game::BodyType::Custom);

  // The override #8D5524 holds the bytes 141, 85 and 36, which give about 0.553, 0.333 and 0.141
  // after division by 255.
  EXPECT_EQ(rivalBody->BodyMaterial()->color(),
            engine::Color(0x8D / 255.f, 0x55 / 255.f, 0x24 / 255.f));
  EXPECT_NE(playerBody->BodyMaterial()->color(), rivalBody->BodyMaterial()->color());
  EXPECT_EQ(ShirtColor(rival), engine::Color(0xC6 / 255.f, 0x28 / 255.f, 0x28 / 255.f));
  EXPECT_NE(ShirtColor(player), ShirtColor(rival));

  auto* rivalPlate =
      rival.transform().Find("NamePlate")->gameObject().GetComponent<game::CharacterController>();
  auto* playerPlate =
      player.transform().Find("NamePlate")->gameObject().GetComponent<game::CharacterController>();
  EXPECT_EQ(playerPlate->NameText()->text(), "YOU");
  EXPECT_NE(rivalPlate->NameText()->text(), "YOU");
  // Searching backwards from position 0 can only match at the start, so this tests for the prefix
  // Flags/ and leaves the country open.
  EXPECT_EQ(rivalPlate->Image()->sprite().rfind("Flags/", 0), 0u) << rivalPlate->Image()->sprite();
  // The rival stands at x = 1 in the level, so the plate has to move with its athlete and not stay
  // at the prefab's place.
  EXPECT_NEAR(rivalPlate->transform().position().x, 1, 0.01f);

  // The rival's rig is built and its idle plays: the arms come down from the rest pose.
  auto* animator = rival.GetComponent<engine::Animator>();
  EXPECT_TRUE(animator->enabled());
  ASSERT_TRUE(animator->isHuman());
  engine::Transform* arm = animator->GetBoneTransform(engine::HumanBodyBones::LeftUpperArm);
  Frames(10);
  // In the rest pose the arm points sideways, with y near 0. A y below -0.8 means it now hangs
  // within about 37 degrees of straight down, which shows that the idle clip really moves the
  // bones.
  EXPECT_LT(arm->TransformDirection({0, 1, 0}).y, -0.8f);
  // Comparing with an empty list, and not just its size, prints the unexpected messages when this
  // fails.
  EXPECT_EQ(_log.Texts(engine::LogType::Error), std::vector<std::string>{});
}

// Covers the Rival prefab used directly, without a level or overrides to turn an athlete into an
// opponent.
TEST_F(AthleteTemplateTest, TheReadyMadeRivalIsALifterDressedApart) {
  engine::GameObject& player = Spawn();
  const engine::GameObject* prefab = engine::Resources::Load("Characters/Rival");
  ASSERT_TRUE(prefab) << engine::Resources::lastError();
  engine::GameObject& rival = engine::Object::Instantiate(*prefab);
  EXPECT_EQ(rival.name(), "Rival");
  EXPECT_EQ(rival.GetComponent<CharacterCreationController>()->GetBodyType(),
            game::BodyType::Lifting);
  EXPECT_NE(ShirtColor(player), ShirtColor(rival));
  EXPECT_NE(player.GetComponent<CharacterCreationController>()->BodyMaterial()->color(),
            rival.GetComponent<CharacterCreationController>()->BodyMaterial()->color());
  auto* plate =
      rival.transform().Find("NamePlate")->gameObject().GetComponent<game::CharacterController>();
  EXPECT_EQ(plate->CharacterData()->CharacterType(),
            game::CharacterData::CharacterTypes::OpponentCharacter);
  EXPECT_TRUE(rival.GetComponent<engine::Animator>()->enabled());
}

}  // namespace
}  // namespace sc::test
