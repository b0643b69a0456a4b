/*
 * Checks which components and objects the type queries find, and in what order, on one small tree
 * that the fixture rebuilds for each test. The tree holds an inactive branch and a disabled
 * component, so results differ between scene-wide searches, searches up or down from one object,
 * and calls that ask for inactive objects. Names turns the found pointers into owner names for
 * comparison.
 */
#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Object;

struct IDamageable {
  virtual ~IDamageable() = default;
  virtual int health() const = 0;
};

class Enemy : public engine::MonoBehaviour, public IDamageable {
 public:
  explicit Enemy(int hp = 1) : _hp(hp) {}
  int health() const override { return _hp; }

 private:
  int _hp;
};

class Crate : public engine::MonoBehaviour, public IDamageable {
 public:
  int health() const override { return 0; }
};

// IDamageable knows nothing of names, so each pointer is cast across to the Component base of the
// same object. An item that is not a component would give null here.
std::vector<std::string> Names(const std::vector<IDamageable*>& found) {
  std::vector<std::string> names;
  for (IDamageable* item : found)
    names.push_back(dynamic_cast<engine::Component*>(item)->name());
  return names;
}
template <class T>
std::vector<std::string> Names(const std::vector<T*>& found) {
  std::vector<std::string> names;
  for (T* item : found)
    names.push_back(item->name());
  return names;
}

class Queries : public EngineTest {
 protected:
  // Root1 { A(Enemy), B(inactive) { B1(Enemy) }, C { C1(Crate, disabled Enemy) } }, Root2(Crate)
  Queries() {
    GameObject& root1 = GameObject::Create("Root1");
    GameObject::Create("A", root1.transform()).AddComponent<Enemy>(5);
    GameObject& b = GameObject::Create("B", root1.transform());
    GameObject::Create("B1", b.transform()).AddComponent<Enemy>(7);
    b.SetActive(false);
    GameObject& c = GameObject::Create("C", root1.transform());
    GameObject& c1 = GameObject::Create("C1", c.transform());
    c1.AddComponent<Crate>();
    c1.AddComponent<Enemy>(9).SetEnabled(false);
    GameObject::Create("Root2").AddComponent<Crate>();
  }
  // The path starts below Root1, so C/C1 leaves out the root; it must exist, since the result of
  // Find is used unchecked.
  GameObject& Get(std::string_view path) {
    return engine().scene().roots()[0]->transform().Find(path)->gameObject();
  }
};

TEST_F(Queries, FindObjectsFollowHierarchyOrder) {
  EXPECT_EQ(Names(Object::FindObjectsOfType<IDamageable>()), (Lines{"A", "C1", "Root2"}));
  // C1 is listed twice, once for its Crate and once for its disabled Enemy, which the search
  // without the flag passes over.
  EXPECT_EQ(Names(Object::FindObjectsOfType<IDamageable>(true)),
            (Lines{"A", "B1", "C1", "C1", "Root2"}));
  EXPECT_EQ(Names(Object::FindObjectsOfType<Enemy>()), (Lines{"A"}));
  EXPECT_EQ(Object::FindObjectOfType<Crate>()->name(), "C1");
  EXPECT_EQ(Object::FindObjectOfType<Enemy>(true)->health(), 5);
  EXPECT_EQ(Names(Object::FindObjectsOfType<GameObject>()),
            (Lines{"Root1", "A", "C", "C1", "Root2"}));
  EXPECT_EQ(Object::FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(Queries, GetComponentFindsInterfacesAndTheTransform) {
  GameObject& c1 = Get("C/C1");
  EXPECT_EQ(c1.GetComponent<IDamageable>(), c1.GetComponent<Crate>());
  EXPECT_EQ(c1.GetComponents<IDamageable>().size(), 2u);
  EXPECT_EQ(c1.GetComponent<engine::Component>(), &c1.transform());
  EXPECT_EQ(c1.GetComponent<engine::Transform>(), &c1.transform());
  // The Transform counts as a component too: Transform, Crate, Enemy.
  EXPECT_EQ(c1.GetComponents<engine::Component>().size(), 3u);
  EXPECT_EQ(c1.GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(c1.GetComponent<Enemy>()->GetComponent<Crate>(), c1.GetComponent<Crate>());
}

TEST_F(Queries, InChildrenAndInParent) {
  GameObject& root1 = *engine().scene().roots()[0];
  EXPECT_EQ(root1.GetComponentInChildren<Enemy>()->health(), 5);
  // C1's disabled Enemy is found here, unlike with FindObjectsOfType: this search looks at whether
  // the object is active, not whether the component is enabled.
  EXPECT_EQ(Names(root1.GetComponentsInChildren<Enemy>()), (Lines{"A", "C1"}));
  EXPECT_EQ(Names(root1.GetComponentsInChildren<Enemy>(true)), (Lines{"A", "B1", "C1"}));
  GameObject& b = Get("B");
  EXPECT_EQ(b.GetComponentInChildren<Enemy>(), nullptr);  // inactive itself
  EXPECT_EQ(b.GetComponentInChildren<Enemy>(true)->health(), 7);

  GameObject& b1 = Get("B/B1");
  root1.AddComponent<Crate>();
  b.AddComponent<Crate>();
  // B is inactive: skipped unless asked for.
  EXPECT_EQ(b1.GetComponentInParent<Crate>(), root1.GetComponent<Crate>());
  EXPECT_EQ(b1.GetComponentInParent<Crate>(true), b.GetComponent<Crate>());
  GameObject& c1 = Get("C/C1");
  EXPECT_EQ(c1.GetComponentInParent<Crate>()->name(), "C1");  // self first
  // Walks upward from the object itself; C has no Crate and is passed over.
  EXPECT_EQ(Names(c1.GetComponentsInParent<Crate>()), (Lines{"C1", "Root1"}));
  EXPECT_EQ(c1.GetComponent<Crate>()->GetComponentInParent<Enemy>(), c1.GetComponent<Enemy>());
}

}  // namespace
}  // namespace sc::test
