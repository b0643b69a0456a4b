// The lifting athlete's authored animator controller: it loads from the resources folder, its
// crouch state carries the "crouch.finished" message, and the triggers the match sets lead
// through walk, crouch and hold to the end states.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationResources.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "game/minigames/lifting/AnimationMessageSender.h"
#include "game/minigames/lifting/WeightLiftAnimationController.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Animator;
using game::AnimationMessageSender;
using game::WeightLiftAnimationController;

// Checks the lifting controller both as loaded data and as a running state machine. Make puts it
// on a bare object without the game's animation component, so the tests set triggers themselves
// and let time pass between them. Trigger and message names come mostly from
// WeightLiftAnimationController's constants, which ties the names used in code to those in the
// resource. State turns the current state of layer 0 into a name for the comparisons.
constexpr const char* kController = "LiftingAthlete";

// Only the listed names can be recognised; a state added to the controller has to be added here
// too, or it reads as an empty string.
std::string State(const Animator& animator) {
  const engine::AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
  for (const char* name : {"Idle", "Walk", "Crouch", "Hold", "Won", "Lost"})
    if (info.IsName(name))
      return name;
  return "";
}

class WeightLiftAnimatorTest : public EngineTest {
 protected:
  Animator& Make() {
    auto controller = engine::AnimationResources::LoadController(kController);
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // recorded here and the test carries on.
    EXPECT_TRUE(controller) << engine::AnimationResources::lastError();
    Animator& animator = engine::GameObject::Create("Lifter").AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(controller);
    return animator;
  }
};

TEST_F(WeightLiftAnimatorTest, ControllerAndClipsLoad) {
  auto controller = engine::AnimationResources::LoadController(kController);
  ASSERT_TRUE(controller) << engine::AnimationResources::lastError();
  for (const char* trigger :
       {WeightLiftAnimationController::WalkTrigger, WeightLiftAnimationController::CrouchTrigger,
        WeightLiftAnimationController::WonTrigger, WeightLiftAnimationController::LostTrigger})
    EXPECT_GE(controller->FindParameter(Animator::StringToHash(trigger)), 0) << trigger;
  const auto& states = controller->layers().at(0).states;
  // Six is also the number of names State knows, so the two have to change together.
  ASSERT_EQ(states.size(), 6u);
  for (const auto& state : states)
    EXPECT_TRUE(state.clip) << state.name << " has no clip";
}

TEST_F(WeightLiftAnimatorTest, OnlyTheCrouchCarriesTheFinishedMessage) {
  Animator& animator = Make();
  const auto senders = animator.GetBehaviours<AnimationMessageSender>();
  // The sizes are asserted because the lines after them index element 0. That the sender belongs
  // to the crouch is shown in the next test, by the state recorded when the message arrives.
  ASSERT_EQ(senders.size(), 1u);
  ASSERT_EQ(senders[0]->messages().size(), 1u);
  EXPECT_EQ(senders[0]->messages()[0].Message,
            WeightLiftAnimationController::CrouchFinishedMessage);
  EXPECT_FALSE(senders[0]->messages()[0].Repeat);
}

// Idle holds until "Walk"; "Crouch" squats and sends "crouch.finished" once, before the hold.
TEST_F(WeightLiftAnimatorTest, WalkCrouchHoldAndTheFinishedMessage) {
  Animator& animator = Make();
  std::vector<std::string> messages;
  std::vector<std::string> statesAtMessage;
  // The subscription is declared after the vectors its callback writes to, so it is destroyed
  // before them.
  engine::Subscription listen = animator.GetBehaviour<AnimationMessageSender>()->OnMessage.Add(
      [&](const std::string& message) {
        if (message.empty())
          return;
        messages.push_back(message);
        // Reading the state inside the callback shows that the message arrives while the crouch is
        // still current, not once the hold has begun.
        statesAtMessage.push_back(State(animator));
      });
  Seconds(3);
  EXPECT_EQ(State(animator), "Idle");
  animator.SetTrigger(WeightLiftAnimationController::WalkTrigger);
  Seconds(1);
  EXPECT_EQ(State(animator), "Walk");
  animator.SetTrigger(WeightLiftAnimationController::CrouchTrigger);
  // At 0.5 s after the trigger the crouch is still silent; by 2 s the message has been sent and
  // the hold has started.
  Seconds(0.5);
  EXPECT_EQ(State(animator), "Crouch");
  EXPECT_TRUE(messages.empty());
  Seconds(1.5);
  EXPECT_EQ(messages, std::vector<std::string>{"crouch.finished"});
  EXPECT_EQ(statesAtMessage, std::vector<std::string>{"Crouch"});
  EXPECT_EQ(State(animator), "Hold");
  Seconds(5);
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(WeightLiftAnimatorTest, EndTriggersLeaveAnyState) {
  for (const char* trigger :
       {WeightLiftAnimationController::WonTrigger, WeightLiftAnimationController::LostTrigger}) {
    SCOPED_TRACE(trigger);
    Animator& animator = Make();
    Frames(2);
    // Crouch is triggered straight from the start without a walk, and 2.5 s is enough to get
    // through it into the hold.
    animator.SetTrigger(WeightLiftAnimationController::CrouchTrigger);
    Seconds(2.5);
    ASSERT_EQ(State(animator), "Hold");
    animator.SetTrigger(trigger);
    Seconds(1);
    // The end states bear the same names as their triggers, so the trigger's text serves as the
    // expected state.
    EXPECT_EQ(State(animator), trigger);
    Seconds(3);  // looping, and never re-entered by the consumed trigger
    EXPECT_EQ(State(animator), trigger);
  }
}

}  // namespace
}  // namespace sc::test
