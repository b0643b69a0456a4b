/*
 * Checks how a SingletonBehaviour finds, registers and replaces its one instance. Registration can
 * happen in two ways, through the component's own creation or through an earlier call to
 * Instance(), and OnAwake must run once whichever comes first. The tests control the order with
 * inactive objects, whose components are not created until they are activated. Counter records the
 * OnAwake calls, and LogCapture collects the errors of failed reads.
 */
#include "framework/runtime/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/log/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace singletontest {

using framework::SingletonBehaviour;

// Counts OnAwake per object and over all objects.
class Counter final : public SingletonBehaviour<Counter> {
 public:
  // Needed beside the per-object count because it can still be read after a counter has been
  // destroyed.
  static inline int totalAwakes = 0;
  int awakes = 0;

 protected:
  void OnAwake() override {
    ++awakes;
    ++totalAwakes;
  }
};

// Reads Counter::Instance() from its own creation, before a Counter later in the scene is created.
class EarlyReader final : public engine::MonoBehaviour {
 public:
  Counter* seen = nullptr;
  void Awake() override { seen = Counter::Instance(); }
};

// No test adds this component to an object, so a read of its instance has nothing to find.
class Missing final : public SingletonBehaviour<Missing> {
 protected:
  void OnAwake() override {}
};

const std::string kMissingError =
    "An instance of singletontest::Missing is needed in the scene, but there is none.";
const std::string kMissingCounter =
    "An instance of singletontest::Counter is needed in the scene, but there is none.";

class SingletonBehaviourTest : public sc::test::EngineTest {
 protected:
  // The total is static and outlives the fixture, so without this reset a test would also count
  // the awakes of earlier ones.
  SingletonBehaviourTest() { Counter::totalAwakes = 0; }
  engine::LogCapture capture;
};

TEST_F(SingletonBehaviourTest, CreationRegistersAndRunsOnAwakeOnce) {
  Counter& counter = engine::GameObject::Create("Controller").AddComponent<Counter>();
  EXPECT_EQ(counter.awakes, 1);
  EXPECT_EQ(Counter::Instance(), &counter);
  EXPECT_EQ(Counter::Instance(), &counter);
  EXPECT_EQ(counter.awakes, 1);
  EXPECT_TRUE(capture.lines().empty());
}

TEST_F(SingletonBehaviourTest, InstanceReadBeforeCreationRunsOnAwakeExactlyOnce) {
  engine::GameObject& root = engine::GameObject::Create("Root");
  // With the root inactive, both components can be added before either Awake runs. Otherwise the
  // reader would look for a counter that does not exist yet.
  root.SetActive(false);
  auto& reader = engine::GameObject::Create("Reader", root.transform()).AddComponent<EarlyReader>();
  auto& counter = engine::GameObject::Create("Counter", root.transform()).AddComponent<Counter>();
  EXPECT_EQ(counter.awakes, 0);

  root.SetActive(true);  // the reader is created first and finds the not yet created counter
  EXPECT_EQ(reader.seen, &counter);
  EXPECT_EQ(counter.awakes, 1);  // its own creation did not run it again
  EXPECT_EQ(Counter::Instance(), &counter);
  Frames(1);
  // One frame later the total is still 1, so nothing caught up on a second OnAwake in the
  // meantime.
  EXPECT_EQ(Counter::totalAwakes, 1);
}

TEST_F(SingletonBehaviourTest, LaterDuplicateDestroysItselfWithoutOnAwake) {
  Counter& first = engine::GameObject::Create("First").AddComponent<Counter>();
  engine::GameObject& secondObject = engine::GameObject::Create("Second");
  Counter& second = secondObject.AddComponent<Counter>();
  engine::Ref<engine::GameObject> secondRef(secondObject);
  EXPECT_EQ(second.awakes, 0);
  // Destruction is only requested at this point. The object goes away during the next frame, after
  // which the Ref tests false.
  EXPECT_TRUE(secondObject.destroyRequested());

  Frames(1);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(Counter::Instance(), &first);
  EXPECT_EQ(Counter::totalAwakes, 1);
}

// A failed search is not remembered as reported, so two reads give two identical errors.
TEST_F(SingletonBehaviourTest, MissingInstanceIsReportedOnEveryFailedRead) {
  EXPECT_EQ(Missing::Instance(), nullptr);
  EXPECT_EQ(Missing::Instance(), nullptr);
  EXPECT_EQ(capture.Texts(engine::LogType::Error),
            (std::vector<std::string>{kMissingError, kMissingError}));
}

TEST_F(SingletonBehaviourTest, DestroyedInstanceReadsNullAndTheNextReadSearchesAgain) {
  engine::GameObject& firstObject = engine::GameObject::Create("First");
  firstObject.AddComponent<Counter>();
  engine::Object::DestroyImmediate(&firstObject);

  // The registration must not hand out the destroyed object. The read searches the scene, finds
  // nothing and logs one error.
  EXPECT_EQ(Counter::Instance(), nullptr);
  EXPECT_EQ(capture.Texts(engine::LogType::Error), std::vector<std::string>{kMissingCounter});

  Counter& next = engine::GameObject::Create("Next").AddComponent<Counter>();
  EXPECT_EQ(next.awakes, 1);
  EXPECT_EQ(Counter::Instance(), &next);
  // One awake from the destroyed counter and one from its successor.
  EXPECT_EQ(Counter::totalAwakes, 2);
}

TEST_F(SingletonBehaviourTest, SetInstanceReplacesTheRegistrationWithoutOnAwake) {
  Counter& first = engine::GameObject::Create("First").AddComponent<Counter>();
  engine::GameObject& other = engine::GameObject::Create("Other");
  // Keeps the second counter from being created, which would make it a duplicate of the first and
  // request its destruction.
  other.SetActive(false);
  Counter& second = other.AddComponent<Counter>();

  Counter::SetInstance(&second);
  EXPECT_EQ(Counter::Instance(), &second);
  EXPECT_EQ(second.awakes, 0);
  other.SetActive(true);  // its creation finds itself registered: nothing more
  EXPECT_EQ(second.awakes, 0);
  EXPECT_FALSE(other.destroyRequested());
  // The displaced counter only loses its registration; its object is not destroyed.
  EXPECT_FALSE(first.gameObject().destroyRequested());
}

TEST_F(SingletonBehaviourTest, ObjectFirstInTheSceneWinsOverTheOneBeingCreated) {
  // A disabled behaviour is not found: its creation reports the missing instance.
  engine::GameObject& earlyObject = engine::GameObject::Create("Early");
  earlyObject.SetActive(false);
  Counter& early = earlyObject.AddComponent<Counter>();
  early.SetEnabled(false);
  earlyObject.SetActive(true);
  EXPECT_EQ(capture.Texts(engine::LogType::Error), std::vector<std::string>{kMissingCounter});
  EXPECT_EQ(early.awakes, 0);

  // Enabling makes the early counter findable but does not register it, as its creation has
  // already passed.
  early.SetEnabled(true);
  engine::GameObject& lateObject = engine::GameObject::Create("Late");
  // The creation of the late counter searches the scene and meets the early one first. The early
  // counter is registered and gets its OnAwake now, and the late one is treated as a duplicate.
  Counter& late = lateObject.AddComponent<Counter>();
  EXPECT_EQ(Counter::Instance(), &early);
  EXPECT_EQ(early.awakes, 1);
  EXPECT_EQ(late.awakes, 0);
  EXPECT_TRUE(lateObject.destroyRequested());
}

}  // namespace singletontest
