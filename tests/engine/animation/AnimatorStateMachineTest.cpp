// State machine timing: triggers, exit times, Any State, trigger consumption, loops, crossfades,
// Play, speed and update modes, all on the manual clock (1/60 s frames; the first frame is 0 s).
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/MonoBehaviour.h"
#include "engine/log/LogCapture.h"
#include "engine/time/Time.h"
#include "tests/engine/animation/AnimationTestSupport.h"

namespace sc::test {
namespace {

using engine::Animator;

// Since the first frame adds no time, Frames(1 + n) reads as n advances of this length: 1 + 30
// frames make 0.5 s.
constexpr double kFrame = 1.0 / 60.0;

// None of these transitions has a duration, so they switch states at once instead of blending. Hit
// and Won have no transition of their own, which makes them resting places for the tests; only Any
// State or a Play leads out of them.
const char* kLifter = R"({
  "name": "Lifter",
  "parameters": [{"name": "Crouch", "type": "Trigger"}, {"name": "Hit", "type": "Trigger"},
                 {"name": "Won", "type": "Trigger"}],
  "layers": [{"name": "Base Layer", "defaultState": "Idle",
    "states": [{"name": "Idle", "length": 2, "loop": true},
               {"name": "Crouch", "length": 0.5},
               {"name": "Lift", "length": 1},
               {"name": "Hit", "length": 1},
               {"name": "Won", "length": 1}],
    "transitions": [
      {"from": "Idle", "to": "Crouch", "conditions": [{"parameter": "Crouch", "mode": "If"}]},
      {"from": "Crouch", "to": "Lift", "hasExitTime": true, "exitTime": 0.55},
      {"from": "Lift", "to": "Won", "conditions": [{"parameter": "Won", "mode": "If"}]},
      {"from": "Any State", "to": "Hit", "conditions": [{"parameter": "Hit", "mode": "If"}]}]}]})";

// Has to list the states of kLifter: Current returns "" for a state that is not in here.
const std::vector<std::string> kStates = {"Idle", "Crouch", "Lift", "Hit", "Won"};

// Sets a trigger in Update of one frame and records layer 0's state in every LateUpdate.
class Prodder : public engine::MonoBehaviour {
 public:
  // Must be set before the first frame, because LateUpdate dereferences it.
  Animator* animator = nullptr;
  // Compared with Time::frameCount(), which is 5 in the fifth frame, not the sixth.
  int64_t triggerFrame = -1;
  std::string trigger;
  std::vector<std::string> seen;
  // Update runs before the animators are evaluated and LateUpdate after it, so a trigger set here
  // already shows in the same frame's entry of seen.
  void Update() override {
    if (engine::Time::frameCount() == triggerFrame)
      animator->SetTrigger(trigger);
  }
  void LateUpdate() override { seen.push_back(AnimationTest::Current(*animator, kStates)); }
};

class AnimatorStateMachineTest : public AnimationTest {};

TEST_F(AnimatorStateMachineTest, TriggerSetInUpdateSwitchesInTheSameFrame) {
  Animator& animator = MakeAnimator(kLifter);
  auto& prodder = animator.gameObject().AddComponent<Prodder>();
  prodder.animator = &animator;
  prodder.triggerFrame = 5;
  prodder.trigger = "Crouch";
  Frames(6);
  // Four frames of Idle, then the trigger of frame 5 shows up in the fifth entry, with no frame of
  // delay.
  EXPECT_EQ(prodder.seen,
            (std::vector<std::string>{"Idle", "Idle", "Idle", "Idle", "Crouch", "Crouch"}));
  // Crouch was entered in frame 5 at time 0 and advanced once in frame 6: (1/60) / 0.5 = 0.033.
  // The entering frame adds no time.
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, float(kFrame / 0.5));
}

TEST_F(AnimatorStateMachineTest, StateInfoBeforeTheFirstEvaluationIsEmpty) {
  Animator& animator = MakeAnimator(kLifter);
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // Until a frame has run there is no current state, not even the default one, and the hash stays
  // 0.
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).fullPathHash, 0);
  Frames(1);
  const auto info = animator.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Idle"));
  // A state answers to its short name and to its path with the layer name in front; the two have
  // separate hashes.
  EXPECT_TRUE(info.IsName("Base Layer.Idle"));
  EXPECT_FALSE(info.IsName("Crouch"));
  EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
  EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
  EXPECT_EQ(info.normalizedTime, 0);
  EXPECT_EQ(info.length, 2);
  EXPECT_TRUE(info.loop);
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(1).IsName("Idle"));  // no such layer
}

TEST_F(AnimatorStateMachineTest, StringToHashIsCrc32) {
  // 0xCBF43926 is the standard check value of CRC-32 for this input. The cast is needed because
  // the top bit is set, which makes the signed hash negative.
  EXPECT_EQ(uint32_t(Animator::StringToHash("123456789")), 0xCBF43926u);
  EXPECT_EQ(Animator::StringToHash(""), 0);
}

TEST_F(AnimatorStateMachineTest, ExitTimeTransitionFiresInTheFrameThatPassesIt) {
  Animator& animator = MakeAnimator(kLifter);
  Frames(1);
  animator.SetTrigger("Crouch");
  Frames(1);  // frame 2: Idle -> Crouch at time 0
  // An ASSERT, because the loop below would end at once in another state and only report a
  // confusing count.
  ASSERT_EQ(Current(animator, kStates), "Crouch");
  // Crouch lasts 0.5 s; 0.55 of it is 0.275 s = 16.5 frames: the 17th advance passes it.
  int advances = 0;
  // The cap of 100 turns an exit transition that does not fire into a failed count instead of an
  // endless loop.
  while (Current(animator, kStates) == "Crouch" && advances < 100) {
    const float before = animator.GetCurrentAnimatorStateInfo(0).normalizedTime;
    // While Crouch is still current its time must lie below the exit time: after 16 advances it is
    // 16/30 = 0.533, and the 17th would bring 0.567.
    EXPECT_LT(before, 0.55f);
    Frames(1);
    ++advances;
  }
  EXPECT_EQ(advances, 17);
  EXPECT_EQ(Current(animator, kStates), "Lift");
  // The overshoot past the exit time, 0.567 - 0.55, is not carried over; Lift starts at 0.
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorStateMachineTest, AnyStateTransitionLeavesEveryState) {
  // Hit is left out because entering it from itself follows canTransitionToSelf, which the next
  // test covers.
  for (const char* from : {"Idle", "Crouch", "Lift", "Won"}) {
    SCOPED_TRACE(from);
    Animator& animator = MakeAnimator(kLifter, from);
    // Called before the first evaluation, so the first frame enters this state instead of the
    // default Idle.
    animator.Play(from);
    Frames(1);
    ASSERT_EQ(Current(animator, kStates), from);
    animator.SetTrigger("Hit");
    Frames(1);
    EXPECT_EQ(Current(animator, kStates), "Hit");
    // Removes the actor before the next round, so that only one animator runs at a time.
    engine::Object::DestroyImmediate(&animator.gameObject());
  }
}

TEST_F(AnimatorStateMachineTest, AnyStateToItselfReentersUnlessRefused) {
  // SELF is a placeholder and not valid JSON, so the text can only be parsed after the replacement
  // below.
  const std::string json = R"({"parameters": [{"name": "Hit", "type": "Trigger"}],
    "layers": [{"states": [{"name": "Hit", "length": 1,
                            "behaviours": [{"type": "RecordingBehaviour", "fields": {"label": "Hit"}}]}],
      "transitions": [{"from": "Any State", "to": "Hit", "canTransitionToSelf": SELF,
                       "conditions": [{"parameter": "Hit", "mode": "If"}]}]}]})";
  for (const bool self : {true, false}) {
    SCOPED_TRACE(self);
    // The fixture clears the log once per test, but the two rounds share it; entries of the first
    // would be counted in the second.
    RecordingBehaviour::log().clear();
    std::string text = json;
    // The search is case sensitive, so it skips the "Self" inside canTransitionToSelf and finds
    // the placeholder.
    text.replace(text.find("SELF"), 4, self ? "true" : "false");
    Animator& animator = MakeAnimator(text);
    Frames(2);
    animator.SetTrigger("Hit");
    Frames(1);
    const auto& log = RecordingBehaviour::log();
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    const auto enters = std::count_if(
        log.begin(), log.end(), [](const std::string& e) { return e.rfind("Enter", 0) == 0; });
    // The default state's first entry counts as one; a permitted transition to itself runs the
    // enter hook a second time.
    EXPECT_EQ(enters, self ? 2 : 1);
    // GetBool on a trigger tells whether it is still pending.
    EXPECT_EQ(animator.GetBool("Hit"), !self);  // only a taken transition consumes it
    engine::Object::DestroyImmediate(&animator.gameObject());
  }
}

TEST_F(AnimatorStateMachineTest, TriggersStaySetUntilUsedOrReset) {
  Animator& animator = MakeAnimator(kLifter);
  Frames(1);
  animator.SetTrigger("Won");  // Idle has no transition on Won
  Frames(3);
  EXPECT_EQ(Current(animator, kStates), "Idle");
  EXPECT_TRUE(animator.GetBool("Won"));
  // Lift is the one state with a transition on Won, so the trigger that Idle ignored finds its use
  // there.
  animator.Play("Lift");
  Frames(1);  // the Play lands
  Frames(1);  // the kept trigger fires Lift -> Won
  EXPECT_EQ(Current(animator, kStates), "Won");
  EXPECT_FALSE(animator.GetBool("Won"));

  animator.Play("Idle");
  // Set and reset with no frame between, so no evaluation sees the trigger. Were it still set,
  // three frames would be enough to land in Idle and go on to Crouch.
  animator.SetTrigger("Crouch");
  animator.ResetTrigger("Crouch");
  Frames(3);
  EXPECT_EQ(Current(animator, kStates), "Idle");
}

TEST_F(AnimatorStateMachineTest, LoopingNormalizedTimeCountsLoops) {
  Animator& animator = MakeAnimator(kLifter);
  Frames(1 + 150);  // 2.5 s into a 2 s loop
  const auto info = animator.GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.IsName("Idle"));
  // 150 advances are 2.5 s, and 2.5 / 2 = 1.25: the whole part counts finished loops, the fraction
  // is the place within the current one.
  EXPECT_NEAR(info.normalizedTime, 1.25, 1e-5);
  EXPECT_EQ(std::floor(info.normalizedTime), 1);
}

TEST_F(AnimatorStateMachineTest, NonLoopingNormalizedTimeGrowsPastOne) {
  // With no defaultState given, the layer starts in the first state listed, here the only one.
  const std::string json = R"({"layers": [{"states": [{"name": "Fall Flat", "length": 0.5}]}]})";
  Animator& animator = MakeAnimator(json);
  Frames(1 + 60);
  // 60 advances are 1 s, twice the length of 0.5 s. Without a transition out, the state stays
  // current and its time is not clamped at 1.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 2.0, 1e-5);
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).loop);
}

TEST_F(AnimatorStateMachineTest, LoopingExitTimeBelowOneFiresOnALaterLoop) {
  // In a looping state an exit time below 1 comes round once per loop, here at 0.5, 1.5 and so on.
  const std::string json = R"({"parameters": [{"name": "Go", "type": "Bool"}],
    "layers": [{"states": [{"name": "Run", "length": 1, "loop": true}, {"name": "Stop", "length": 1}],
      "transitions": [{"from": "Run", "to": "Stop", "hasExitTime": true, "exitTime": 0.5,
                       "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})";
  Animator& animator = MakeAnimator(json);
  Frames(1 + 40);  // 0.667: exit point 0.5 passed while Go was false
  // The condition turns true at 0.667, after the first exit point. That point is not made up for,
  // so the transition has to wait for 1.5.
  animator.SetBool("Go", true);
  Frames(40);  // 1.333: not yet at 1.5
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Run"));
  Frames(12);  // 1.533: 1.5 passed
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Stop"));
}

TEST_F(AnimatorStateMachineTest, ParameterConditionsTable) {
  // PARAM, MODE and THRESHOLD are replaced for each case. "B" names both a Bool and a state, so
  // the check on IsName("B") at the end means the state.
  const std::string json = R"({"parameters": [{"name": "B", "type": "Bool"},
      {"name": "F", "type": "Float", "defaultFloat": 0.5}, {"name": "I", "type": "Int", "defaultInt": 2}],
    "layers": [{"states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}],
      "transitions": [{"from": "A", "to": "B", "conditions": [{"parameter": "PARAM", "mode": "MODE",
                                                               "threshold": THRESHOLD}]}]}]})";
  struct Case {
    const char* parameter;
    const char* mode;
    // If and IfNot compare no number, but the template needs one, so those cases pass 0.
    float threshold;
    // Runs between the two frames; an empty function leaves the defaults in place: B false, F 0.5,
    // I 2.
    std::function<void(Animator&)> set;
    bool fires;
  };
  // Cases with a threshold equal to the value pin down that Greater and Less are strict: 0.5 is
  // not greater than 0.5, and 2 is not less than 2.
  const std::vector<Case> cases = {
      {"B", "If", 0, [](Animator& a) { a.SetBool("B", true); }, true},
      {"B", "If", 0, [](Animator&) {}, false},
      {"B", "IfNot", 0, [](Animator&) {}, true},
      {"F", "Greater", 0.5f, [](Animator&) {}, false},
      {"F", "Greater", 0.5f, [](Animator& a) { a.SetFloat("F", 0.6f); }, true},
      {"F", "Less", 0.5f, [](Animator& a) { a.SetFloat("F", 0.4f); }, true},
      {"I", "Equals", 2, [](Animator&) {}, true},
      {"I", "Equals", 3, [](Animator&) {}, false},
      {"I", "NotEqual", 2, [](Animator& a) { a.SetInteger("I", 5); }, true},
      {"I", "Greater", 4, [](Animator& a) { a.SetInteger("I", 5); }, true},
      {"I", "Less", 2, [](Animator&) {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parameter) + " " + c.mode + " " + std::to_string(c.threshold));
    std::string text = json;
    text.replace(text.find("PARAM"), 5, c.parameter);
    text.replace(text.find("MODE"), 4, c.mode);
    // Writes the number with six decimals, so 0.5 becomes 0.500000, which is still valid JSON.
    text.replace(text.find("THRESHOLD"), 9, std::to_string(c.threshold));
    Animator& animator = MakeAnimator(text);
    Frames(1);
    c.set(animator);
    // A condition that the defaults already meet may fire before set is called; looking only after
    // this frame covers both orders.
    Frames(1);
    EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).IsName("B"), c.fires);
    engine::Object::DestroyImmediate(&animator.gameObject());
  }
}

TEST_F(AnimatorStateMachineTest, CrossfadeReportsCurrentAndNextUntilItEnds) {
  // The duration lies between 5 frames (0.083 s) and 6 frames (0.1 s), so the end of the fade
  // falls into a known frame. Both states last 1 s, which makes seconds and normalized time the
  // same number.
  const std::string json = R"({"parameters": [{"name": "Go", "type": "Trigger"}],
    "layers": [{"states": [{"name": "A", "length": 1}, {"name": "B", "length": 1}],
      "transitions": [{"from": "A", "to": "B", "duration": 0.09, "offset": 0.25,
                       "conditions": [{"parameter": "Go", "mode": "If"}]}]}]})";
  Animator& animator = MakeAnimator(json);
  Frames(1);
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_FALSE(animator.GetNextAnimatorStateInfo(0).IsName("B"));
  animator.SetTrigger("Go");
  Frames(1);
  EXPECT_TRUE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("A"));
  EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("B"));
  // The offset is where B starts, and the frame that starts the fade adds nothing to it, hence the
  // exact comparison.
  EXPECT_EQ(animator.GetNextAnimatorStateInfo(0).normalizedTime, 0.25f);
  Frames(5);  // 5/60 s < 0.09 s
  EXPECT_TRUE(animator.IsInTransition(0));
  EXPECT_NEAR(animator.GetNextAnimatorStateInfo(0).normalizedTime, 0.25 + 5 * kFrame, 1e-6);
  Frames(1);  // 6/60 s > 0.09 s
  EXPECT_FALSE(animator.IsInTransition(0));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("B"));
  // B keeps the time it gathered as the next state, 0.25 + 0.1 = 0.35, and does not start again
  // when it becomes the current one.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25 + 6 * kFrame, 1e-6);
}

TEST_F(AnimatorStateMachineTest, PlayAndCrossFadeLandAtTheNextEvaluation) {
  Animator& animator = MakeAnimator(kLifter);
  Frames(1);
  animator.Play("Lift", 0, 0.5f);
  // Play only leaves a request; the state changes when the next frame evaluates it.
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  Frames(1);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Lift"));
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f);
  Frames(1);
  animator.Play("Lift");  // already current: keeps its time
  Frames(1);
  // Two frames have run since Lift stood at 0.5, but only the first advanced it. The frame in
  // which the second Play lands keeps the time and adds none, so this is 0.517, not 0.533.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5 + kFrame, 1e-6);

  // The fade takes 0.5 s. The next frame starts it with Lift still current, and the 30 advances
  // after that fill the whole duration.
  animator.CrossFadeInFixedTime("Hit", 0.5f);
  Frames(1);
  EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).IsName("Hit"));
  Frames(30);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
  EXPECT_FALSE(animator.IsInTransition(0));

  engine::LogCapture capture;
  animator.Play("Nowhere");
  // An unknown state is reported by the call itself, without a frame. The whole list is compared,
  // so an additional warning would fail too.
  EXPECT_EQ(capture.Texts(engine::LogType::Warning),
            std::vector<std::string>{"Animator: 'Actor': no state 'Nowhere' in layer 0"});
}

TEST_F(AnimatorStateMachineTest, UnknownAndMistypedParametersWarn) {
  Animator& animator = MakeAnimator(kLifter);
  engine::LogCapture capture;
  animator.SetTrigger("Jump");
  animator.SetFloat("Crouch", 1);
  // The unknown parameter is reported by its hash, not its name, so the expected text has to
  // compute it. The mistyped one exists and is named with both types.
  EXPECT_EQ(capture.Texts(engine::LogType::Warning),
            (std::vector<std::string>{
                "Animator: 'Actor': SetTrigger: no parameter with id " +
                    std::to_string(Animator::StringToHash("Jump")) + " in the controller",
                "Animator: 'Actor': SetFloat: the parameter 'Crouch' is a Trigger, not a Float"}));
}

TEST_F(AnimatorStateMachineTest, SpeedAndUpdateModeDecideTheAdvance) {
  Animator& normal = MakeAnimator(kLifter, "Normal");
  Animator& unscaled = MakeAnimator(kLifter, "Unscaled");
  Animator& fast = MakeAnimator(kLifter, "Fast");
  unscaled.SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
  fast.SetSpeed(2);
  engine::Time::SetTimeScale(0.5f);
  Frames(1 + 30);
  // Scaled time gives 0.5 s * 0.5 = 0.25 s, which is 0.125 of the 2 s state.
  EXPECT_NEAR(normal.GetCurrentAnimatorStateInfo(0).normalizedTime, 30 * kFrame * 0.5 / 2, 1e-6);
  EXPECT_NEAR(unscaled.GetCurrentAnimatorStateInfo(0).normalizedTime, 30 * kFrame / 2, 1e-6);
  // Speed 2 cancels the time scale of 0.5, so this equals the unscaled result, 0.25.
  EXPECT_NEAR(fast.GetCurrentAnimatorStateInfo(0).normalizedTime, 30 * kFrame * 0.5 * 2 / 2, 1e-6);
}

TEST_F(AnimatorStateMachineTest, RebindStartsOverWithDefaults) {
  Animator& animator = MakeAnimator(kLifter);
  Frames(1);
  animator.SetTrigger("Crouch");
  Frames(5);
  // No transition out of Crouch uses Won, so it is still pending when Rebind runs. Crouch itself
  // is only at 4/30 = 0.133, far from its exit time.
  animator.SetTrigger("Won");
  animator.Rebind();
  // The state and the parameters are cleared by the call itself; only entering Idle again waits
  // for the next frame.
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(0).IsName("Crouch"));
  EXPECT_FALSE(animator.GetBool("Won"));
  Frames(1);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  // This is not the first frame of the clock, yet Idle starts at 0, because the evaluation that
  // enters a state adds no time.
  EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 0);
}

TEST_F(AnimatorStateMachineTest, LayersRunTheirOwnStateMachines) {
  // Rest is the default of the second layer although Wave is listed first, so defaultState wins
  // over the order.
  const std::string json = R"({"parameters": [{"name": "Wave", "type": "Trigger"}],
    "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "length": 1, "loop": true}]},
               {"name": "Arms", "defaultState": "Rest",
                "states": [{"name": "Wave", "length": 0.5}, {"name": "Rest", "length": 2}],
                "transitions": [{"from": "Rest", "to": "Wave",
                                 "conditions": [{"parameter": "Wave", "mode": "If"}]}]}]})";
  Animator& animator = MakeAnimator(json);
  EXPECT_EQ(animator.layerCount(), 2);
  EXPECT_EQ(animator.GetLayerName(1), "Arms");
  EXPECT_EQ(animator.GetLayerName(2), "");
  Frames(1);
  animator.SetTrigger("Wave");
  Frames(1 + 10);
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Idle"));
  EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(1).IsName("Arms.Wave"));
  EXPECT_FALSE(animator.GetCurrentAnimatorStateInfo(1).IsName("Base Layer.Wave"));
  // Idle in layer 0 has run through all 11 advances, 0.183. Layer 1 spent the first of them on
  // entering Wave and has 10, which is 0.167 s / 0.5 s = 0.333.
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).normalizedTime, 11 * kFrame, 1e-6);
  EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(1).normalizedTime, 10 * kFrame / 0.5, 1e-6);
}

TEST_F(AnimatorStateMachineTest, DestroyedAnimatorLeavesTheFrameLoop) {
  Animator& kept = MakeAnimator(kLifter, "Kept");
  Animator& gone = MakeAnimator(kLifter, "Gone");
  Frames(2);
  // The reference gone must not be used from here on.
  engine::Object::Destroy(&gone.gameObject());
  Frames(3);
  // Five frames in all, the first without time, give 4 advances: the removal neither skips nor
  // repeats an update of the other animator.
  EXPECT_NEAR(kept.GetCurrentAnimatorStateInfo(0).normalizedTime, 4 * kFrame / 2, 1e-6);
}

}  // namespace
}  // namespace sc::test
