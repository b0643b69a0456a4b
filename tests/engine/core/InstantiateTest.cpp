/*
 * These tests check that instantiating an object copies its hierarchy, its state and the fields
 * that its components list in Fields. References to objects inside the copied hierarchy are
 * redirected to their counterparts, and references to the outside stay as they are. New components
 * are made by type name through the registry, so a class has to be registered before it can be
 * copied. Activation callbacks run on the copy as on a newly built hierarchy, which a shared log
 * makes visible, and CopyFieldsFrom copies values between existing components without redirecting
 * references.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Object;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

enum class Mood { Calm = 1, Angry = 7 };

// Has fields of many visited kinds, including references to a GameObject, a transform and another
// component. The field _notAuthored is left out of Fields on purpose, to show that unlisted state
// is not copied.
class Wiring : public engine::MonoBehaviour {
 public:
  bool _flag = false;
  int32_t _count = 0;
  int64_t _big = 0;
  float _speed = 0;
  double _precise = 0;
  std::string _label;
  Vector3 _offset{0};
  Quaternion _turn{1, 0, 0, 0};
  Mood _mood = Mood::Calm;
  std::vector<float> _weights;
  std::vector<std::string> _tags;
  Ref<GameObject> _target;
  Ref<Transform> _anchor;
  Ref<Wiring> _peer;
  std::vector<Ref<GameObject>> _list;
  int _notAuthored = 0;

  void Fields(engine::FieldVisitor& f) override {
    f("_flag", _flag);
    f("_count", _count);
    f("_big", _big);
    f("_speed", _speed);
    f("_precise", _precise);
    f("_label", _label);
    f("_offset", _offset);
    f("_turn", _turn);
    f("_mood", _mood);
    f("_weights", _weights);
    f("_tags", _tags);
    f("_target", _target);
    f("_anchor", _anchor);
    f("_peer", _peer);
    f("_list", _list);
  }
};
// The macro receives the qualified name, but the registry stores only the last part, so the type
// is found as "Wiring".
SC_REGISTER_COMPONENT(sc::test::Wiring);

// Inherits the logging callbacks of Recorder and is registered under its own name, so that copies
// of it can be made and their activation seen.
class LoggedCopy : public Recorder {};
SC_REGISTER_COMPONENT(LoggedCopy);

// Deliberately without a registration line. The tests rely on its type name being empty and on
// copying it failing.
class Unregistered : public engine::MonoBehaviour {};

class Instantiating : public EngineTest {
 protected:
  Instantiating() { Recorder::Log().clear(); }
};

TEST(ComponentRegistry, RegistersByClassNameAndRefusesClashes) {
  EXPECT_TRUE(engine::ComponentRegistry::Contains("Wiring"));
  EXPECT_FALSE(engine::ComponentRegistry::Contains("sc::test::Wiring"));
  EXPECT_EQ(Wiring().TypeName(), "Wiring");
  EXPECT_EQ(Unregistered().TypeName(), "");
  auto made = engine::ComponentRegistry::Create("Wiring");
  EXPECT_NE(dynamic_cast<Wiring*>(made.get()), nullptr);
  EXPECT_EQ(engine::ComponentRegistry::Create("Nope"), nullptr);
  EXPECT_TRUE(engine::ComponentRegistry::Register<Wiring>("Wiring"));  // same type again: fine
  engine::LogCapture log;
  // The namespace is cut off, so this asks for "Wiring" again, now for another type. The call is
  // refused with an error, and the refused type stays without a name.
  EXPECT_FALSE(engine::ComponentRegistry::Register<Unregistered>("other::Wiring"));
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            (Lines{"ComponentRegistry: the type name 'Wiring' is already registered for another "
                   "type"}));
  EXPECT_EQ(Unregistered().TypeName(), "");
}

TEST_F(Instantiating, CopiesHierarchyValuesAndRemapsInnerReferences) {
  GameObject& outside = GameObject::Create("Outside");
  GameObject& original = GameObject::Create("Template");
  original.SetLayer(5);
  original.SetTag("Player");
  original.transform().SetLocalPosition(Vector3(1, 2, 3));
  GameObject& arm = GameObject::Create("Arm", original.transform());
  arm.transform().SetLocalScale(Vector3(2, 2, 2));
  GameObject& hidden = GameObject::Create("Hidden", original.transform());
  hidden.SetActive(false);
  auto& peer = arm.AddComponent<Wiring>();
  // Disabled so that the test can check that the enabled flag is carried over although it is not
  // listed in Fields.
  peer.SetEnabled(false);
  auto& wiring = original.AddComponent<Wiring>();
  wiring._flag = true;
  wiring._count = -4;
  wiring._big = int64_t(1) << 40;
  wiring._speed = 2.5f;
  wiring._precise = 0.125;
  wiring._label = "hello";
  wiring._offset = Vector3(4, 5, 6);
  wiring._turn = engine::Quat::Euler(0, 90, 0);
  wiring._mood = Mood::Angry;
  wiring._weights = {1, 2};
  wiring._tags = {"a", "b"};
  wiring._target = arm;                  // inside: remapped
  wiring._anchor = &hidden.transform();  // inside, a transform: remapped
  wiring._peer = &peer;                  // inside, a component: remapped
  // The list holds one reference of each sort: the first entry must survive unchanged, and the
  // second, the copied object itself, must turn into the copy.
  wiring._list = {Ref<GameObject>(outside), Ref<GameObject>(original)};  // outside stays
  wiring._notAuthored = 9;

  GameObject& copy = Object::Instantiate(original);
  EXPECT_NE(&copy, &original);
  EXPECT_EQ(copy.name(), "Template");
  EXPECT_EQ(copy.layer(), 5);
  EXPECT_EQ(copy.tag(), "Player");
  EXPECT_EQ(copy.transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(copy.transform().parent(), nullptr);
  ASSERT_EQ(copy.transform().childCount(), 2);
  // The children keep their order, so index 0 is the arm and index 1 the hidden object.
  GameObject& copyArm = copy.transform().GetChild(0).gameObject();
  GameObject& copyHidden = copy.transform().GetChild(1).gameObject();
  EXPECT_EQ(copyArm.transform().localScale(), Vector3(2, 2, 2));
  EXPECT_FALSE(copyHidden.activeSelf());

  auto* copied = copy.GetComponent<Wiring>();
  ASSERT_NE(copied, nullptr);
  EXPECT_TRUE(copied->_flag);
  EXPECT_EQ(copied->_count, -4);
  EXPECT_EQ(copied->_big, int64_t(1) << 40);
  EXPECT_EQ(copied->_speed, 2.5f);
  EXPECT_EQ(copied->_precise, 0.125);
  EXPECT_EQ(copied->_label, "hello");
  EXPECT_EQ(copied->_offset, Vector3(4, 5, 6));
  EXPECT_EQ(copied->_turn, wiring._turn);
  EXPECT_EQ(copied->_mood, Mood::Angry);
  EXPECT_EQ(copied->_weights, (std::vector<float>{1, 2}));
  EXPECT_EQ(copied->_tags, (Lines{"a", "b"}));
  // The copy starts as a freshly made Wiring and only listed fields are written to it. It thus has
  // the default 0 and not the original's 9.
  EXPECT_EQ(copied->_notAuthored, 0);
  EXPECT_EQ(copied->_target.get(), &copyArm);
  EXPECT_EQ(copied->_anchor.get(), &copyHidden.transform());
  EXPECT_EQ(copied->_peer.get(), copyArm.GetComponent<Wiring>());
  EXPECT_FALSE(copyArm.GetComponent<Wiring>()->enabled());
  ASSERT_EQ(copied->_list.size(), 2u);
  EXPECT_EQ(copied->_list[0].get(), &outside);
  EXPECT_EQ(copied->_list[1].get(), &copy);
  // The original is untouched.
  EXPECT_EQ(wiring._target.get(), &arm);
}

TEST_F(Instantiating, CopyIsActivatedLikeANewHierarchy) {
  GameObject& original = GameObject::Create("T");
  // Switched off before the components are added, so that their Awake does not run yet and the log
  // stays empty up to the first copy.
  original.SetActive(false);
  original.AddComponent<LoggedCopy>();
  GameObject& child = GameObject::Create("C", original.transform());
  child.AddComponent<LoggedCopy>();
  EXPECT_EQ(Recorder::Log(), (Lines{}));

  // The copy takes over the inactive state, so no callback runs for it either.
  GameObject& inactiveCopy = Object::Instantiate(original);
  EXPECT_EQ(Recorder::Log(), (Lines{}));
  EXPECT_FALSE(inactiveCopy.activeSelf());

  original.SetActive(true);
  // Activating the original has just logged its own callbacks. They are removed so that the list
  // below comes from the copy alone.
  Recorder::Log().clear();
  Object::Instantiate(original);
  // The parent gets both Awake and OnEnable before the child gets its first callback.
  EXPECT_EQ(Recorder::Log(), (Lines{"T.Awake", "T.OnEnable", "C.Awake", "C.OnEnable"}));
}

TEST_F(Instantiating, UnderAParentWithOrWithoutWorldPose) {
  GameObject& original = GameObject::Create("T");
  original.transform().SetPosition(Vector3(1, 0, 0));
  Transform& holder = GameObject::Create("Holder").transform();
  holder.SetPosition(Vector3(0, 10, 0));
  // Without the flag the local position (1, 0, 0) is kept, and the holder at (0, 10, 0) shifts the
  // copy to (1, 10, 0) in the world.
  GameObject& local = Object::Instantiate(original, &holder);
  // With the flag the world position (1, 0, 0) is kept, so the local position has to cancel the
  // holder's offset and becomes (1, -10, 0).
  GameObject& world = Object::Instantiate(original, &holder, true);
  EXPECT_EQ(local.transform().parent(), &holder);
  EXPECT_EQ(local.transform().position(), Vector3(1, 10, 0));
  EXPECT_EQ(world.transform().position(), Vector3(1, 0, 0));
  EXPECT_EQ(world.transform().localPosition(), Vector3(1, -10, 0));
}

TEST_F(Instantiating, ComponentOverloadReturnsTheCopiedComponent) {
  GameObject& original = GameObject::Create("T");
  GameObject& arm = GameObject::Create("Arm", original.transform());
  auto& wiring = arm.AddComponent<Wiring>();
  wiring._count = 3;
  // Copies the object that the component sits on and returns the matching component of the copy.
  // The arm's parent is not copied along.
  Wiring& copy = Object::Instantiate(wiring);
  EXPECT_NE(&copy, &wiring);
  EXPECT_EQ(copy._count, 3);
  EXPECT_EQ(copy.gameObject().name(), "Arm");
  // The component's whole object is copied, as a new root.
  EXPECT_EQ(copy.transform().parent(), nullptr);
  // A transform works in the same way: its object is copied with the child below it, and the
  // copy's transform is returned.
  Transform& copiedTransform = Object::Instantiate(original.transform());
  EXPECT_EQ(copiedTransform.childCount(), 1);
}

TEST_F(Instantiating, UnregisteredComponentIsSkippedWithAnError) {
  engine::LogCapture log;
  GameObject& original = GameObject::Create("T");
  original.AddComponent<Unregistered>();
  original.AddComponent<Wiring>();
  // One component that cannot be copied does not stop the rest. It is left out with an error, and
  // the Wiring added after it still arrives.
  GameObject& copy = Object::Instantiate(original);
  EXPECT_EQ(copy.GetComponent<Unregistered>(), nullptr);
  EXPECT_NE(copy.GetComponent<Wiring>(), nullptr);
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            (Lines{"Object: cannot copy component 'sc::test::(anonymous namespace)::Unregistered' "
                   "of 'T': its type is not registered"}));
}

TEST_F(Instantiating, CopyFieldsFromCopiesWithoutRemapping) {
  GameObject& a = GameObject::Create("A");
  auto& from = a.AddComponent<Wiring>();
  from._target = a;
  from._speed = 4;
  auto& to = GameObject::Create("B").AddComponent<Wiring>();
  to.CopyFieldsFrom(from);
  EXPECT_EQ(to._speed, 4.0f);
  // Still the original target, although it is the very object that holds the source component.
  // Instantiate would have redirected such a reference.
  EXPECT_EQ(to._target.get(), &a);
  // Started after the first copy, so the single error counted below belongs to the copy between
  // different types.
  engine::LogCapture log;
  auto& other = a.AddComponent<LoggedCopy>();
  // The source is of another component type than the target, which is reported as one error.
  to.CopyFieldsFrom(other);
  EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 1u);
}

}  // namespace
}  // namespace sc::test
