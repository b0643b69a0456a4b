/*
 * Checks which lifecycle callbacks fire, in what order and how often, by comparing a shared text
 * log with the exact lines expected. Recorder components append a line per callback to one static
 * log; a test arranges objects, advances time with Frames and drains the log with Take, so an
 * expectation covers what happened since the last drain. Callbacks that fire inside AddComponent,
 * SetActive or SetEnabled are thereby told apart from those that wait for a frame. Actions hooked
 * through Recorder::On change the scene in the middle of a callback.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Object;

class Lifecycle : public EngineTest {
 protected:
  // The log is static and outlives a test. Recorders still alive when a test ends can add lines
  // during teardown, after its last Take, so the next test starts by dropping them.
  Lifecycle() { Recorder::Log().clear(); }
  Lines& log() { return Recorder::Log(); }
  Lines Take() { return std::exchange(Recorder::Log(), {}); }
};

TEST_F(Lifecycle, FullOrderOverFramesAndDestroy) {
  GameObject& object = GameObject::Create("A");
  object.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));  // at once, inside AddComponent
  Frames(1);                                            // first frame: delta 0, no fixed step
  EXPECT_EQ(Take(), (Lines{"A.Start", "A.Update", "A.LateUpdate"}));
  Frames(2);  // 2/60 s accumulated: one fixed step in the second of these frames
  EXPECT_EQ(Take(),
            (Lines{"A.Update", "A.LateUpdate", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
  Object::Destroy(&object);
  EXPECT_TRUE(Take().empty());  // deferred
  Frames(1);
  // Fixed steps follow accumulated time: the three frames since the first make 3/60 s, enough for
  // a second step. The destroyed object still gets this whole frame and is torn down after
  // LateUpdate.
  EXPECT_EQ(Take(),
            (Lines{"A.FixedUpdate", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
  Frames(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(Lifecycle, AwakeRunsOnDisabledComponentButNotOnEnableOrStart) {
  GameObject& object = GameObject::Create("A");
  auto& recorder = object.AddComponent<Recorder>();
  // AddComponent has already run Awake and OnEnable, so this adds OnDisable; the Take below drops
  // those three lines. No frame has passed, so Start is still owed.
  recorder.SetEnabled(false);
  Take();
  // Disabled from inside its own Awake: OnEnable never runs.
  GameObject& other = GameObject::Create("B");
  // Inactive first, so that Awake is held back until the hook is in place.
  other.SetActive(false);
  auto& late = other.AddComponent<Recorder>();
  late.On("Awake", [&] { late.SetEnabled(false); });
  other.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"B.Awake"}));
  Frames(2);
  EXPECT_EQ(Take(), (Lines{}));
  // OnEnable fires inside this call, while the overdue Start waits for the next frame and comes
  // before that frame's FixedUpdate.
  recorder.SetEnabled(true);
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A.OnEnable", "A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectWaitsForFirstActivation) {
  GameObject& object = GameObject::Create("A");
  object.SetActive(false);
  object.AddComponent<Recorder>();
  Frames(2);
  EXPECT_EQ(Take(), (Lines{}));
  object.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable"}));
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"A.OnDisable", "A.OnEnable"}));  // Awake only once
}

TEST_F(Lifecycle, StartOnceAndOnlyWhenEnabled) {
  GameObject& object = GameObject::Create("A");
  auto& recorder = object.AddComponent<Recorder>();
  recorder.SetEnabled(false);  // disabled before its first frame: no Start yet
  Frames(1);
  recorder.SetEnabled(true);
  Frames(1);
  recorder.SetEnabled(false);
  recorder.SetEnabled(true);
  Frames(1);
  // Frame 1 adds nothing, as the component is disabled. Start comes in frame 2, the first that
  // finds it enabled, and the later off and on brings another OnDisable and OnEnable but no second
  // Start.
  EXPECT_EQ(Take(), (Lines{"A.Awake", "A.OnEnable", "A.OnDisable", "A.OnEnable", "A.Start",
                           "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnEnable", "A.FixedUpdate",
                           "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, CreatedDuringUpdateStartsNextFrame) {
  GameObject& spawner = GameObject::Create("S");
  auto& recorder = spawner.AddComponent<Recorder>();
  Frames(1);
  recorder.On("Update", [&] {
    // Unhooks itself so that one object is spawned; otherwise the second frame would create
    // another N.
    recorder.On("Update", {});
    GameObject::Create("N").AddComponent<Recorder>();
  });
  Take();
  Frames(2);
  // N wakes inside S.Update but joins neither Update nor LateUpdate of that frame. In the next one
  // its Start comes ahead of the fixed step.
  EXPECT_EQ(Take(), (Lines{"S.Update", "N.Awake", "N.OnEnable", "S.LateUpdate",  // frame 2
                           "N.Start", "S.FixedUpdate", "N.FixedUpdate", "S.Update", "N.Update",
                           "S.LateUpdate", "N.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledDuringUpdateIsSkippedSameFrame) {
  GameObject& a = GameObject::Create("A");
  auto& first = a.AddComponent<Recorder>();
  GameObject& b = GameObject::Create("B");
  b.AddComponent<Recorder>();
  Frames(1);
  Take();
  // A was created first and updates first, so B is switched off before its turn in the same pass.
  first.On("Update", [&] { b.SetActive(false); });
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"A.Update", "B.OnDisable", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ActivationWalksParentFirstAwakeThenEnablePerComponent) {
  GameObject& root = GameObject::Create("Root");
  root.SetActive(false);
  root.AddComponent<Recorder>();
  root.AddComponent<Recorder>("Root2");
  GameObject& child = GameObject::Create("Child", root.transform());
  child.AddComponent<Recorder>();
  GameObject& grandChild = GameObject::Create("Grand", child.transform());
  grandChild.AddComponent<Recorder>();
  GameObject& off = GameObject::Create("Off", root.transform());
  off.SetActive(false);
  off.AddComponent<Recorder>();
  EXPECT_EQ(Take(), (Lines{}));

  // Each component gets Awake and OnEnable as a pair before the next component is visited, and a
  // parent's components come before its children's. Off stays silent because its own flag is still
  // false.
  root.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"Root.Awake", "Root.OnEnable", "Root2.Awake", "Root2.OnEnable",
                           "Child.Awake", "Child.OnEnable", "Grand.Awake", "Grand.OnEnable"}));
  EXPECT_TRUE(root.activeInHierarchy());
  EXPECT_FALSE(off.activeInHierarchy());

  root.SetActive(false);
  EXPECT_EQ(Take(),
            (Lines{"Root.OnDisable", "Root2.OnDisable", "Child.OnDisable", "Grand.OnDisable"}));
  EXPECT_FALSE(grandChild.activeInHierarchy());
  EXPECT_TRUE(grandChild.activeSelf());

  child.SetActive(false);  // under an inactive parent: nothing changes in the hierarchy
  root.SetActive(true);
  // Child's own flag now stops the walk there, so Grand below it stays quiet too although its flag
  // is true.
  EXPECT_EQ(Take(), (Lines{"Root.OnEnable", "Root2.OnEnable"}));
}

TEST_F(Lifecycle, ChangesFromInsideCallbacksAreSafe) {
  GameObject& root = GameObject::Create("Root");
  root.SetActive(false);
  auto& recorder = root.AddComponent<Recorder>();
  GameObject& child = GameObject::Create("Child", root.transform());
  child.AddComponent<Recorder>();
  // Root's OnEnable adds a component to itself and deactivates its child: the child is never
  // enabled, the added component is enabled once.
  recorder.On("OnEnable", [&] {
    recorder.On("OnEnable", {});
    // Root is already active, so Added wakes inside this call, while the activation that called
    // OnEnable is still under way.
    root.AddComponent<Recorder>("Added");
    child.SetActive(false);
  });
  root.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"Root.Awake", "Root.OnEnable", "Added.Awake", "Added.OnEnable"}));
  EXPECT_EQ(root.GetComponents<Recorder>().size(), 2u);
}

TEST_F(Lifecycle, DestroyingSiblingsFromCallbacksDuringActivationAndUpdate) {
  GameObject& object = GameObject::Create("A");
  object.SetActive(false);
  auto& first = object.AddComponent<Recorder>("First");
  auto& second = object.AddComponent<Recorder>("Second");
  auto& third = object.AddComponent<Recorder>("Third");
  // Second is destroyed before its turn to wake, so it leaves no line at all, not even OnDestroy,
  // and the walk goes on to Third.
  first.On("Awake", [&] { Object::DestroyImmediate(&second); });
  object.SetActive(true);
  EXPECT_EQ(Take(), (Lines{"First.Awake", "First.OnEnable", "Third.Awake", "Third.OnEnable"}));
  Frames(1);
  Take();
  // A behaviour destroying itself and the next one in the middle of Update.
  first.On("Update", [&] {
    // Removes a later behaviour and then the running one during the Update pass. Recorder::Record
    // runs a copy of the action, so the lambda does not depend on the map it was stored in.
    Object::DestroyImmediate(&third);
    Object::DestroyImmediate(&first);
  });
  // B comes after the two destroyed behaviours and shows that the same Update pass still reaches
  // it.
  GameObject::Create("B").AddComponent<Recorder>();
  Frames(1);
  EXPECT_EQ(Take(), (Lines{"B.Awake", "B.OnEnable", "B.Start", "First.Update", "Third.OnDisable",
                           "Third.OnDestroy", "First.OnDisable", "First.OnDestroy", "B.Update",
                           "B.LateUpdate"}));
  // components() leaves out the Transform, so it is empty once the behaviours are gone.
  EXPECT_TRUE(object.components().empty());
}

TEST_F(Lifecycle, DestroyingTheHierarchyFromInsideItsDeactivation) {
  GameObject& root = GameObject::Create("Root");
  root.AddComponent<Recorder>();
  auto& child = GameObject::Create("Child", root.transform()).AddComponent<Recorder>();
  GameObject::Create("Grand", child.transform()).AddComponent<Recorder>();
  GameObject::Create("Sibling", root.transform()).AddComponent<Recorder>();
  // Fires while root.SetActive(false) is still walking the tree, so the destroy runs nested in the
  // deactivation.
  child.On("OnDisable", [&] { Object::DestroyImmediate(&root); });
  Take();
  engine::Ref<GameObject> rootRef(root);
  root.SetActive(false);
  EXPECT_FALSE(rootRef);
  // Each enabled behaviour is disabled exactly once: the rest by the destroy.
  EXPECT_EQ(Take(),
            (Lines{"Root.OnDisable", "Child.OnDisable", "Grand.OnDisable", "Sibling.OnDisable",
                   "Root.OnDestroy", "Child.OnDestroy", "Grand.OnDestroy", "Sibling.OnDestroy"}));
}

TEST_F(Lifecycle, ApplicationEventsReachActiveEnabledBehavioursInHierarchyOrder) {
  GameObject& first = GameObject::Create("First");
  first.AddComponent<Recorder>();
  GameObject& child = GameObject::Create("Child", first.transform());
  child.AddComponent<Recorder>();
  GameObject& disabled = GameObject::Create("Disabled");
  disabled.AddComponent<Recorder>().SetEnabled(false);
  GameObject& inactive = GameObject::Create("Inactive");
  inactive.AddComponent<Recorder>();
  inactive.SetActive(false);
  GameObject::Create("Last").AddComponent<Recorder>();
  Take();

  engine().SetApplicationPaused(true);
  engine().SetApplicationFocus(false);
  EXPECT_FALSE(engine().isQuitting());
  engine().Quit();
  EXPECT_TRUE(engine().isQuitting());
  // An event goes to the whole scene before the next one is sent, and inside the calls above: no
  // frame is run.
  EXPECT_EQ(Take(), (Lines{"First.Pause(true)", "Child.Pause(true)", "Last.Pause(true)",
                           "First.Focus(false)", "Child.Focus(false)", "Last.Focus(false)",
                           "First.Quit", "Child.Quit", "Last.Quit"}));
}

TEST_F(Lifecycle, EngineTeardownDisablesAndDestroysEverything) {
  {
    // Becomes the current engine for as long as it lives; the static GameObject::Create calls
    // below then build in its scene, not in the fixture's.
    engine::Engine inner;
    EXPECT_EQ(&engine::Engine::current(), &inner);
    GameObject& object = GameObject::Create("Inner");
    object.AddComponent<Recorder>();
    GameObject::Create("Child", object.transform()).AddComponent<Recorder>();
    engine::Ref<GameObject> ref(object);
    Take();
  }
  // The destructor disables the whole hierarchy before it destroys the first object, so no
  // OnDestroy comes between the OnDisable lines.
  EXPECT_EQ(Take(),
            (Lines{"Inner.OnDisable", "Child.OnDisable", "Inner.OnDestroy", "Child.OnDestroy"}));
  EXPECT_EQ(&engine::Engine::current(), &engine());
  EXPECT_EQ(engine::Time::state(), &engine().time());
}

}  // namespace
}  // namespace sc::test
