/*
 * Checks position, rotation and scale arithmetic between parents and children, and the tree
 * operations: reparenting, sibling order and lookup by path. The fixture gives Parent an offset, a
 * yaw of 90 and a scale of 2, so a conversion that skips or misorders one of the three gives a
 * wrong number. Child starts on that same pose with neutral local values.
 */
#include "engine/core/Transform.h"

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Object;
using engine::Quat;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

void ExpectNear(const Vector3& expected, const Vector3& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-4f);
  EXPECT_NEAR(expected.y, actual.y, 1e-4f);
  EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}
// A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1.
void ExpectSameRotation(const Quaternion& expected, const Quaternion& actual) {
  EXPECT_NEAR(std::fabs(glm::dot(expected, actual)), 1.0f, 1e-5f);
}

std::vector<std::string> ChildNames(const Transform& parent) {
  std::vector<std::string> names;
  for (int i = 0; i < parent.childCount(); ++i)
    names.push_back(parent.GetChild(i).name());
  return names;
}
std::vector<std::string> RootNames(engine::Engine& engine) {
  std::vector<std::string> names;
  for (GameObject* root : engine.scene().GetRootGameObjects())
    names.push_back(root->name());
  return names;
}

class Transforms : public EngineTest {
 protected:
  // The members below are initialised before this body runs, parent ahead of child, which needs
  // it; swapping the declarations would create Child under an unset reference.
  Transforms() {
    parent.SetPosition(Vector3(10, 0, 0));
    parent.SetRotation(Quat::Euler(0, 90, 0));
    parent.SetLocalScale(Vector3(2, 2, 2));
  }
  Transform& parent = GameObject::Create("Parent").transform();
  Transform& child = GameObject::Create("Child", parent).transform();
};

TEST_F(Transforms, WorldValuesComposeParentThenLocal) {
  child.SetLocalPosition(Vector3(1, 0, 0));
  child.SetLocalRotation(Quat::Euler(0, 90, 0));
  child.SetLocalScale(Vector3(1, 3, 1));
  ExpectNear(Vector3(10, 0, -2), child.position());  // +X turned to -Z, scaled by 2
  ExpectSameRotation(Quat::Euler(0, 180, 0), child.rotation());
  ExpectNear(Vector3(0, 180, 0), child.eulerAngles());
  // Scales multiply per axis: 2*1, 2*3, 2*1.
  ExpectNear(Vector3(2, 6, 2), child.lossyScale());
  ExpectNear(Vector3(0, 0, -1), child.forward());
  ExpectNear(Vector3(-1, 0, 0), child.right());
  ExpectNear(Vector3(0, 1, 0), child.up());

  child.SetPosition(Vector3(10, 4, 0));
  // Undoing the parent: (10,4,0) less (10,0,0) is (0,4,0), the yaw leaves Y alone, and dividing by
  // scale 2 gives (0,2,0).
  ExpectNear(Vector3(0, 2, 0), child.localPosition());
  child.SetRotation(Quat::Euler(0, 0, 0));
  // World yaw 0 under a parent at 90 needs a local yaw of -90.
  ExpectSameRotation(Quat::Euler(0, -90, 0), child.localRotation());
  child.SetEulerAngles(Vector3(0, 90, 0));
  ExpectNear(Vector3(0, 0, 0), child.localEulerAngles());
}

TEST_F(Transforms, PointAndDirectionConversions) {
  child.SetLocalPosition(Vector3(1, 2, 3));
  const Vector3 point(0.5f, -1, 4);
  ExpectNear(point, child.InverseTransformPoint(child.TransformPoint(point)));
  ExpectNear(Vector3(10, 0, 0), parent.TransformPoint(Vector3(0)));
  // Scale first, (0,0,2), then yaw 90 turns +Z to +X, then the offset: 10 + 2 = 12.
  ExpectNear(Vector3(12, 0, 0), parent.TransformPoint(Vector3(0, 0, 1)));     // scale applies
  ExpectNear(Vector3(1, 0, 0), parent.TransformDirection(Vector3(0, 0, 1)));  // scale does not
  ExpectNear(Vector3(0, 0, 1), parent.InverseTransformDirection(Vector3(1, 0, 0)));
  const auto m = parent.localToWorldMatrix() * parent.worldToLocalMatrix();
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(m[c][r], c == r ? 1.0f : 0.0f, 1e-5f);
}

TEST_F(Transforms, TranslateRotateLookAt) {
  child.SetLocalPosition(Vector3(0));
  child.SetLocalRotation(Quat::Identity());
  child.Translate(Vector3(0, 0, 5));  // world space
  // The parent's yaw and scale do not touch a world-space move: (10,0,0) plus (0,0,5).
  ExpectNear(Vector3(10, 0, 5), child.position());
  child.Rotate(Vector3(0, 90, 0));  // local space, after the parent's 90
  ExpectNear(Vector3(0, 0, -1), child.forward());
  // From (10,0,5) the target lies along +Z; the local rotation has to undo the parent's yaw.
  child.LookAt(Vector3(10, 0, 10));
  ExpectNear(Vector3(0, 0, 1), child.forward());
  ExpectNear(Vector3(0, 1, 0), child.up());
}

TEST_F(Transforms, SetParentKeepsWorldPoseOrLocalValues) {
  struct Case {
    const char* label;
    bool underParent;  // into "Parent" (at (10,0,0), yaw 90, scale 2), or from "Child" to root
    bool worldPositionStays;
    Vector3 local;
    Vector3 world;
    float localYaw;
    float worldYaw;
    float localScale;
    float lossyScale;
  };
  // The object starts as a root at (10, 0, -2), yaw 45, scale 3.
  const Case cases[] = {
      {"into parent, keep world", true, true, {1, 0, 0}, {10, 0, -2}, 315, 45, 1.5f, 3},
      {"into parent, keep local", true, false, {10, 0, -2}, {6, 0, -20}, 45, 135, 3, 6},
      {"to root, keep world", false, true, {10, 0, -2}, {10, 0, -2}, 45, 45, 3, 3},
      {"to root, keep local", false, false, {1, 0, 0}, {1, 0, 0}, 315, 315, 1.5f, 1.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Transform& moving = GameObject::Create("Moving").transform();
    moving.SetPosition(Vector3(10, 0, -2));
    moving.SetEulerAngles(Vector3(0, 45, 0));
    moving.SetLocalScale(Vector3(3));
    // Keeps the starting world pose but leaves local values (1,0,0), yaw 315 and scale 1.5 for the
    // two cases that move back to the root.
    if (!c.underParent)
      moving.SetParent(&child, true);  // child sits on Parent's pose
    Transform* target = c.underParent ? &parent : nullptr;
    moving.SetParent(target, c.worldPositionStays);
    EXPECT_EQ(moving.parent(), target);
    // Keeping the world pose: (10,0,-2) less (10,0,0) is (0,0,-2), turned back by 90 it is
    // (2,0,0), halved (1,0,0); the yaw is 45 - 90 = -45, the scale 3 / 2 = 1.5.
    ExpectNear(c.local, moving.localPosition());
    // Keeping local values: (10,0,-2) doubled is (20,0,-4), the yaw turns it to (-4,0,-20), and
    // the offset gives (6,0,-20).
    ExpectNear(c.world, moving.position());
    // A negative angle comes back as its positive equivalent, so -45 reads as 315.
    ExpectNear(Vector3(0, c.localYaw, 0), moving.localEulerAngles());
    ExpectNear(Vector3(0, c.worldYaw, 0), moving.eulerAngles());
    ExpectNear(Vector3(c.localScale), moving.localScale());
    ExpectNear(Vector3(c.lossyScale), moving.lossyScale());
    Object::DestroyImmediate(&moving.gameObject());
  }
}

TEST_F(Transforms, ParentingUnderItselfOrADescendantIsRefused) {
  engine::LogCapture log;
  Transform& grandChild = GameObject::Create("Grand", child).transform();
  // A refused call logs an error and leaves the tree as it was; it does not throw.
  parent.SetParent(&grandChild);
  parent.SetParent(&parent);
  EXPECT_EQ(parent.parent(), nullptr);
  EXPECT_EQ(grandChild.parent(), &child);
  EXPECT_EQ(log.Texts(engine::LogType::Error),
            (std::vector<std::string>{
                "Transform: cannot make 'Grand' the parent of 'Parent': it is that object or "
                "one of its children",
                "Transform: cannot make 'Parent' the parent of 'Parent': it is that object or "
                "one of its children"}));
  EXPECT_TRUE(grandChild.IsChildOf(parent));
  // An object counts as its own child here.
  EXPECT_TRUE(parent.IsChildOf(parent));
  EXPECT_FALSE(parent.IsChildOf(grandChild));
  EXPECT_EQ(&grandChild.root(), &parent);
}

TEST_F(Transforms, ReparentingMovesOwnershipAndActivation) {
  Recorder::Log().clear();
  Transform& other = GameObject::Create("Other").transform();
  other.gameObject().SetActive(false);
  child.gameObject().AddComponent<Recorder>();
  // Drops the Awake and OnEnable lines from AddComponent. The log is not drained between the two
  // checks below, so the second repeats the first one's line.
  Recorder::Log().clear();

  child.SetParent(&other);
  EXPECT_EQ(Recorder::Log(), (Lines{"Child.OnDisable"}));
  child.SetParent(nullptr);
  EXPECT_EQ(Recorder::Log(), (Lines{"Child.OnDisable", "Child.OnEnable"}));
  EXPECT_EQ(RootNames(engine()), (Lines{"Parent", "Other", "Child"}));

  child.SetParent(&other);
  Ref<Transform> childRef(child);
  // Destroying a parent destroys its children, so childRef tells which of the two objects owns
  // Child now.
  Object::DestroyImmediate(&parent.gameObject());  // no longer its parent: it survives
  EXPECT_TRUE(childRef);
  Object::DestroyImmediate(&other.gameObject());
  EXPECT_FALSE(childRef);
}

TEST_F(Transforms, SiblingOrder) {
  GameObject::Create("B", parent);
  Transform& c = GameObject::Create("C", parent).transform();
  EXPECT_EQ(ChildNames(parent), (Lines{"Child", "B", "C"}));
  c.SetAsFirstSibling();
  EXPECT_EQ(ChildNames(parent), (Lines{"C", "Child", "B"}));
  EXPECT_EQ(c.GetSiblingIndex(), 0);
  c.SetAsLastSibling();
  EXPECT_EQ(ChildNames(parent), (Lines{"Child", "B", "C"}));
  // The argument is the place C ends up in; the others close up around it.
  c.SetSiblingIndex(1);
  EXPECT_EQ(ChildNames(parent), (Lines{"Child", "C", "B"}));
  // With three children, 99 becomes 2.
  c.SetSiblingIndex(99);  // clamped
  EXPECT_EQ(ChildNames(parent), (Lines{"Child", "B", "C"}));
  GameObject::Create("Root2");
  parent.SetAsLastSibling();  // roots have an order too
  EXPECT_EQ(RootNames(engine()), (Lines{"Root2", "Parent"}));
  EXPECT_EQ(parent.GetSiblingIndex(), 1);
}

TEST_F(Transforms, FindByPath) {
  GameObject::Create("A", parent);  // a second "A" below decides the path
  Transform& a2 = GameObject::Create("A", parent).transform();
  Transform& target = GameObject::Create("Target", a2).transform();
  Transform& deep = GameObject::Create("Deep", target).transform();
  EXPECT_EQ(parent.Find("Child"), &child);
  // The first A has no Target, so the search must go on to the next child of that name instead of
  // giving up.
  EXPECT_EQ(parent.Find("A/Target"), &target);
  EXPECT_EQ(parent.Find("A/Target/Deep"), &deep);
  EXPECT_EQ(parent.Find("A/Missing"), nullptr);
  EXPECT_EQ(parent.Find("Deep"), nullptr);  // direct children only
  EXPECT_EQ(parent.Find(""), nullptr);
}

}  // namespace
}  // namespace sc::test
