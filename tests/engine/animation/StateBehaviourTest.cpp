// State behaviours: hook order and counts, authored fields, per-animator instances, and what a
// disabled animator does (nothing).
#include <gtest/gtest.h>

#include "engine/animation/StateBehaviourRegistry.h"
#include "engine/log/LogCapture.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace sc::test {
namespace {

using engine::Animator;
using Log = std::vector<std::string>;

// This is not valid JSON until WithDuration fills in DURATION. State A carries one behaviour and B
// carries two, so the log shows both the order between states and the order inside one state. Each
// state is 1 long, so a normalized time in the log reads directly as seconds.
const char* kTwoStates = R"({"parameters": [{"name": "Go", "type": "Trigger"}],
  "layers": [{"states": [
      {"name": "A", "length": 1, "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "A"}}]},
      {"name": "B", "length": 1, "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "B"}},
                                                {"type": "RecordingBehaviour", "fields": {"label": "B2"}}]}],
    "transitions": [{"from": "A", "to": "B", "duration": DURATION,
                     "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})";

// Works on a copy, so the template keeps its placeholder for the next test. The search is
// case-sensitive and passes over the "duration" key; 8 is the length of DURATION. If the
// placeholder were renamed, find would return npos and replace would throw std::out_of_range.
std::string WithDuration(const char* duration) {
  std::string text = kTwoStates;
  text.replace(text.find("DURATION"), 8, duration);
  return text;
}

class StateBehaviourTest : public AnimationTest {};

// Frame 1 only enters A at time 0; frames 2 and 3 update it at 1/60 and 2/60. On frame 4 the
// trigger fires: A has moved on to 3/60 = 0.050, but gets Exit instead of Update, and both of B's
// behaviours enter at 0. B's first updates come one frame later.
TEST_F(StateBehaviourTest, InstantTransitionExitsThenEnters) {
  Animator& animator = MakeAnimator(WithDuration("0"));
  Frames(3);
  animator.SetTrigger("Go");
  Frames(2);
  EXPECT_EQ(RecordingBehaviour::log(),
            (Log{"Enter A 0.000", "Update A 0.017", "Update A 0.033", "Exit A 0.050",
                 "Enter B 0.000", "Enter B2 0.000", "Update B 0.017", "Update B2 0.017"}));
}

// B enters on frame 2, where A still updates at 0.017. While the two overlap, the outgoing state
// is updated before the incoming one. B's clock then reads 0.017, 0.033 and 0.050 on frames 3 to
// 5; the last is past 0.045, so on frame 5 A gets Exit at 4/60 = 0.067 in place of an update.
TEST_F(StateBehaviourTest, CrossfadeEntersAtTheStartAndExitsAtTheEnd) {
  Animator& animator = MakeAnimator(WithDuration("0.045"));  // ends at the third advance
  Frames(1);
  animator.SetTrigger("Go");
  Frames(4);
  EXPECT_EQ(
      RecordingBehaviour::log(),
      (Log{"Enter A 0.000", "Enter B 0.000", "Enter B2 0.000", "Update A 0.017", "Update A 0.033",
           "Update B 0.017", "Update B2 0.017", "Update A 0.050", "Update B 0.033",
           "Update B2 0.033", "Exit A 0.067", "Update B 0.050", "Update B2 0.050"}));
}

TEST_F(StateBehaviourTest, DisabledAnimatorIsFrozenAndSilent) {
  Animator& animator = MakeAnimator(WithDuration("0"));
  Frames(10);
  animator.SetEnabled(false);
  // Remembers the log length, so the checks below need only compare sizes, and log()[calls] is
  // later the first line written after the animator is enabled again.
  const size_t calls = RecordingBehaviour::log().size();
  const float time = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
  animator.SetTrigger("Go");
  Frames(30);
  EXPECT_EQ(RecordingBehaviour::log().size(), calls);
  // Exact float equality is meant here: a frozen animator must not touch the value at all.
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, time);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("A"));
  animator.Evaluate(1);  // a manual evaluation is refused too
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, time);

  animator.SetEnabled(true);  // resumes where it stopped; the kept trigger fires
  Frames(1);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("B"));
  // Ten frames gave nine advances, 9/60 = 0.150, and the resumed frame adds one more: 10/60 =
  // 0.167. The 30 frames spent disabled are not made up for; with them the exit would read 0.667.
  EXPECT_EQ(RecordingBehaviour::log()[calls], "Exit A " + std::string("0.167"));
}

TEST_F(StateBehaviourTest, InactiveObjectFreezesToo) {
  Animator& animator = MakeAnimator(WithDuration("0"));
  Frames(4);
  animator.gameObject().SetActive(false);
  const size_t calls = RecordingBehaviour::log().size();
  Frames(5);
  EXPECT_EQ(RecordingBehaviour::log().size(), calls);
  // The first of the four frames takes no time, hence 3/60. The five frames after deactivation add
  // nothing.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 3.0 / 60, 1e-6);
}

TEST_F(StateBehaviourTest, EachAnimatorGetsItsOwnInstancesWithAuthoredFields) {
  Animator& first = MakeAnimator(WithDuration("0"), "First");
  Animator& second = MakeAnimator(WithDuration("0"), "Second");
  const auto mine = first.GetBehaviours<RecordingBehaviour>();
  const auto theirs = second.GetBehaviours<RecordingBehaviour>();
  // Stops the test here on a wrong count, because the lines below index the vectors. Three is one
  // behaviour from A plus two from B, listed in authored order: A, B, B2.
  ASSERT_EQ(mine.size(), 3u);
  ASSERT_EQ(theirs.size(), 3u);
  // Both animators are built from the same text, so different pointers show that the behaviours
  // are made per animator and not shared.
  EXPECT_NE(mine[0], theirs[0]);
  EXPECT_EQ(first.GetBehaviour<RecordingBehaviour>(), mine[0]);
  EXPECT_EQ(mine[0]->label, "A");
  EXPECT_EQ(mine[1]->label, "B");
  EXPECT_EQ(mine[2]->label, "B2");
}

TEST_F(StateBehaviourTest, CallbackMayDisableTheAnimator) {
  Animator& animator = MakeAnimator(WithDuration("0"));
  // Index 1 is B's first behaviour. Disabling from there cuts off a transition that is half done:
  // A has already exited, while B2 has not yet entered.
  animator.GetBehaviours<RecordingBehaviour>()[1]->onEnter = [](Animator& a) {
    a.SetEnabled(false);
  };
  Frames(1);
  animator.SetTrigger("Go");
  Frames(3);
  // B's first behaviour disabled the animator: the second is not called, nothing after.
  EXPECT_EQ(RecordingBehaviour::log(), (Log{"Enter A 0.000", "Exit A 0.017", "Enter B 0.000"}));
}

TEST_F(StateBehaviourTest, CallbackMayNotReplaceTheController) {
  Animator& animator = MakeAnimator(WithDuration("0"));
  auto controller = animator.runtimeAnimatorController();
  // Index 0 is A's behaviour, and A is entered on the first frame, not in MakeAnimator; so setting
  // the hook here is early enough for it to run.
  animator.GetBehaviours<RecordingBehaviour>()[0]->onEnter = [controller](Animator& a) {
    a.SetRuntimeAnimatorController(nullptr);
  };
  // The capture has to exist before the frame that runs the hook, or the refusal would be logged
  // before it listens.
  engine::LogCapture capture;
  Frames(1);
  EXPECT_EQ(animator.runtimeAnimatorController(), controller);
  EXPECT_TRUE(capture.Contains("the controller cannot change inside a state behaviour"));
}

TEST_F(StateBehaviourTest, RegistryRefusesUnknownTypesAndFields) {
  std::string error;
  EXPECT_FALSE(engine::StateBehaviourRegistry::Create("Nope", engine::Json::object(), error));
  EXPECT_EQ(error, "'Nope' is not a registered state behaviour");
  // Field names are checked as strictly as types: a misspelt key is an error and not a silently
  // kept default. The message gives the path of the field, with its "fields." prefix.
  EXPECT_FALSE(engine::StateBehaviourRegistry::Create(
      "RecordingBehaviour", engine::Json::parse(R"({"lable": "x"})"), error));
  EXPECT_EQ(error, "field 'fields.lable': unknown field");
  EXPECT_FALSE(engine::StateBehaviourRegistry::Create(
      "RecordingBehaviour", engine::Json::parse(R"({"label": 3})"), error));
  EXPECT_EQ(error, "field 'fields.label': expected a string, found number");
  EXPECT_TRUE(engine::StateBehaviourRegistry::Contains("RecordingBehaviour"));
}

}  // namespace
}  // namespace sc::test
