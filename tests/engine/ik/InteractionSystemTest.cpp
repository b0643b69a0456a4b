// Interaction timelines on a biped: weights along the curves, pause points, authored events
// calling registered methods, interrupts, and the system's controls.
#include "engine/ik/InteractionSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/InteractionObject.h"
#include "engine/ik/MethodRegistry.h"
#include "engine/log/LogCapture.h"
#include "engine/time/Time.h"
#include "tests/engine/ik/BipedRig.h"
#include "tests/support/EngineFixture.h"

namespace {

using engine::FullBodyBipedEffector;
using engine::InteractionObject;
using engine::InteractionSystem;
using engine::Vector3;
using Effector = FullBodyBipedEffector;
using Curve = InteractionObject::WeightCurveType;

// Records which of its methods authored events called, and on which frame.
class Recorder : public engine::MonoBehaviour {
 public:
  void A() { Note("A"); }
  void B() { Note("B"); }
  void C() { Note("C"); }
  // Notes the call before running onHook, so "Hook" comes first in the log even when the callback
  // starts or resumes an interaction.
  void Hook() {
    Note("Hook");
    if (onHook)
      onHook();
  }

  // Method name and the frame of the call, counted from startFrame. At 60 frames a second an event
  // at 0.25 s shows up as 15.
  std::vector<std::pair<std::string, int64_t>> calls;
  std::function<void()> onHook;
  int64_t startFrame = 0;

 private:
  void Note(const char* name) { calls.emplace_back(name, engine::Time::frameCount() - startFrame); }
};

// Authored events name their methods by string, so a method of Recorder can be called from an
// event once it is registered here.
SC_REGISTER_METHOD(Recorder, A);
SC_REGISTER_METHOD(Recorder, B);
SC_REGISTER_METHOD(Recorder, C);
SC_REGISTER_METHOD(Recorder, Hook);

using Calls = std::vector<std::pair<std::string, int64_t>>;

// Builds a hero with IK, an interaction system and a recorder, plus a cup to interact with. The
// system's four events are turned into lines such as "start RightHand Cup" in history, so a test
// can compare the whole order of notifications at once.
class InteractionSystemTest : public sc::test::EngineTest {
 protected:
  void SetUp() override {
    Frames(1);  // the first frame of a manual clock lasts 0 s
    rig = sc::test::BipedRig::Make();
    ik = &rig.hero->AddComponent<engine::FullBodyBipedIK>();
    ik->SetReferences(rig.bones);
    system = &rig.hero->AddComponent<InteractionSystem>();
    recorder = &rig.hero->AddComponent<Recorder>();
    cup = MakeObject("Cup", {-0.7f, 1.3f, 0.2f});
    for (auto* event : {&system->OnInteractionStart, &system->OnInteractionPause,
                        &system->OnInteractionResume, &system->OnInteractionStop}) {
      // The label is chosen by comparing addresses with the system's own events. It points to a
      // string literal, so the handler below can keep the pointer after the loop has moved on.
      const char* kind = event == &system->OnInteractionStart    ? "start"
                         : event == &system->OnInteractionPause  ? "pause"
                         : event == &system->OnInteractionResume ? "resume"
                                                                 : "stop";
      subscriptions.push_back(event->Add([this, kind](Effector e, InteractionObject* object) {
        // The object is null when it was destroyed during its interaction, so the name is read
        // only after a check.
        history.push_back(std::string(kind) + " " + std::string(engine::ToString(e)) + " " +
                          (object ? object->name() : "null"));
      }));
    }
  }

  // The position weight climbs from 0 to 1 in 0.5 s, holds until 1 s and is back at 0 at 1.5 s. An
  // interaction with this object therefore lasts 90 frames at normal speed, and the frame numbers
  // in the tests rest on that.
  InteractionObject* MakeObject(const std::string& name, Vector3 at) {
    auto& object = engine::GameObject::Create(name);
    object.transform().SetPosition(at);
    auto& interaction = object.AddComponent<InteractionObject>();
    interaction.weightCurves.push_back(
        {Curve::PositionWeight, engine::IKCurve::Linear({{0, 0}, {0.5f, 1}, {1, 1}, {1.5f, 0}})});
    return &interaction;
  }

  // Builds one event whose messages all go to the same recipient, in the order of the method
  // names. A null recipient makes the interaction object itself the receiver.
  static InteractionObject::InteractionEvent Event(float time, std::vector<std::string> methods,
                                                   engine::GameObject* recipient,
                                                   bool pause = false) {
    InteractionObject::InteractionEvent event;
    event.time = time;
    event.pause = pause;
    for (auto& method : methods)
      event.messages.push_back({method, recipient});
    return event;
  }

  // Starts without interrupt, so the effector must be free. Each call moves the recorder's
  // startFrame to the current frame, and later call frames count from the latest Start. A null
  // object stands for the cup.
  void Start(Effector effector = Effector::RightHand, InteractionObject* object = nullptr) {
    recorder->startFrame = engine::Time::frameCount();
    ASSERT_TRUE(system->StartInteraction(effector, object ? *object : *cup, false));
  }
  engine::IKEffector& E(Effector effector) { return ik->solver.GetEffector(effector); }

  sc::test::BipedRig rig;
  engine::FullBodyBipedIK* ik = nullptr;
  InteractionSystem* system = nullptr;
  Recorder* recorder = nullptr;
  InteractionObject* cup = nullptr;
  std::vector<std::string> history;
  // Declared last and so destroyed first: the subscriptions go before history, which their
  // handlers write to.
  std::vector<engine::Subscription> subscriptions;
};

// Samples the trapezoid curve at 60 frames a second. Frame 15 is 0.25 s, halfway up, so 0.5; frame
// 75 is 1.25 s, halfway down, so 0.5 again; frame 89 has 1/60 s left of the 0.5 s fall, so 1/30.
TEST_F(InteractionSystemTest, WeightsFollowTheCurveFrameByFrameAndTheHandReaches) {
  Start();
  struct Step {
    int frame;
    float weight;
  };
  int frame = 0;
  for (const Step step : {Step{15, 0.5f}, Step{30, 1}, Step{45, 1}, Step{60, 1}, Step{75, 0.5f},
                          Step{89, 1.0f / 30}}) {
    SCOPED_TRACE(step.frame);
    // Step frames count from the start of the interaction, so only the difference to the previous
    // step is run.
    Frames(step.frame - frame);
    frame = step.frame;
    EXPECT_NEAR(E(Effector::RightHand).positionWeight, step.weight, 1e-4f);
    EXPECT_NEAR(system->GetTime(Effector::RightHand), step.frame / 60.0f, 1e-5f);
    EXPECT_TRUE(system->IsInInteraction(Effector::RightHand));
    if (step.frame == 30) {
      EXPECT_LT(glm::length(rig.bones.rightHand->position() - cup->transform().position()), 1e-3f);
    }
  }
  Frames(1);  // 1.5 s: the end of the timeline
  EXPECT_FALSE(system->IsInInteraction(Effector::RightHand));
  EXPECT_EQ(E(Effector::RightHand).positionWeight, 0);
  EXPECT_EQ(history, (std::vector<std::string>{"start RightHand Cup", "stop RightHand Cup"}));
  // Running on past the end must not raise a second stop.
  Frames(30);
  EXPECT_EQ(history.size(), 2u);
}

TEST_F(InteractionSystemTest, CurvesDriveOnlyTheirPropertiesAndTargetsPickThePlace) {
  cup->weightCurves.push_back({Curve::RotationWeight, engine::IKCurve::Linear({{0, 0}, {1, 1}})});
  auto& grip = engine::GameObject::Create("Grip", cup->transform()).transform();
  grip.SetPosition({-0.6f, 1.2f, 0.3f});
  // With a target for the right hand, the hand goes to the grip instead of the cup's own position.
  // The plate has no targets, so its own transform is the goal.
  cup->targets.push_back({Effector::RightHand, grip});
  auto* plate = MakeObject("Plate", {0.8f, 1.2f, 0.1f});
  E(Effector::LeftHand).rotationWeight = 0.25f;

  Start(Effector::RightHand);
  Start(Effector::LeftHand, plate);
  Frames(30);
  // 30 frames are 0.5 s, and the linear rotation curve gives 0.5 there.
  EXPECT_NEAR(E(Effector::RightHand).rotationWeight, 0.5f, 1e-4f);
  EXPECT_EQ(E(Effector::RightHand).position, grip.position());
  EXPECT_EQ(E(Effector::LeftHand).position, plate->transform().position());
  EXPECT_EQ(E(Effector::LeftHand).rotationWeight, 0.25f);  // no rotation curve: untouched
  Frames(60);
  EXPECT_FALSE(system->IsInInteraction(Effector::LeftHand));
  EXPECT_EQ(E(Effector::LeftHand).rotationWeight, 0.25f);
  // The rotation curve ends at 1, yet the weight is 0 once the timeline is over: a weight the
  // interaction drove is cleared at the end, while one it did not drive keeps its value.
  EXPECT_EQ(E(Effector::RightHand).rotationWeight, 0);
}

TEST_F(InteractionSystemTest, APausePointHoldsTheTimelineUntilResumed) {
  cup->events.push_back(Event(0.5f, {"A"}, rig.hero, true));
  Start();
  Frames(30);
  EXPECT_TRUE(system->IsPaused(Effector::RightHand));
  EXPECT_TRUE(system->IsPaused());
  // A second of waiting moves neither the time nor the weight, and the event at the pause point is
  // not called again.
  Frames(60);
  EXPECT_FLOAT_EQ(system->GetTime(Effector::RightHand), 0.5f);
  EXPECT_NEAR(E(Effector::RightHand).positionWeight, 1, 1e-4f);
  EXPECT_EQ(recorder->calls, (Calls{{"A", 30}}));

  EXPECT_TRUE(system->ResumeInteraction(Effector::RightHand));
  // The first call already resumed the effector, so a second one finds nothing paused and reports
  // false.
  EXPECT_FALSE(system->ResumeInteraction(Effector::RightHand));
  // From 0.5 s, 59 frames lead to 89/60 s, just short of the end, and one more reaches 1.5 s.
  Frames(59);
  EXPECT_TRUE(system->IsInInteraction(Effector::RightHand));
  Frames(1);
  EXPECT_FALSE(system->IsInInteraction(Effector::RightHand));
  EXPECT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(history, (std::vector<std::string>{"start RightHand Cup", "pause RightHand Cup",
                                               "resume RightHand Cup", "stop RightHand Cup"}));
}

// The events are added out of time order but must fire by time. The two at 0.5 s keep the order in
// which they were added, so A and B of the first come before C of the second.
TEST_F(InteractionSystemTest, EventsFireOnceAtTheirTimesInOrder) {
  cup->events.push_back(Event(1.0f, {"C"}, rig.hero));
  cup->events.push_back(Event(0.25f, {"A"}, rig.hero));
  cup->events.push_back(Event(0.5f, {"A", "B"}, rig.hero));
  cup->events.push_back(Event(0.5f, {"C"}, rig.hero));
  cup->events.push_back(Event(0, {"B"}, rig.hero));
  Start();
  // 14 frames are about 0.233 s, still short of the event at 0.25 s.
  Frames(14);
  EXPECT_EQ(recorder->calls, (Calls{{"B", 1}}));  // time 0: the first frame after the start
  Frames(120);
  const Calls expected{{"B", 1}, {"A", 15}, {"A", 30}, {"B", 30}, {"C", 30}, {"C", 60}};
  EXPECT_EQ(recorder->calls, expected);

  recorder->calls.clear();
  Start();  // a new start re-arms every event
  Frames(90);
  EXPECT_EQ(recorder->calls, expected);
}

TEST_F(InteractionSystemTest, ALongFrameStopsAtThePausePointAndLaterEventsWait) {
  cup->events.push_back(Event(0.1f, {"A"}, rig.hero));
  cup->events.push_back(Event(0.2f, {"B"}, rig.hero, true));
  cup->events.push_back(Event(0.25f, {"C"}, rig.hero));
  Start();
  // One frame of 0.3 s passes all three event times. The time must stop at 0.2 s, so C at 0.25 s
  // waits until the frame after the resume, although the long frame would have covered it.
  clock().SetStep(0.3);
  Frames(1);
  EXPECT_EQ(recorder->calls, (Calls{{"A", 1}, {"B", 1}}));
  EXPECT_FLOAT_EQ(system->GetTime(Effector::RightHand), 0.2f);
  system->ResumeAll();
  Frames(1);
  EXPECT_EQ(recorder->calls, (Calls{{"A", 1}, {"B", 1}, {"C", 2}}));
}

TEST_F(InteractionSystemTest, AHandlerThatResumesAtThePausePointKeepsItGoing) {
  // ResumeInteraction refuses an effector that is not paused, so the pause must already be in
  // force when the event's messages run. The time after 31 frames is 31/60 s, which means that the
  // brief pause costs no time.
  recorder->onHook = [this] { system->ResumeInteraction(Effector::RightHand); };
  cup->events.push_back(Event(0.5f, {"Hook"}, rig.hero, true));
  Start();
  Frames(31);
  EXPECT_FALSE(system->IsPaused());
  EXPECT_NEAR(system->GetTime(Effector::RightHand), 31 / 60.0f, 1e-5f);
}

TEST_F(InteractionSystemTest, UnknownMethodsAreLoggedAndTheOtherMessagesStillRun) {
  engine::LogCapture log;
  // The unknown name comes first on purpose: A in the same event must still be called. The logged
  // event number is the position in the events list, starting at 0.
  cup->events.push_back(Event(0.25f, {"Nope", "A"}, rig.hero));
  cup->events.push_back(Event(0.5f, {"B"}, nullptr));  // no recipient: the cup, which has no B
  Start();
  Frames(40);
  EXPECT_EQ(recorder->calls, (Calls{{"A", 15}}));
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            (std::vector<std::string>{
                "InteractionObject 'Cup': event 0 at 0.25 s: 'Hero' has no method 'Nope' "
                "(register it with SC_REGISTER_METHOD)",
                "InteractionObject 'Cup': event 1 at 0.5 s: 'Cup' has no method 'B' (register it "
                "with SC_REGISTER_METHOD)"}));
}

TEST_F(InteractionSystemTest, AnEffectorInInteractionIsTakenOnlyWithInterrupt) {
  auto* plate = MakeObject("Plate", {0.8f, 1.2f, 0.1f});
  cup->events.push_back(Event(0.5f, {"A"}, rig.hero));
  Start(Effector::RightHand);
  Start(Effector::LeftHand, plate);
  Frames(10);
  // A refused start leaves the running interaction as it was: the cup stays the object, and the
  // time goes on to 20/60 s.
  EXPECT_FALSE(system->StartInteraction(Effector::RightHand, *plate, false));
  EXPECT_EQ(system->GetInteractionObject(Effector::RightHand), cup);
  Frames(10);
  EXPECT_NEAR(system->GetTime(Effector::RightHand), 20 / 60.0f, 1e-5f);

  history.clear();
  EXPECT_TRUE(system->StartInteraction(Effector::RightHand, *plate, true));
  // No frame has run since the call, so stop for the old object and start for the new one are both
  // raised inside StartInteraction, in that order.
  EXPECT_EQ(history, (std::vector<std::string>{"stop RightHand Cup", "start RightHand Plate"}));
  EXPECT_EQ(system->GetInteractionObject(Effector::RightHand), plate);
  EXPECT_EQ(system->GetTime(Effector::RightHand), 0);
  // The cup's event would have been due 10 frames after the switch, so 30 frames are enough to
  // show that it is gone. The left hand's timeline runs on untouched, to 50/60 s.
  Frames(30);
  EXPECT_TRUE(recorder->calls.empty());  // the cup's event went with the cup
  EXPECT_NEAR(system->GetTime(Effector::LeftHand), 50 / 60.0f, 1e-5f);
  EXPECT_EQ(system->GetInteractionObject(Effector::LeftHand), plate);
}

TEST_F(InteractionSystemTest, PauseAllResumeAllAndStopAll) {
  auto* plate = MakeObject("Plate", {0.8f, 1.2f, 0.1f});
  EXPECT_FALSE(system->PauseInteraction(Effector::Body));  // not in an interaction
  Start(Effector::RightHand);
  Start(Effector::LeftHand, plate);
  Frames(15);
  system->PauseAll();
  EXPECT_TRUE(system->IsPaused(Effector::RightHand));
  EXPECT_TRUE(system->IsPaused(Effector::LeftHand));
  EXPECT_FALSE(system->IsPaused(Effector::Body));
  // Half a second passes while paused, but the time stays at 15/60 s and the weight at 0.5, since
  // a pause holds the weight rather than releasing it.
  Frames(30);
  EXPECT_NEAR(system->GetTime(Effector::LeftHand), 0.25f, 1e-5f);
  EXPECT_NEAR(E(Effector::LeftHand).positionWeight, 0.5f, 1e-4f);
  system->ResumeAll();
  EXPECT_FALSE(system->IsPaused());
  Frames(15);
  EXPECT_NEAR(system->GetTime(Effector::RightHand), 0.5f, 1e-5f);

  system->StopAll();
  EXPECT_FALSE(system->IsInInteraction(Effector::RightHand));
  EXPECT_FALSE(system->IsInInteraction(Effector::LeftHand));
  EXPECT_EQ(E(Effector::RightHand).positionWeight, 0);
  EXPECT_EQ(E(Effector::LeftHand).positionWeight, 0);
  // The right hand started first, yet the calls for all effectors reach the left hand first: their
  // order does not follow the order of the starts.
  EXPECT_EQ(history, (std::vector<std::string>{"start RightHand Cup", "start LeftHand Plate",
                                               "pause LeftHand Plate", "pause RightHand Cup",
                                               "resume LeftHand Plate", "resume RightHand Cup",
                                               "stop LeftHand Plate", "stop RightHand Cup"}));
}

TEST_F(InteractionSystemTest, SpeedScalesTheTimeline) {
  system->speed = 2;
  cup->events.push_back(Event(0.5f, {"A"}, rig.hero));
  Start();
  // At speed 2, 15 frames cover 0.5 s of the timeline, so the event fires on frame 15 instead of
  // 30. After 45 frames the timeline is at 1.5 s and over.
  Frames(15);
  EXPECT_EQ(recorder->calls, (Calls{{"A", 15}}));
  EXPECT_NEAR(E(Effector::RightHand).positionWeight, 1, 1e-4f);
  Frames(30);
  EXPECT_FALSE(system->IsInInteraction(Effector::RightHand));
}

TEST_F(InteractionSystemTest, AHandlerMayRestartItsOwnEffector) {
  auto* plate = MakeObject("Plate", {0.8f, 1.2f, 0.1f});
  plate->events.push_back(Event(0.25f, {"B"}, rig.hero));
  cup->events.push_back(Event(0.25f, {"Hook", "A"}, rig.hero));
  cup->events.push_back(Event(0.25f, {"C"}, rig.hero));
  // Called from inside the cup's event, so the interaction is replaced while its messages are
  // being sent. A still follows in the same event, but C belongs to a later event of the cup and
  // is dropped, although it has the same time. The plate starts at 0 on frame 15, so its event at
  // 0.25 s comes on frame 30.
  recorder->onHook = [&] { system->StartInteraction(Effector::RightHand, *plate, true); };
  Start();
  Frames(30);
  // The rest of the cup's event still runs; its later events do not.
  EXPECT_EQ(recorder->calls, (Calls{{"Hook", 15}, {"A", 15}, {"B", 30}}));
  EXPECT_EQ(system->GetInteractionObject(Effector::RightHand), plate);
}

TEST_F(InteractionSystemTest, ADestroyedObjectEndsItsInteractionQuietly) {
  Start();
  Frames(10);
  // The system notices the missing object on the next frame. It then clears the weight and raises
  // stop with a null object, which history shows as "null".
  engine::Object::DestroyImmediate(&cup->gameObject());
  Frames(1);
  EXPECT_FALSE(system->IsInInteraction(Effector::RightHand));
  EXPECT_EQ(E(Effector::RightHand).positionWeight, 0);
  EXPECT_EQ(history.back(), "stop RightHand null");
}

TEST_F(InteractionSystemTest, TheTimelineRunsWhileTheIkIsOff) {
  // The system writes the effector weights itself, so they follow the curve without the solver.
  // Turning the IK back on does not restart the timeline: 15 and 15 frames add up to 0.5 s.
  ik->SetEnabled(false);
  Start();
  Frames(15);
  EXPECT_NEAR(E(Effector::RightHand).positionWeight, 0.5f, 1e-4f);
  ik->SetEnabled(true);
  Frames(15);
  EXPECT_NEAR(system->GetTime(Effector::RightHand), 0.5f, 1e-5f);
}

TEST_F(InteractionSystemTest, RefusedStartsSayWhy) {
  engine::LogCapture log;
  EXPECT_FALSE(system->StartInteraction(Effector::LeftHand, nullptr, false));
  system->SetEnabled(false);
  EXPECT_FALSE(system->StartInteraction(Effector::LeftHand, *cup, false));
  system->SetEnabled(true);
  // This object has an interaction system but no FullBodyBipedIK, which gives the third reason for
  // a refusal.
  auto& loner = engine::GameObject::Create("Loner").AddComponent<InteractionSystem>();
  EXPECT_FALSE(loner.StartInteraction(Effector::Body, *cup, false));
  // Texts without a type takes in every kind of message, so the three refusals must be the whole
  // log. History stays empty because a refused start raises no event.
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{
                             "InteractionSystem on 'Hero': StartInteraction(LeftHand) needs an "
                             "interaction object",
                             "InteractionSystem on 'Hero': cannot start LeftHand on 'Cup' while "
                             "disabled; enable the system first",
                             "InteractionSystem on 'Loner': no FullBodyBipedIK to drive; add one "
                             "or set _fullBody"}));
  EXPECT_TRUE(history.empty());
}

}  // namespace
