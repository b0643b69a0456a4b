// AnimationMessageSender on a real animator: enter and exit messages, timed messages sent once
// per entry, repeating ones once per cycle, and authoring through the controller file.
#include "game/minigames/lifting/AnimationMessageSender.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationResources.h"
#include "engine/animation/Animator.h"
#include "engine/core/GameObject.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Animator;
using game::AnimationMessageSender;

// A 1 s state "Lift" carrying the sender, and "Rest" to leave it for and come back from.
std::string Controller(bool loop, const std::string& messages) {
  // The messages argument is pasted in unquoted and must itself be a JSON array. Lift is the
  // default state, so the sender is entered without a trigger, and its length of 1 makes
  // normalized time equal to seconds.
  return R"({"parameters": [{"name": "Rest", "type": "Trigger"}, {"name": "Lift", "type": "Trigger"}],
    "layers": [{"defaultState": "Lift", "states": [
      {"name": "Lift", "length": 1, "loop": )" +
         std::string(loop ? "true" : "false") +
         R"(, "behaviours": [{"type": "AnimationMessageSender",
        "fields": {"_enterMessage": "lift.enter", "_exitMessage": "lift.exit", "_messages": )" +
         messages + R"(}}]},
      {"name": "Rest", "length": 1, "loop": true}],
    "transitions": [{"from": "Lift", "to": "Rest", "conditions": [{"parameter": "Rest"}]},
                    {"from": "Rest", "to": "Lift", "conditions": [{"parameter": "Lift"}]}]}]})";
}

// Pairs each message with the moment it was sent, so that tests can check both order and timing.
struct Sent {
  std::string message;
  float time;  // the sender's cycle time when it was sent
};

class AnimationMessageSenderTest : public EngineTest {
 protected:
  // Loads the generated controller onto a new animator and starts recording before any frame has
  // run, so that even the first enter message is caught.
  Animator& Make(bool loop, const std::string& messages) {
    auto controller = engine::AnimationResources::ControllerFromJson(Controller(loop, messages),
                                                                     "Animation/T.json");
    EXPECT_TRUE(controller) << engine::AnimationResources::lastError();
    Animator& animator = engine::GameObject::Create("Lifter").AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(controller);
    sender = animator.GetBehaviour<AnimationMessageSender>();
    EXPECT_NE(sender, nullptr);
    // A fatal assertion cannot be used in a function that returns a value, so the failed check
    // above does not stop here and the null case needs its own guard.
    if (sender)
      subscription = sender->OnMessage.Add([this](const std::string& message) {
        sent.push_back({message, sender->normalizedTime()});
      });
    return animator;
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const Sent& s : sent)
      texts.push_back(s.message);
    return texts;
  }
  int Count(const std::string& message) const {
    int n = 0;
    for (const Sent& s : sent)
      n += s.message == message ? 1 : 0;
    return n;
  }

  AnimationMessageSender* sender = nullptr;
  // Holds the recorder's registration for as long as the fixture lives.
  engine::Subscription subscription;
  std::vector<Sent> sent;
};

TEST_F(AnimationMessageSenderTest, AuthoredFieldsAreReadFromTheController) {
  Make(
      false,
      R"([{"Message": "crouch.finished", "Time": 0.9}, {"Message": "b", "Time": 0.2, "Repeat": true}])");
  ASSERT_NE(sender, nullptr);
  ASSERT_EQ(sender->messages().size(), 2u);
  EXPECT_EQ(sender->messages()[0].Message, "crouch.finished");
  EXPECT_FLOAT_EQ(sender->messages()[0].Time, 0.9f);
  // The first entry leaves Repeat out, and it is then read as false.
  EXPECT_FALSE(sender->messages()[0].Repeat);
  EXPECT_TRUE(sender->messages()[1].Repeat);
  EXPECT_EQ(sender->enterMessage(), "lift.enter");
  EXPECT_EQ(sender->exitMessage(), "lift.exit");
}

TEST_F(AnimationMessageSenderTest, MisspeltFieldIsRefusedAtLoad) {
  std::string text = Controller(false, "[]");
  // Twelve characters is the full length of the correct name, so only the spelling changes and the
  // JSON stays well formed. Loading must fail on the unknown name instead of silently leaving the
  // exit message empty.
  text.replace(text.find("_exitMessage"), 12, "_exitMesage");
  EXPECT_EQ(engine::AnimationResources::ControllerFromJson(text, "Animation/T.json"), nullptr);
  EXPECT_NE(engine::AnimationResources::lastError().find("_exitMesage': unknown field"),
            std::string::npos)
      << engine::AnimationResources::lastError();
}

TEST_F(AnimationMessageSenderTest, EnterTimedAndExitMessagesInOrder) {
  Animator& animator = Make(false, R"([{"Message": "crouch.finished", "Time": 0.9}])");
  // The first frame enters the state at time 0, so n further frames put the clock at n/60 s.
  Frames(1);
  EXPECT_EQ(Messages(), std::vector<std::string>{"lift.enter"});
  Frames(49);  // 0.817 s: still outside the window
  EXPECT_EQ(Count("crouch.finished"), 0);
  Frames(12);  // to 1.017 s
  ASSERT_EQ(Count("crouch.finished"), 1);
  // The message is due at 0.9 but may go out from 0.85 on. Frame 51 stands at 51/60 = 0.85 and
  // frame 52 at about 0.867, so whichever of the two sends it, the time is below 0.87.
  EXPECT_GE(sent[1].time, 0.85f - 1e-4f);
  EXPECT_LT(sent[1].time, 0.87f);
  EXPECT_TRUE(sender->messages()[0].Invoked);
  Frames(90);  // a non-looping state past its end: never again
  EXPECT_EQ(Count("crouch.finished"), 1);
  animator.SetTrigger("Rest");
  Frames(1);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"lift.enter", "crouch.finished", "lift.exit"}));
}

TEST_F(AnimationMessageSenderTest, EnteringAgainRearmsEveryMessage) {
  Animator& animator = Make(false, R"([{"Message": "half", "Time": 0.5}])");
  Seconds(1);
  animator.SetTrigger("Rest");
  Frames(2);
  // Leaving the state does not clear the flag; the entry below does.
  EXPECT_TRUE(sender->messages()[0].Invoked) << "re-armed only on the next entry";
  EXPECT_EQ(Count("half"), 1);
  animator.SetTrigger("Lift");
  Frames(1);
  // One frame into the new run the clock is still far from 0.5, so the flag shows the reset and
  // not a second sending.
  EXPECT_FALSE(sender->messages()[0].Invoked);
  Seconds(1);
  EXPECT_EQ(Count("half"), 2);
  EXPECT_EQ(Count("lift.enter"), 2);
  // The second run has not been left yet, which is why there are two entries but one exit.
  EXPECT_EQ(Count("lift.exit"), 1);
}

// In a looping state a repeating message is sent once in every cycle, a plain one only in the
// first.
TEST_F(AnimationMessageSenderTest, RepeatingMessageOncePerCycle) {
  Make(true,
       R"([{"Message": "step", "Time": 0.5, "Repeat": true}, {"Message": "once", "Time": 0.25}])");
  // Times count from the start of the test. With the message due around 0.5 in each cycle, 0.4 s
  // is too early, 0.6 s has one, 1.4 s is still before the second, and 1.6 s has two.
  const struct {
    double seconds;
    int steps;
  } checkpoints[] = {{0.4, 0}, {0.6, 1}, {1.4, 1}, {1.6, 2}, {2.6, 3}, {3.6, 4}};
  double elapsed = 0;
  for (const auto& c : checkpoints) {
    // Only the difference is run, because the animator keeps its time between checkpoints.
    Seconds(c.seconds - elapsed);
    elapsed = c.seconds;
    EXPECT_EQ(Count("step"), c.steps) << "at " << c.seconds << " s";
  }
  EXPECT_EQ(Count("once"), 1);
  for (const Sent& s : sent)
    if (s.message == "step") {
      // Even in later cycles the time lies near 0.5, so the sender reports its position within the
      // cycle and not the total time.
      EXPECT_NEAR(s.time, 0.5f, AnimationMessageSender::TimeTolerance + 1e-4f);
    }
}

TEST_F(AnimationMessageSenderTest, MessagesAtTheEdgesOfTheCycle) {
  // Both times lie so close to an end of the cycle that the tolerance around them reaches past it,
  // below 0 for one and above 1 for the other.
  Make(
      true,
      R"([{"Message": "start", "Time": 0.02, "Repeat": true}, {"Message": "end", "Time": 0.99, "Repeat": true}])");
  Seconds(2.5);
  // Both seen in each of the first two cycles; "start" again at the beginning of the third.
  EXPECT_EQ(Count("start"), 3);
  // At 2.5 s the third cycle is only half done, so its "end" is not due yet.
  EXPECT_EQ(Count("end"), 2);
}

TEST_F(AnimationMessageSenderTest, DisabledAnimatorSendsNothing) {
  Animator& animator = Make(false, R"([{"Message": "crouch.finished", "Time": 0.9}])");
  Frames(1);
  animator.SetEnabled(false);
  // The wait is longer than the whole state. Had the clock kept running, it would be past 0.9 by
  // the time the animator is enabled again; instead the message still arrives, once, in the second
  // that follows.
  Seconds(2);
  EXPECT_EQ(Messages(), std::vector<std::string>{"lift.enter"});
  animator.SetEnabled(true);
  Seconds(1);
  EXPECT_EQ(Count("crouch.finished"), 1);
}

// A listener may handle a message by changing the sender's messages.
TEST_F(AnimationMessageSenderTest, ListenerMayAddMessagesWhileHandlingOne) {
  Make(false, R"([{"Message": "first", "Time": 0.3}])");
  // The additions happen inside the callback, while "first" is still being sent, so the container
  // may have to move its storage at that moment. The new entries are due at 0.8, later in the same
  // run, and the recorder must see each of them once.
  engine::Subscription grow = sender->OnMessage.Add([this](const std::string& message) {
    if (message == "first")
      for (int i = 0; i < 16; ++i)
        sender->messages().push_back({"later", 0.8f, false, false});
  });
  Seconds(1);
  EXPECT_EQ(Count("first"), 1);
  EXPECT_EQ(Count("later"), 16);
}

}  // namespace
}  // namespace sc::test
