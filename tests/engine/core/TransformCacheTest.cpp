#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Matrix4x4;
using engine::Quat;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine::Vector4;

// The world values walked up the parent chain from the local ones, as before the cache: the
// cached reads must equal them exactly.
struct Uncached {
  Matrix4x4 matrix;
  Vector3 position;
  Quaternion rotation;
  Vector3 scale;
};

Uncached FromScratch(const Transform& t) {
  const Matrix4x4 local = glm::translate(Matrix4x4(1.0f), t.localPosition()) *
                          glm::mat4_cast(t.localRotation()) *
                          glm::scale(Matrix4x4(1.0f), t.localScale());
  if (!t.parent())
    return {local, t.localPosition(), t.localRotation(), t.localScale()};
  const Uncached up = FromScratch(*t.parent());
  return {up.matrix * local, Vector3(up.matrix * Vector4(t.localPosition(), 1.0f)),
          up.rotation * t.localRotation(), up.scale * t.localScale()};
}

// Every transform of the scene, inactive ones included.
void ExpectFresh(engine::Engine& engine, const std::string& label) {
  engine.scene().Traverse(true, [&](GameObject& object) {
    const Transform& t = object.transform();
    const Uncached expected = FromScratch(t);
    const std::string where = label + ": " + object.name();
    EXPECT_EQ(expected.matrix, t.localToWorldMatrix()) << where;
    EXPECT_EQ(glm::inverse(expected.matrix), t.worldToLocalMatrix()) << where;
    EXPECT_EQ(expected.position, t.position()) << where;
    EXPECT_EQ(expected.rotation, t.rotation()) << where;
    EXPECT_EQ(expected.scale, t.lossyScale()) << where;
    EXPECT_EQ(Vector3(expected.matrix * Vector4(1, 2, 3, 1)), t.TransformPoint({1, 2, 3})) << where;
    return false;
  });
}

// Reads every world value so that each cache is clean before the change under test.
void Warm(engine::Engine& engine) {
  engine.scene().Traverse(true, [](GameObject& object) {
    (void)object.transform().worldToLocalMatrix();
    return false;
  });
}

// a / b / c, with d a second root and e below it.
struct Tree {
  Transform* a = nullptr;
  Transform* b = nullptr;
  Transform* c = nullptr;
  Transform* d = nullptr;
  Transform* e = nullptr;
};

class TransformCacheTest : public EngineTest, protected Tree {
 protected:
  void SetUp() override {
    a = &GameObject::Create("a").transform();
    b = &GameObject::Create("b", *a).transform();
    c = &GameObject::Create("c", *b).transform();
    d = &GameObject::Create("d").transform();
    e = &GameObject::Create("e", *d).transform();
    a->SetLocalPosition({1, 2, 3});
    a->SetLocalEulerAngles({10, 20, 30});
    b->SetLocalPosition({0, 5, -1});
    b->SetLocalScale({2, 2, 2});
    c->SetLocalPosition({3, 0, 1});
    c->SetLocalEulerAngles({0, 45, 0});
    d->SetLocalPosition({-4, 0, 0});
    d->SetLocalScale({1, 3, 1});
    e->SetLocalPosition({0, 1, 0});
  }
  Tree& tree() { return *this; }
};

struct Change {
  const char* name;
  std::function<void(Tree&)> apply;
};

TEST_F(TransformCacheTest, EveryChangeReachesTheSubtree) {
  const Change changes[] = {
      {"root moved",
       [](auto& t) {
         t.a->SetPosition({7, 8, 9});
       }},
      {"root local moved",
       [](auto& t) {
         t.a->SetLocalPosition({-1, 0, 2});
       }},
      {"root rotated",
       [](auto& t) {
         t.a->SetRotation(Quat::Euler({0, 90, 0}));
       }},
      {"root local rotated",
       [](auto& t) {
         t.a->SetLocalEulerAngles({5, 0, 5});
       }},
      {"root euler set",
       [](auto& t) {
         t.a->SetEulerAngles({30, 0, 0});
       }},
      {"middle scaled",
       [](auto& t) {
         t.b->SetLocalScale({1, 4, 0.5f});
       }},
      {"middle translated",
       [](auto& t) {
         t.b->Translate({0, 0, 3});
       }},
      {"middle rotated by",
       [](auto& t) {
         t.b->Rotate({0, 30, 0});
       }},
      {"middle looks at",
       [](auto& t) {
         t.b->LookAt({10, 0, 10});
       }},
      {"leaf moved in world",
       [](auto& t) {
         t.c->SetPosition({1, 1, 1});
       }},
      {"middle re-parented, world kept", [](auto& t) { t.b->SetParent(t.e, true); }},
      {"middle re-parented, local kept", [](auto& t) { t.b->SetParent(t.e, false); }},
      {"middle made a root", [](auto& t) { t.b->SetParent(nullptr); }},
      {"root put under another", [](auto& t) { t.d->SetParent(t.c, false); }},
      {"re-ordered", [](auto& t) { t.a->SetAsLastSibling(); }},
      {"deactivated and moved",
       [](auto& t) {
         t.b->gameObject().SetActive(false);
         t.a->SetLocalPosition({2, 2, 2});
       }},
      {"copied",
       [](auto& t) {
         Transform& copy = engine::Object::Instantiate(t.b->gameObject(), t.e, true).transform();
         copy.SetLocalPosition({0, 0, 9});
       }},
  };
  for (const Change& change : changes) {
    Warm(engine());
    change.apply(tree());
    ExpectFresh(engine(), change.name);
    // Again with the changed pose read first, then its parent moved.
    Warm(engine());
    d->SetLocalPosition(d->localPosition() + Vector3(1, 0, 0));
    a->SetLocalRotation(a->localRotation() * Quat::Euler({0, 10, 0}));
    ExpectFresh(engine(), std::string(change.name) + ", then the roots moved");
  }
}

TEST_F(TransformCacheTest, GrandchildFollowsAParentMovedAfterARead) {
  const Vector3 before = c->position();
  a->SetPosition(a->position() + Vector3(10, 0, 0));
  EXPECT_NEAR(before.x + 10, c->position().x, 1e-4f);
  EXPECT_NEAR(before.y, c->position().y, 1e-4f);
  b->SetLocalScale({1, 1, 1});
  ExpectFresh(engine(), "after scale");
}

}  // namespace
}  // namespace sc::test
