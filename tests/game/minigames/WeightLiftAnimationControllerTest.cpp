// One contestant's animation controller on a bare rig: the freeze after customization, the walk to
// the walk point, the grip on "crouch.finished" that starts the lift, and the end animation.
#include "game/minigames/lifting/WeightLiftAnimationController.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "engine/animation/AnimationResources.h"
#include "engine/animation/Animator.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "game/minigames/lifting/AnimationMessageSender.h"
#include "game/minigames/lifting/WeightLiftOpponentController.h"
#include "game/minigames/lifting/WeightLiftPlayerController.h"
#include "tests/game/minigames/WeightLiftTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/OwnedEventTestSeams.h"

namespace sc::test {
namespace {

using engine::Vector3;
using game::WeightLiftAnimationController;

class WeightLiftAnimationControllerTest : public EngineTest {
 protected:
  // A contestant at `start` with the lifting controller, an IK component and a player lift.
  void Make(Vector3 start, Vector3 walkTo) {
    bar = &MakeBar(0, {walkTo.x, 0.2f, walkTo.z + 0.35f});
    engine::GameObject& point = engine::GameObject::Create("WalkPoint");
    point.transform().SetPosition(walkTo);
    engine::GameObject& object = engine::GameObject::Create("Lifter");
    object.transform().SetPosition(start);
    object.transform().SetEulerAngles({0, 180, 0});
    animator = &object.AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(
        engine::AnimationResources::LoadController("LiftingAthlete"));
    ik = &object.AddComponent<engine::FullBodyBipedIK>();
    lift = &object.AddComponent<game::WeightLiftPlayerController>();
    lift->SetBarbell(bar);
    // Authored the way the level template does it.
    animation = &object.AddComponent<WeightLiftAnimationController>();
    walkPoint = &point.transform();
    SetWalkPoint(*animation, point.transform());
    Frames(1);
  }
  static void SetWalkPoint(WeightLiftAnimationController& controller, engine::Transform& point);
  std::string State() const {
    for (const char* name : {"Idle", "Walk", "Crouch", "Hold", "Won", "Lost"})
      if (animator->GetCurrentAnimatorStateInfo(0).IsName(name))
        return name;
    return "";
  }
  float Yaw() const {
    float yaw = animation->transform().eulerAngles().y;
    return yaw > 180 ? yaw - 360 : yaw;
  }
  void Send(const std::string& message) {
    RaiseForTest(animator->GetBehaviour<game::AnimationMessageSender>()->OnMessage, message);
  }

  game::BarbellController* bar = nullptr;
  engine::Animator* animator = nullptr;
  engine::FullBodyBipedIK* ik = nullptr;
  game::WeightLiftPlayerController* lift = nullptr;
  WeightLiftAnimationController* animation = nullptr;
  engine::Transform* walkPoint = nullptr;
};

// The walk point is an authored reference: set it through the component's fields as a template
// would, with a visitor that binds only that field.
void WeightLiftAnimationControllerTest::SetWalkPoint(WeightLiftAnimationController& controller,
                                                     engine::Transform& point) {
  struct Binder final : engine::FieldVisitor {
    engine::Transform* point;
    void Visit(std::string_view, bool&) override {}
    void Visit(std::string_view, int64_t&, engine::IntegerRange) override {}
    void Visit(std::string_view, uint64_t&, uint64_t) override {}
    void Visit(std::string_view, float&) override {}
    void Visit(std::string_view, double&) override {}
    void Visit(std::string_view, std::string&) override {}
    void Visit(std::string_view, engine::Vector2&) override {}
    void Visit(std::string_view, engine::Vector3&) override {}
    void Visit(std::string_view, engine::Vector4&) override {}
    void Visit(std::string_view, engine::Quaternion&) override {}
    void Visit(std::string_view, engine::Color&) override {}
    void Visit(std::string_view name, engine::RefField& ref) override {
      // The field is matched by its name as text. If it were renamed, nothing would fail here, but
      // FindsItsPartsOnTheContestant would report the unset walk point.
      if (name == "_walkPoint")
        ref.Set(point);
    }
    bool BeginObject(std::string_view) override { return false; }
    void EndObject() override {}
    std::optional<size_t> BeginArray(std::string_view, size_t) override { return std::nullopt; }
    void EndArray() override {}
    bool BeginOptional(std::string_view, bool) override { return false; }
  } binder;
  // The target has to be stored before Fields runs, because Visit reads it during that call.
  binder.point = &point;
  controller.Fields(binder);
}

TEST_F(WeightLiftAnimationControllerTest, FindsItsPartsOnTheContestant) {
  Make({0, 0, 0}, {-1.4f, 0, 0});
  EXPECT_EQ(animation->animator(), animator);
  EXPECT_EQ(animation->ik(), ik);
  EXPECT_EQ(animation->characterController(), lift);
  EXPECT_EQ(animation->walkPoint(), walkPoint);
}

TEST_F(WeightLiftAnimationControllerTest, CustomizationDoneFreezesAfterThePhysicsStep) {
  Make({0, 0, 0}, {-1.4f, 0, 0});
  animation->OnCustomizationDone();
  EXPECT_EQ(animation->senders().size(), 1u);
  // Still enabled right after the call: the freeze comes later, not inside OnCustomizationDone.
  EXPECT_TRUE(animator->enabled());
  Frames(3);  // 0.05 s: at least one fixed step of 0.02 s
  EXPECT_FALSE(animator->enabled());
  Seconds(2);
  EXPECT_EQ(State(), "Idle");
}

// Turn towards the walk point (smaller x: -90), walk there, turn back to 0, crouch.
TEST_F(WeightLiftAnimationControllerTest, WalksToThePointThenCrouches) {
  for (float side : {-1.0f, 1.0f}) {
    SCOPED_TRACE(side);
    // The point is also 0.2 away in z, where an exact bearing would be about 82 degrees. Expecting
    // 90 within 0.5 therefore pins a square turn to the side, while the walk itself still has to
    // cover the z offset.
    Make({0, 0, 0}, {1.4f * side, 0, 0.2f});
    animation->OnCustomizationDone();
    Frames(3);
    animation->StartWalking();
    EXPECT_TRUE(animator->enabled());
    // The checks fall at 0.5 s (turned), 1.0 s (walking), 1.25 s (arrived), 1.8 s (turned back)
    // and 2.3 s (crouching) after StartWalking, so a change to any of those durations may need
    // these waits adjusted.
    Seconds(0.5);
    EXPECT_NEAR(Yaw(), 90 * side, 0.5f);
    EXPECT_NEAR(animation->transform().position().x, 0, 1e-4) << "turns before it walks";
    Seconds(0.5);
    EXPECT_EQ(State(), "Walk");
    Seconds(0.25);
    EXPECT_NEAR(animation->transform().position().x, 1.4f * side, 1e-3);
    EXPECT_NEAR(animation->transform().position().z, 0.2f, 1e-3);
    Seconds(0.55);
    EXPECT_NEAR(Yaw(), 0, 0.5f);
    Seconds(0.5);
    EXPECT_EQ(State(), "Crouch");
    EXPECT_FALSE(lift->ListensToTaps()) << "the lift waits for the crouch to finish";
    engine::Object::DestroyImmediate(&animation->gameObject());
    engine::Object::DestroyImmediate(&bar->gameObject());
    engine::Object::DestroyImmediate(&walkPoint->gameObject());
  }
}

TEST_F(WeightLiftAnimationControllerTest, CrouchFinishedGripsThenStartsTheLift) {
  Make({0, 0, 0}, {-1.4f, 0, 0});
  animation->OnCustomizationDone();
  Send("crouch.started");
  Send("");
  // Longer than the grip takes, so a grip wrongly started by either message would have finished
  // and shown up.
  Seconds(1.5);
  EXPECT_FLOAT_EQ(ik->solver.leftHandEffector.positionWeight, 0) << "other messages do nothing";
  EXPECT_FALSE(lift->ListensToTaps());

  Send(WeightLiftAnimationController::CrouchFinishedMessage);
  Seconds(0.5);
  // The grip lasts 1 s, and out-quad at half time gives 1 - (1 - 0.5)^2 = 0.75. One frame more or
  // less moves the weight by about 0.017, which the tolerance of 0.02 covers.
  for (engine::IKEffector* hand : {&ik->solver.leftHandEffector, &ik->solver.rightHandEffector}) {
    EXPECT_NEAR(hand->positionWeight, 0.75f, 0.02f) << "half-way on the default out-quad ease";
    EXPECT_NEAR(hand->rotationWeight, 0.75f, 0.02f);
  }
  EXPECT_FALSE(lift->ListensToTaps());
  // Brings the total to 1.05 s, just past the end of the grip, when the lift is started and takes
  // its lower limit from the bar's height.
  Seconds(0.55);
  EXPECT_FLOAT_EQ(ik->solver.leftHandEffector.positionWeight, 1);
  EXPECT_FLOAT_EQ(ik->solver.rightHandEffector.rotationWeight, 1);
  EXPECT_TRUE(lift->ListensToTaps());
  EXPECT_NEAR(lift->BarbellMinY(), 0.2f, 1e-4);
}

TEST_F(WeightLiftAnimationControllerTest, EndAnimationLetsGoOfTheBar) {
  for (bool won : {true, false}) {
    SCOPED_TRACE(won);
    Make({0, 0, 0}, {-1.4f, 0, 0});
    animation->OnCustomizationDone();
    Send(WeightLiftAnimationController::CrouchFinishedMessage);
    Seconds(0.5);  // mid-grip: the grip must not come back
    animation->PlayEndAnimation(won);
    for (engine::IKEffector* hand : {&ik->solver.leftHandEffector, &ik->solver.rightHandEffector}) {
      EXPECT_FLOAT_EQ(hand->positionWeight, 0);
      EXPECT_FLOAT_EQ(hand->rotationWeight, 0);
    }
    // This test never calls StartWalking, so it wakes the frozen Animator itself; the end state
    // could not be reached otherwise.
    animator->SetEnabled(true);
    // Ends 1.5 s after the grip began. A grip that had survived would be complete by now, with
    // weights of 1 and a lift listening to taps.
    Seconds(1);
    EXPECT_EQ(State(), won ? "Won" : "Lost");
    EXPECT_FLOAT_EQ(ik->solver.leftHandEffector.positionWeight, 0);
    EXPECT_FALSE(lift->ListensToTaps()) << "the grip was stopped before it finished";
    engine::Object::DestroyImmediate(&animation->gameObject());
    engine::Object::DestroyImmediate(&bar->gameObject());
    engine::Object::DestroyImmediate(&walkPoint->gameObject());
  }
}

}  // namespace
}  // namespace sc::test
