/*
 * Checks the life of objects and components up to their destruction: Destroy waits for the end of
 * the frame, and DestroyImmediate acts at once. Recorder components write their hooks to one
 * shared log, and the tests compare it line by line to fix the order of calls. Ref handles show
 * when an object is gone, because a plain reference must not be used after that. The last test
 * covers loading an empty scene and the roots that survive it.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/log/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Object;
using engine::Ref;

class Destroying : public EngineTest {
 protected:
  Destroying() {
    // The log is static, so lines left by an earlier test would otherwise appear in this one.
    Recorder::Log().clear();
    engine().time().fixedDeltaTime = 1000;  // no fixed steps in these logs
  }
  // Hands over the lines and leaves the log empty, so each check sees only what came after the
  // previous Take. Tests also call it just to drop the lines of their setup.
  Lines Take() { return std::exchange(Recorder::Log(), {}); }
};

TEST_F(Destroying, RefsReadNullOnlyAfterTheDeferredDestroy) {
  Ref<GameObject> object;
  Ref<Recorder> component;
  Ref<engine::Transform> childTransform;
  {
    GameObject& created = GameObject::Create("A");
    component = &created.AddComponent<Recorder>();
    // Three kinds of Ref are followed: the object, a component on it, and the transform of a child
    // that is not itself passed to Destroy.
    childTransform = &GameObject::Create("Child", created.transform()).transform();
    object = created;
    Object::Destroy(&created);
    EXPECT_TRUE(created.destroyRequested());
  }
  EXPECT_TRUE(object);  // still alive until the end of the frame
  EXPECT_TRUE(component);
  EXPECT_EQ(object->name(), "A");
  Frames(1);
  EXPECT_FALSE(object);
  EXPECT_FALSE(component);
  EXPECT_FALSE(childTransform);  // children go with their parent
  EXPECT_TRUE(object == nullptr);
  EXPECT_TRUE(engine().scene().roots().empty());
}

TEST_F(Destroying, HierarchyGetsOnDisableThenOnDestroyParentFirst) {
  GameObject& root = GameObject::Create("Root");
  root.AddComponent<Recorder>();
  GameObject& child = GameObject::Create("Child", root.transform());
  child.AddComponent<Recorder>();
  GameObject& off = GameObject::Create("Off", root.transform());
  off.AddComponent<Recorder>();
  // Off has been active, so it was awake and has already had its OnDisable, which Take drops
  // below. When the root is destroyed only its OnDestroy is left to come.
  off.SetActive(false);
  GameObject& never = GameObject::Create("Never", root.transform());
  never.SetActive(false);
  never.AddComponent<Recorder>();  // never active: no Awake, so no OnDestroy
  Take();
  // The whole tree is disabled before the first OnDestroy runs, so the lines come in two passes,
  // each with parents first.
  Object::DestroyImmediate(&root);
  EXPECT_EQ(Take(), (Lines{"Root.OnDisable", "Child.OnDisable", "Root.OnDestroy", "Child.OnDestroy",
                           "Off.OnDestroy"}));
}

TEST_F(Destroying, DestroyDuringUpdateKeepsTheFrameGoing) {
  GameObject& a = GameObject::Create("A");
  auto& first = a.AddComponent<Recorder>();
  GameObject& b = GameObject::Create("B");
  b.AddComponent<Recorder>();
  GameObject& c = GameObject::Create("C");
  c.AddComponent<Recorder>();
  // Gets the Start calls out of the way, so the next frame logs only updates and destruction.
  Frames(1);
  Take();
  Ref<GameObject> bRef(b);
  // C is destroyed on the spot: its lines fall inside A's update, and it gets no Update of its
  // own. B and A's component are only queued, so both still get Update and LateUpdate. At the end
  // of the frame they go in the order of the requests, B first.
  first.On("Update", [&] {
    Object::Destroy(&b);
    Object::DestroyImmediate(&c);
    Object::Destroy(&first);
  });
  Frames(1);
  EXPECT_EQ(Take(),
            (Lines{"A.Update", "C.OnDisable", "C.OnDestroy", "B.Update", "A.LateUpdate",
                   "B.LateUpdate", "B.OnDisable", "B.OnDestroy", "A.OnDisable", "A.OnDestroy"}));
  EXPECT_FALSE(bRef);
  EXPECT_EQ(a.GetComponent<Recorder>(), nullptr);  // the object stays, its component is gone
  Frames(1);
  EXPECT_EQ(Take(), (Lines{}));
}

TEST_F(Destroying, DestroyFromOnDestroyAndTwiceIsSafe) {
  GameObject& a = GameObject::Create("A");
  auto& recorder = a.AddComponent<Recorder>();
  GameObject& b = GameObject::Create("B");
  b.AddComponent<Recorder>();
  Ref<GameObject> bRef(b);
  recorder.On("OnDestroy", [&] {
    Object::Destroy(&a);  // already being destroyed
    // Asked for while the queue is already being worked off, and still carried out in the same
    // frame: B's lines directly follow A.OnDestroy.
    Object::Destroy(bRef.get());
  });
  Object::Destroy(&a);
  // The second request for the same object changes nothing; A gets one OnDisable and one
  // OnDestroy.
  Object::Destroy(&a);
  Take();
  Frames(1);
  EXPECT_EQ(Take(),
            (Lines{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate",
                   "A.OnDisable", "A.OnDestroy", "B.OnDisable", "B.OnDestroy"}));
  EXPECT_FALSE(bRef);
}

TEST_F(Destroying, TimedDestroyUsesScaledTime) {
  GameObject& object = GameObject::Create("A");
  Ref<GameObject> ref(object);
  Frames(1);                       // time 0
  Object::Destroy(&object, 0.5f);  // due at 0.5 s
  Frames(29);                      // time 28/60
  EXPECT_TRUE(ref);
  engine::Time::SetTimeScale(0);
  // Stopped time does not bring the destruction closer. Counted unscaled, these ten frames would
  // add 10/60 s and pass the due time.
  Frames(10);
  EXPECT_TRUE(ref);
  engine::Time::SetTimeScale(1);
  Frames(2);  // 30/60 = 0.5: destroyed at the end of that frame
  EXPECT_FALSE(ref);
}

TEST_F(Destroying, TransformCannotBeDestroyed) {
  engine::LogCapture log;
  GameObject& object = GameObject::Create("A");
  Object::DestroyImmediate(&object.transform());
  Object::Destroy(&object.transform());
  // Gives the deferred request its chance to act. Both calls must be refused, with one error each,
  // and the object must live on.
  Frames(1);
  EXPECT_TRUE(Ref<GameObject>(object));
  EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 2u);
  EXPECT_EQ(log.Texts(engine::LogType::Error)[0],
            "Can't destroy Transform component of 'A'. If you want to destroy the game object, "
            "please call 'Destroy' on the game object instead. Destroying the transform "
            "component is not allowed.");
}

TEST_F(Destroying, LoadEmptySceneKeepsDontDestroyOnLoadRoots) {
  GameObject& kept = GameObject::Create("Kept");
  kept.AddComponent<Recorder>();
  GameObject& keptChild = GameObject::Create("KeptChild", kept.transform());
  GameObject& viaComponent = GameObject::Create("ViaComponent");
  auto& marker = GameObject::Create("Marker", viaComponent.transform()).AddComponent<Recorder>();
  GameObject& gone = GameObject::Create("Gone");
  gone.AddComponent<Recorder>();
  Object::DontDestroyOnLoad(&kept);
  Object::DontDestroyOnLoad(&marker);  // marks the root of the component's object
  EXPECT_TRUE(kept.dontDestroyOnLoad());
  EXPECT_TRUE(viaComponent.dontDestroyOnLoad());
  Ref<GameObject> goneRef(gone);
  Take();

  // The log then holds only Gone's lines, so the kept objects were not even disabled for a moment.
  engine().LoadEmptyScene();  // between frames: at once
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(Take(), (Lines{"Gone.OnDisable", "Gone.OnDestroy"}));
  // Kept and ViaComponent. Their children stay with them and are not roots.
  ASSERT_EQ(engine().scene().roots().size(), 2u);
  EXPECT_EQ(keptChild.transform().parent(), &kept.transform());

  // Inside a frame the old objects stay until its end.
  GameObject& later = GameObject::Create("Later");
  Ref<GameObject> laterRef(later);
  bool seenInFrame = false;
  // The load is asked for in the middle of a frame, and the Ref is read directly after the call.
  // Later must still be there then and be gone once the frame has ended.
  kept.GetComponent<Recorder>()->On("Update", [&] {
    engine().LoadEmptyScene();
    seenInFrame = bool(laterRef);
  });
  Frames(1);
  EXPECT_TRUE(seenInFrame);
  EXPECT_FALSE(laterRef);
  EXPECT_EQ(engine().scene().roots().size(), 2u);
}

}  // namespace
}  // namespace sc::test
