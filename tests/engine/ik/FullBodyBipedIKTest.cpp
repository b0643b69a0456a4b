// The full-body solver on a small biped: reach, blend weights, rotation, body and shoulder
// effectors, the solver switch and the return to the animated pose.
#include "engine/ik/FullBodyBipedIK.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/log/LogCapture.h"
#include "tests/engine/ik/BipedRig.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::FullBodyBipedEffector;
using engine::FullBodyBipedIK;
using engine::IKEffector;
using engine::Quat;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Tolerance for points that are reached by bending a limb. Points that are placed directly or must
// stay put are mostly held to the tighter 1e-5.
constexpr float kReach = 1e-3f;

float Distance(const Vector3& a, const Vector3& b) {
  return glm::length(a - b);
}

// Distance of `point` from the line through `a` towards `b`.
float OffLine(const Vector3& point, const Vector3& a, const Vector3& b) {
  // Subtracting the part of rel that runs along dir leaves the perpendicular part, whose length is
  // the distance. The points a and b must differ, as normalizing a zero vector has no valid
  // result.
  const Vector3 dir = glm::normalize(b - a);
  const Vector3 rel = point - a;
  return glm::length(rel - dir * glm::dot(rel, dir));
}

struct Limb {
  const char* name;
  FullBodyBipedEffector end;
  Transform* engine::BipedReferences::*upper;
};

// Gives each test a fresh rig with a bound solver on its hero. The tests set effector values, run
// a frame so that the solver acts, and then read the bones back.
class FullBodyBipedIKTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    Frames(1);
    rig = sc::test::BipedRig::Make();
    ik = &rig.hero->AddComponent<FullBodyBipedIK>();
    ik->SetReferences(rig.bones);
  }
  // Takes a pointer to member, so that a table can name a bone without having a rig at hand.
  Transform& B(engine::Ref<Transform> engine::BipedReferences::*bone) { return *(rig.bones.*bone); }
  // Returns a reference, so writing to the result changes the solver's own effector.
  IKEffector& E(FullBodyBipedEffector effector) { return ik->solver.GetEffector(effector); }

  sc::test::BipedRig rig;
  FullBodyBipedIK* ik = nullptr;
};

// Describes one limb by its end effector and three bones. The bones are pointers to members
// because every test builds its own rig, while the table is shared by all of them.
struct Chain {
  const char* name;
  FullBodyBipedEffector end;
  engine::Ref<Transform> engine::BipedReferences::*upper;
  engine::Ref<Transform> engine::BipedReferences::*middle;
  engine::Ref<Transform> engine::BipedReferences::*tip;
};

using R = engine::BipedReferences;
const Chain kChains[] = {
    {"left arm", FullBodyBipedEffector::LeftHand, &R::leftUpperArm, &R::leftForearm, &R::leftHand},
    {"right arm", FullBodyBipedEffector::RightHand, &R::rightUpperArm, &R::rightForearm,
     &R::rightHand},
    {"left leg", FullBodyBipedEffector::LeftFoot, &R::leftThigh, &R::leftCalf, &R::leftFoot},
    {"right leg", FullBodyBipedEffector::RightFoot, &R::rightThigh, &R::rightCalf, &R::rightFoot},
};

TEST_F(FullBodyBipedIKTest, EveryLimbReachesAReachableTargetAndKeepsItsBoneLengths) {
  for (const Chain& chain : kChains) {
    SCOPED_TRACE(chain.name);
    Transform &upper = B(chain.upper), &middle = B(chain.middle), &tip = B(chain.tip);
    // The root and the bone lengths are measured before the solve, since afterwards they are what
    // the moved limb is compared with.
    const Vector3 root = upper.position();
    const float upperLength = Distance(upper.position(), middle.position());
    const float lowerLength = Distance(middle.position(), tip.position());
    // The offset is sqrt(0.12), about 0.35 long. That is well inside the reach of an arm (about
    // 0.63) and of a leg (about 1.0), so one offset serves all four limbs.
    const Vector3 target = root + Vector3(0.2f, -0.2f, 0.2f);
    E(chain.end).position = target;
    E(chain.end).positionWeight = 1;
    Frames(1);
    EXPECT_LT(Distance(tip.position(), target), kReach);
    // The limb has to reach by turning its bones: the upper bone stays at its place and neither
    // bone may stretch.
    EXPECT_LT(Distance(upper.position(), root), 1e-5f);
    EXPECT_NEAR(Distance(upper.position(), middle.position()), upperLength, 1e-4f);
    EXPECT_NEAR(Distance(middle.position(), tip.position()), lowerLength, 1e-4f);
    // Switches this effector off so that the next limb is solved without it.
    E(chain.end).positionWeight = 0;
  }
}

TEST_F(FullBodyBipedIKTest, AnUnreachableTargetGetsTheLimbStraightTowardsIt) {
  for (const Chain& chain : kChains) {
    SCOPED_TRACE(chain.name);
    Transform &upper = B(chain.upper), &middle = B(chain.middle), &tip = B(chain.tip);
    // The two bone lengths added together are the farthest the tip can get from the upper bone.
    const float length =
        Distance(upper.position(), middle.position()) + Distance(middle.position(), tip.position());
    // About 3.2 away, more than three times the length of a leg.
    const Vector3 target = upper.position() + Vector3(3, 0.5f, 1);
    E(chain.end).position = target;
    E(chain.end).positionWeight = 1;
    Frames(1);
    // The tip can be a full limb length away only if both bones are in line. The next two checks
    // make sure that this line points at the target.
    EXPECT_NEAR(Distance(upper.position(), tip.position()), length, 1e-4f);
    EXPECT_LT(OffLine(tip.position(), upper.position(), target), kReach);
    EXPECT_LT(OffLine(middle.position(), upper.position(), target), kReach);
    E(chain.end).positionWeight = 0;
  }
}

TEST_F(FullBodyBipedIKTest, WeightZeroLeavesTheAnimatedPoseAndHalfGoesHalfway) {
  Transform& hand = *rig.bones.leftHand;
  Transform& fore = *rig.bones.leftForearm;
  Transform& upper = *rig.bones.leftUpperArm;
  // Local rotations are saved, because they are what bending the limb changes.
  const Quaternion upperPose = upper.localRotation(), forePose = fore.localRotation();
  const Vector3 animated = hand.position();
  // Relative to the shoulder at (0.5, 1.5, 0) this is (0.2, -0.2, 0.2), about 0.35 away and so
  // within reach.
  const Vector3 target(0.7f, 1.3f, 0.2f);
  IKEffector& effector = E(FullBodyBipedEffector::LeftHand);
  effector.position = target;

  effector.positionWeight = 0;
  Frames(1);
  // Compared exactly: at weight zero the pose must be the animated one itself, not a recomputed
  // one that comes close.
  EXPECT_EQ(upper.localRotation(), upperPose);
  EXPECT_EQ(fore.localRotation(), forePose);

  effector.positionWeight = 0.5f;
  Frames(1);
  // The hand starts at (1.1, 1.5, 0), so half weight aims at (0.9, 1.4, 0.1).
  EXPECT_LT(Distance(hand.position(), (animated + target) * 0.5f), kReach);

  effector.positionWeight = 1;
  Frames(1);
  EXPECT_LT(Distance(hand.position(), target), kReach);

  // Going back to zero after real solves shows that no part of the earlier bending stays behind.
  effector.positionWeight = 0;
  Frames(1);
  EXPECT_EQ(upper.localRotation(), upperPose);
  EXPECT_EQ(fore.localRotation(), forePose);
}

TEST_F(FullBodyBipedIKTest, RotationWeightSlerpsTheHandTowardsTheEffectorRotation) {
  Transform& hand = *rig.bones.rightHand;
  const Quaternion animated = hand.rotation();
  const Quaternion goal = Quat::Euler(0, 90, 40);
  IKEffector& effector = E(FullBodyBipedEffector::RightHand);
  effector.rotation = goal;
  const Vector3 position = hand.position();

  effector.rotationWeight = 1;
  Frames(1);
  EXPECT_LT(Quat::Angle(hand.rotation(), goal), 0.05f);
  EXPECT_LT(Distance(hand.position(), position), 1e-5f);  // turning alone does not move it

  effector.rotationWeight = 0.5f;
  Frames(1);
  const float full = Quat::Angle(animated, goal);
  // Half the angle from the animated rotation would also fit turns about other axes. Checking half
  // the angle to the goal as well pins the result to the shortest arc between the two.
  EXPECT_NEAR(Quat::Angle(animated, hand.rotation()), full / 2, 0.05f);
  EXPECT_NEAR(Quat::Angle(hand.rotation(), goal), full / 2, 0.05f);
}

TEST_F(FullBodyBipedIKTest, TheElbowKeepsTheSideOfItsAnimatedBend) {
  // In front of the shoulder, at z 0.25, so the hand moves forwards while the elbow has to stay
  // behind.
  const Vector3 target(0.6f, 1.3f, 0.25f);
  E(FullBodyBipedEffector::LeftHand).position = target;
  E(FullBodyBipedEffector::LeftHand).positionWeight = 1;
  Frames(1);
  const Vector3 shoulder = rig.bones.leftUpperArm->position();
  const Vector3 elbow = rig.bones.leftForearm->position();
  const Vector3 dir = glm::normalize(target - shoulder);
  // Removes the part of the elbow offset that runs along the line from shoulder to target. What
  // remains points to the side on which the elbow sticks out.
  const Vector3 bend = (elbow - shoulder) - dir * glm::dot(elbow - shoulder, dir);
  EXPECT_LT(bend.z, -0.05f);  // animated backwards, still backwards
}

// A straight limb has no bend whose side could be kept, so the facing must decide. Facing 0 should
// push the elbow to negative z, and turning by 180 degrees should push it to positive z.
TEST_F(FullBodyBipedIKTest, AStraightLimbBendsAwayFromTheCharactersFacing) {
  struct Case {
    float facing;
    float sign;  // of the elbow's z offset
  };
  for (const Case c : {Case{0, -1}, Case{180, 1}}) {
    SCOPED_TRACE(c.facing);
    auto& arm = engine::GameObject::Create("Arm");
    // The facing object is not a parent of the arm, so turning it changes the facing but leaves
    // the bones where they are.
    auto& facing = engine::GameObject::Create("Facing").transform();
    facing.SetEulerAngles({0, c.facing, 0});
    Transform& upper = sc::test::BipedRig::Bone("Upper", arm.transform(), {0, 0, 0});
    // All three bones lie on the x axis, which makes the arm exactly straight.
    Transform& fore = sc::test::BipedRig::Bone("Fore", upper, {0.3f, 0, 0});
    Transform& hand = sc::test::BipedRig::Bone("Hand", fore, {0.6f, 0, 0});
    auto& straight = arm.AddComponent<FullBodyBipedIK>();
    engine::BipedReferences bones;
    bones.root = facing;
    bones.leftUpperArm = upper;
    bones.leftForearm = fore;
    bones.leftHand = hand;
    straight.SetReferences(bones);
    // The arm is 0.6 long, so a target at 0.4 on its own line forces it to fold.
    straight.solver.leftHandEffector.position = {0.4f, 0, 0};
    straight.solver.leftHandEffector.positionWeight = 1;
    Frames(1);
    EXPECT_LT(Distance(hand.position(), {0.4f, 0, 0}), kReach);
    // With two bones of 0.3 and a hand at 0.4, the elbow sits sqrt(0.3² - 0.2²), about 0.22, off
    // the line, which is clear of the 0.1 limit. The sign checks the side.
    EXPECT_GT(fore.position().z * c.sign, 0.1f);
    // Destroyed at once, so that this arm takes no part in the frame of the next case.
    engine::Object::DestroyImmediate(&arm);
  }
}

TEST_F(FullBodyBipedIKTest, TheSolverSwitchAndTheMasterWeight) {
  Transform& hand = *rig.bones.leftHand;
  const Vector3 animated = hand.position();
  const Vector3 target(0.7f, 1.3f, 0.2f);
  E(FullBodyBipedEffector::LeftHand).position = target;
  E(FullBodyBipedEffector::LeftHand).positionWeight = 1;

  ik->SetEnabled(false);
  Frames(1);
  // A disabled component must not solve, although its effector has full weight.
  EXPECT_EQ(hand.position(), animated);

  ik->SetEnabled(true);
  Frames(1);
  EXPECT_LT(Distance(hand.position(), target), kReach);
  ik->SetEnabled(false);  // back to the animated pose at once
  // No frame runs between the switch and this check, so disabling itself has to restore the pose.
  EXPECT_LT(Distance(hand.position(), animated), 1e-6f);

  ik->SetEnabled(true);
  ik->solver.IKPositionWeight = 0;
  Frames(1);
  EXPECT_LT(Distance(hand.position(), animated), 1e-6f);
  // The master weight scales the effector's own weight: 0.5 times 1 gives the same midpoint as an
  // effector weight of 0.5.
  ik->solver.IKPositionWeight = 0.5f;
  Frames(1);
  EXPECT_LT(Distance(hand.position(), (animated + target) * 0.5f), kReach);
}

TEST_F(FullBodyBipedIKTest, TheBodyEffectorMovesThePelvisAndEverythingOnIt) {
  Transform& pelvis = *rig.bones.pelvis;
  Transform& hand = *rig.bones.rightHand;
  const Vector3 start = pelvis.position(), handStart = hand.position();
  const Vector3 target(0, 0.6f, 0.4f);
  E(FullBodyBipedEffector::Body).position = target;
  // Full weight comes first on purpose: the 0.5 pass must be measured from the animated pose, not
  // from where the first pass left the pelvis.
  for (float weight : {1.0f, 0.5f}) {
    SCOPED_TRACE(weight);
    E(FullBodyBipedEffector::Body).positionWeight = weight;
    Frames(1);
    // The full offset is (0, -0.4, 0.4), and at half weight it is (0, -0.2, 0.2). The hand hangs
    // below the pelvis and has no weight of its own, so it moves by the same amount.
    const Vector3 offset = (target - start) * weight;
    EXPECT_LT(Distance(pelvis.position(), start + offset), 1e-5f);
    EXPECT_LT(Distance(hand.position(), handStart + offset), 1e-5f);
  }
}

TEST_F(FullBodyBipedIKTest, ShoulderEffectorsPullTheUpperArmBeforeTheHandReaches) {
  Transform& upper = *rig.bones.leftUpperArm;
  Transform& hand = *rig.bones.leftHand;
  const Vector3 start = upper.position();
  const Vector3 shoulder(0.4f, 1.6f, 0.1f);
  E(FullBodyBipedEffector::LeftShoulder).position = shoulder;
  E(FullBodyBipedEffector::LeftShoulder).positionWeight = 0.5f;
  Frames(1);
  // Halfway from (0.5, 1.5, 0) to (0.4, 1.6, 0.1) is (0.45, 1.55, 0.05).
  EXPECT_LT(Distance(upper.position(), (start + shoulder) * 0.5f), 1e-5f);

  E(FullBodyBipedEffector::LeftShoulder).positionWeight = 1;
  // About 0.41 from the moved shoulder, so the arm can still reach it.
  const Vector3 target(0.6f, 1.4f, 0.4f);
  E(FullBodyBipedEffector::LeftHand).position = target;
  E(FullBodyBipedEffector::LeftHand).positionWeight = 1;
  Frames(1);
  // Both effectors have to hold together: reaching with the hand may not drag the upper arm off
  // its own target.
  EXPECT_LT(Distance(upper.position(), shoulder), 1e-5f);
  EXPECT_LT(Distance(hand.position(), target), kReach);
  // The right arm has no weighted effector and must keep its place from the rig.
  EXPECT_LT(Distance(rig.bones.rightUpperArm->position(), {-0.5f, 1.5f, 0}), 1e-5f);
}

TEST_F(FullBodyBipedIKTest, EachSolveStartsFromTheAnimatedPose) {
  Transform& fore = *rig.bones.leftForearm;
  Transform& upper = *rig.bones.leftUpperArm;
  const Quaternion upperPose = upper.localRotation();
  E(FullBodyBipedEffector::LeftHand).position = {0.7f, 1.3f, 0.2f};
  E(FullBodyBipedEffector::LeftHand).positionWeight = 1;
  Frames(1);
  // The result of a single solve, which ten more frames must reproduce exactly. If a solve started
  // from the previous result, the rotation would be free to drift.
  const Quaternion once = fore.localRotation();
  Frames(10);  // a frozen animator: no accumulation
  EXPECT_EQ(fore.localRotation(), once);

  // Written after a solve, so the solver has to take this as the new animated pose instead of
  // putting back the one it had stored.
  fore.SetLocalRotation(Quat::Euler(0, 0, 30));  // what an animator writes
  const Quaternion animated = fore.localRotation();
  E(FullBodyBipedEffector::LeftHand).positionWeight = 0;
  Frames(1);
  EXPECT_EQ(fore.localRotation(), animated);
  // The upper arm was not written to, so it returns to the rotation it had before the first solve.
  EXPECT_EQ(upper.localRotation(), upperPose);
}

TEST_F(FullBodyBipedIKTest, AnEffectorTargetIsFollowedEveryFrame) {
  Transform& goal = engine::GameObject::Create("Goal").transform();
  goal.SetPosition({-0.7f, 1.3f, 0.2f});
  IKEffector& effector = E(FullBodyBipedEffector::RightHand);
  // With a target set, the test never writes effector.position itself; the last check shows that
  // it takes on the target's position.
  effector.target = goal;
  effector.positionWeight = 1;
  Frames(1);
  EXPECT_LT(Distance(rig.bones.rightHand->position(), goal.position()), kReach);
  // Moved without touching the effector again. The new place is about 0.47 from the right shoulder
  // and still within reach.
  goal.SetPosition({-0.8f, 1.2f, -0.2f});
  Frames(1);
  EXPECT_LT(Distance(rig.bones.rightHand->position(), goal.position()), kReach);
  EXPECT_EQ(effector.position, goal.position());
}

// No frame has run since SetReferences in SetUp, so binding alone must have initiated the solver
// and placed the effectors.
TEST_F(FullBodyBipedIKTest, BindingPutsEffectorsAtTheirBones) {
  EXPECT_TRUE(ik->solver.initiated());
  EXPECT_EQ(E(FullBodyBipedEffector::LeftHand).position, rig.bones.leftHand->position());
  EXPECT_EQ(E(FullBodyBipedEffector::RightShoulder).position, rig.bones.rightUpperArm->position());
  EXPECT_EQ(E(FullBodyBipedEffector::Body).position, rig.bones.pelvis->position());
  EXPECT_EQ(E(FullBodyBipedEffector::LeftFoot).bone.get(), rig.bones.leftFoot.get());
}

TEST_F(FullBodyBipedIKTest, ALimbThatIsNotAChainIsLoggedAndLeftAlone) {
  // Must exist before SetReferences, because the error is logged while binding and not during a
  // frame.
  engine::LogCapture log;
  // Works on a copy, so rig.bones still names the real bones for the checks.
  engine::BipedReferences bones = rig.bones;
  bones.leftHand = rig.bones.rightHand;  // not below the left forearm
  const Vector3 hand = rig.bones.rightHand->position();
  ik->SetReferences(bones);
  // Comparing the whole list also proves that the other limbs log no error.
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            std::vector<std::string>{"FullBodyBipedIK on 'Hero': the left arm (leftUpperArm, "
                                     "leftForearm, leftHand) is not a chain of descendants; that "
                                     "limb is left alone"});
  E(FullBodyBipedEffector::LeftHand).position = {0.7f, 1.3f, 0.2f};
  E(FullBodyBipedEffector::LeftHand).positionWeight = 1;
  Frames(1);
  // The right hand was passed as the left arm's tip, so an attempt to solve that limb could have
  // moved it.
  EXPECT_EQ(rig.bones.rightHand->position(), hand);
}

}  // namespace
