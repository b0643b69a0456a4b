// Humanoid avatars: building from a bone-name map, bad maps, retargeting one clip onto two
// skeletons, bones frozen by a disabled animator, and root motion on and off.
#include <gtest/gtest.h>

#include "engine/log/LogCapture.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace sc::test {
namespace {

using engine::Animator;
using engine::AvatarBuilder;
using engine::HumanBodyBones;
using engine::Quat;
using engine::Quaternion;
using engine::Vector3;

// The arm turns from 0 to 90 degrees about z within a second. The head has a single key, so it
// holds one rotation, 90 degrees about y written as x, y, z, w.
const char* kWave = R"({"name": "Wave", "length": 1, "loop": true, "curves": [
  {"bone": "LeftUpperArm", "rotation": [{"time": 0, "euler": [0, 0, 0]}, {"time": 1, "euler": [0, 0, 90]}]},
  {"bone": "Head", "rotation": [{"time": 0, "quaternion": [0, 0.7071068, 0, 0.7071068]}]}]})";

// Positions are offsets from the bone's default position, not absolute ones. Without "loop" the
// clip runs once.
const char* kWalk = R"({"name": "Walk", "length": 1, "curves": [
  {"bone": "Hips", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, -0.3, 2]}]}]})";

const char* kWaveController = R"({"layers": [{"states": [{"name": "Wave", "clip": "Wave"},
                                                      {"name": "Walk", "clip": "Walk"}]}]})";

// Compares the angle between the two, so rounding in single components does not matter.
bool SameRotation(const Quaternion& a, const Quaternion& b) {
  return Quat::Angle(a, b) < 0.01f;
}

class AvatarTest : public AnimationTest {
 protected:
  AvatarTest() {
    WriteFile("Animation/Clips/Wave.json", kWave);
    WriteFile("Animation/Clips/Walk.json", kWalk);
  }
  Animator& Rig(Skeleton& skeleton) {
    auto& animator = skeleton.root->AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(Controller(kWaveController));
    animator.SetAvatar(AvatarBuilder::BuildHumanAvatar(*skeleton.root, skeleton.description));
    return animator;
  }
};

TEST_F(AvatarTest, BuildsAValidHumanoidAvatar) {
  Skeleton skeleton = MakeSkeleton("Gigi", "mixamorig:");
  engine::LogCapture capture;
  auto avatar = AvatarBuilder::BuildHumanAvatar(*skeleton.root, skeleton.description);
  EXPECT_TRUE(avatar->isValid());
  EXPECT_TRUE(avatar->isHuman());
  EXPECT_EQ(avatar->name(), "Gigi");
  // A complete mapping produces no message of any kind, not just no errors.
  EXPECT_TRUE(capture.lines().empty());
  auto& animator = skeleton.root->AddComponent<Animator>();
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Head), nullptr);  // no avatar yet
  animator.SetAvatar(avatar);
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Head), skeleton.Bone("Head"));
  // The human name has spaces and the transform has none; Bone strips them, while the description
  // keeps them.
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::LeftIndexProximal),
            skeleton.Bone("Left Index Proximal"));
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Jaw), nullptr);  // not mapped
}

// A bone name used twice binds the node a depth-first search from the root meets first.
TEST_F(AvatarTest, ABoneNameUsedTwiceBindsTheFirstNodeInDepthFirstOrder) {
  Skeleton skeleton = MakeSkeleton("Gigi", "mixamorig:");
  engine::Transform* head = skeleton.Bone("Head");
  // A later sibling of the hips (met after the whole hips subtree) and a child of the head
  // (met after the head itself) carry the head's name too.
  engine::GameObject::Create(head->gameObject().name(), skeleton.root->transform());
  engine::GameObject::Create(head->gameObject().name(), *head);
  auto avatar = AvatarBuilder::BuildHumanAvatar(*skeleton.root, skeleton.description);
  ASSERT_TRUE(avatar->isValid());
  auto& animator = skeleton.root->AddComponent<Animator>();
  animator.SetAvatar(avatar);
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Head), head);
}

TEST_F(AvatarTest, MissingRequiredBonesMakeItInvalidAndAreNamed) {
  Skeleton skeleton = MakeSkeleton("Gigi", "mixamorig:");
  auto& human = skeleton.description.human;
  // Two ways for a bone to be missing: LeftFoot loses its mapping although the transform exists,
  // and Head keeps its mapping but points to a transform that does not.
  std::erase_if(human, [](const engine::HumanBone& b) { return b.humanName == "LeftFoot"; });
  for (auto& bone : human)
    if (bone.humanName == "Head")
      bone.boneName = "mixamorig:Heed";
  engine::LogCapture capture;
  auto avatar = AvatarBuilder::BuildHumanAvatar(*skeleton.root, skeleton.description);
  EXPECT_FALSE(avatar->isValid());
  // Both are collected into one message. Their order is not that of the description, where Head
  // comes before the feet.
  EXPECT_EQ(capture.Texts(engine::LogType::Error),
            std::vector<std::string>{"AvatarBuilder: avatar 'Gigi' is not valid: missing required "
                                     "human bones: LeftFoot, Head ('mixamorig:Heed' not found)"});
  auto& animator = skeleton.root->AddComponent<Animator>();
  animator.SetAvatar(avatar);
  EXPECT_FALSE(animator.isHuman());
  // Hips was mapped correctly, but an invalid avatar gives no bones at all.
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Hips), nullptr);
}

TEST_F(AvatarTest, BadHumanNamesAndDoubleMappingsAreRefused) {
  Skeleton skeleton = MakeSkeleton("Gigi", "mixamorig:");
  skeleton.description.human.push_back({"mixamorig:Spine", "Tail", {}});
  // Spine is already mapped by MakeSkeleton, so this second entry is the duplicate. It and the
  // unknown name are reported together in a single error.
  skeleton.description.human.push_back({"mixamorig:Chest", "Spine", {}});
  engine::LogCapture capture;
  EXPECT_FALSE(AvatarBuilder::BuildHumanAvatar(*skeleton.root, skeleton.description)->isValid());
  EXPECT_EQ(capture.Texts(engine::LogType::Error),
            std::vector<std::string>{"AvatarBuilder: avatar 'Gigi' is not valid: 'Tail' is not a "
                                     "human bone name, human bone Spine is mapped twice "
                                     "('mixamorig:Spine', 'mixamorig:Chest')"});
}

TEST_F(AvatarTest, OneClipDrivesTwoSkeletonsRelativeToTheirDefaultPoses) {
  Skeleton mixamo = MakeSkeleton("Player", "mixamorig:");
  // The trailing space belongs to the prefix and stays in the names, as in "Bip01 LeftUpperArm".
  Skeleton biped = MakeSkeleton("Rival", "Bip01 ");
  const Quaternion bipedArm = Quat::Euler(10, 20, 30);
  // Set before Rig, so that this skeleton has a default pose different from the other one.
  biped.Bone("LeftUpperArm")->SetLocalRotation(bipedArm);
  Animator& first = Rig(mixamo);
  Animator& second = Rig(biped);
  Frames(1 + 30);  // half way through the wave
  const Quaternion wave = Quat::Euler(0, 0, 45);
  EXPECT_TRUE(SameRotation(mixamo.Bone("LeftUpperArm")->localRotation(), wave));
  // The clip's rotation goes on the right, which applies it in the bone's own default frame. The
  // two rotations do not commute, so the swapped product would be a different pose.
  EXPECT_TRUE(SameRotation(biped.Bone("LeftUpperArm")->localRotation(), bipedArm * wave));
  const Quaternion turn = Quat::Euler(0, 90, 0);
  EXPECT_TRUE(SameRotation(mixamo.Bone("Head")->localRotation(), turn));
  EXPECT_TRUE(SameRotation(biped.Bone("Head")->localRotation(), turn));
  // Bones the clip does not animate keep their pose.
  EXPECT_TRUE(SameRotation(biped.Bone("RightUpperArm")->localRotation(), Quat::Identity()));
  EXPECT_NEAR(first.GetCurrentAnimatorStateInfo(0).normalizedTime,
              second.GetCurrentAnimatorStateInfo(0).normalizedTime, 1e-7);
}

TEST_F(AvatarTest, DisabledAnimatorKeepsThePose) {
  Skeleton skeleton = MakeSkeleton("Gigi", "mixamorig:");
  Animator& animator = Rig(skeleton);
  Frames(1 + 20);
  animator.SetEnabled(false);
  const Quaternion pose = skeleton.Bone("LeftUpperArm")->localRotation();
  Frames(20);
  // Compared exactly, since nothing may write to the bone while the animator is off.
  EXPECT_EQ(skeleton.Bone("LeftUpperArm")->localRotation(), pose);
  animator.SetEnabled(true);
  Frames(1);
  // One advance turns the arm by 90 / 60 = 1.5 degrees, enough to tell a running animator from a
  // frozen one.
  EXPECT_FALSE(SameRotation(skeleton.Bone("LeftUpperArm")->localRotation(), pose));
}

TEST_F(AvatarTest, DestroyedBonesAreSkipped) {
  Skeleton skeleton = MakeSkeleton("Gigi", "mixamorig:");
  Animator& animator = Rig(skeleton);
  Frames(2);
  // Destroyed at once, so the lookups below must notice it without a frame in between.
  engine::Object::DestroyImmediate(&skeleton.Bone("LeftUpperArm")->gameObject());
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::LeftUpperArm), nullptr);
  EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::LeftHand), nullptr);  // its child
  // The clip still has a curve for the missing arm; it has to be passed over while the head's
  // curve goes on being applied.
  Frames(5);
  EXPECT_TRUE(SameRotation(skeleton.Bone("Head")->localRotation(), Quat::Euler(0, 90, 0)));
}

TEST_F(AvatarTest, RootMotionMovesTheTransformOnlyWhenOn) {
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    Skeleton skeleton = MakeSkeleton(on ? "On" : "Off", "mixamorig:");
    skeleton.root->transform().SetPosition(Vector3(5, 0, 0));
    // With this turn the clip's movement along z becomes movement along world x, which shows that
    // root motion follows the object's own direction.
    skeleton.root->transform().SetEulerAngles(Vector3(0, 90, 0));  // forward is +x
    Animator& animator = Rig(skeleton);
    animator.SetApplyRootMotion(on);
    animator.Play("Walk");
    Frames(1 + 30);  // half way: the clip root is at (0, -0.15, 1)
    const Vector3 position = skeleton.root->transform().position();
    const Vector3 hips = skeleton.Bone("Hips")->localPosition();
    if (on) {
      // 5 + 1 = 6: the horizontal movement goes into the root, and the hips give it up so that it
      // is not counted twice.
      EXPECT_NEAR(position.x, 6, 1e-4);
      EXPECT_NEAR(position.z, 0, 1e-4);
      EXPECT_NEAR(hips.z, 0, 1e-6);
    } else {
      EXPECT_NEAR(position.x, 5, 1e-6);
      // With root motion off the same movement stays in the hips' local position and the root does
      // not move.
      EXPECT_NEAR(hips.z, 1, 1e-4);
    }
    // MakeSkeleton puts the hips at 1, and the clip lowers them by 0.15 at half time, with root
    // motion on or off.
    EXPECT_NEAR(hips.y, 1 - 0.15, 1e-4);  // the vertical part stays in the pose
    EXPECT_NEAR(position.y, 0, 1e-6);
    Frames(60);  // past the end of a non-looping clip: no more motion
    // 90 advances are 1.5 s, but the clip ends after 1 s with 2 units covered: 5 + 2 = 7.
    EXPECT_NEAR(skeleton.root->transform().position().x, on ? 7 : 5, 1e-4);
    engine::Object::DestroyImmediate(skeleton.root);
  }
}

TEST_F(AvatarTest, LoopingRootMotionAccumulatesAcrossLoops) {
  WriteFile("Animation/Clips/Jog.json", R"({"length": 0.5, "loop": true, "curves": [
    {"bone": "Hips", "position": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 1]}]}]})");
  Skeleton skeleton = MakeSkeleton("Jogger", "mixamorig:");
  // Rig is not used and no avatar is set, so this root motion works without a bone map.
  auto& animator = skeleton.root->AddComponent<Animator>();
  animator.SetRuntimeAnimatorController(
      Controller(R"({"layers": [{"states": [{"name": "Jog", "clip": "Jog"}]}]})"));
  animator.SetApplyRootMotion(true);
  Frames(1 + 75);  // 1.25 s = 2.5 loops of 1 unit each
  // At each loop the hips curve falls from 1 back to 0. The root must not follow that jump; it
  // adds up two full loops and half of a third.
  EXPECT_NEAR(skeleton.root->transform().position().z, 2.5, 1e-3);
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.5, 1e-5);
}

}  // namespace
}  // namespace sc::test
