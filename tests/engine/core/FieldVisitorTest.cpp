#include "engine/core/FieldVisitor.h"

#include <gtest/gtest.h>

#include "Recorder.h"
#include "engine/core/Engine.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Ref;

enum class Side { Left = 2, Right = 5 };

class Player : public engine::MonoBehaviour {
 public:
  int32_t _lives = 3;
  Side _side = Side::Right;
  std::vector<int64_t> _scores{10, 20};
  Ref<GameObject> _home;
  Ref<Player> _rival;
  std::vector<Ref<Recorder>> _watchers;

  void Fields(engine::FieldVisitor& f) override {
    f("_lives", _lives);
    f("_side", _side);
    f("_scores", _scores);
    f("_home", _home);
    f("_rival", _rival);
    f("_watchers", _watchers);
  }
};

// Names each field with its kind; doubles enums and rebinds references to `rebind`.
class Describer final : public engine::FieldVisitor {
 public:
  explicit Describer(engine::Object* rebind) : _rebind(rebind) {}
  std::vector<std::string> seen;
  std::vector<bool> rebound;

  void Visit(std::string_view n, bool&) override { Add(n, "bool"); }
  void Visit(std::string_view n, int32_t& v) override {
    Add(n, "int32=" + std::to_string(v));
    v *= 2;
  }
  void Visit(std::string_view n, int64_t&) override { Add(n, "int64"); }
  void Visit(std::string_view n, float&) override { Add(n, "float"); }
  void Visit(std::string_view n, double&) override { Add(n, "double"); }
  void Visit(std::string_view n, std::string&) override { Add(n, "string"); }
  void Visit(std::string_view n, engine::Vector2&) override { Add(n, "Vector2"); }
  void Visit(std::string_view n, engine::Vector3&) override { Add(n, "Vector3"); }
  void Visit(std::string_view n, engine::Vector4&) override { Add(n, "Vector4"); }
  void Visit(std::string_view n, engine::Quaternion&) override { Add(n, "Quaternion"); }
  void Visit(std::string_view n, engine::RefField& ref) override {
    Add(n, std::string("ref:") + (ref.get() ? ref.get()->name() : "null"));
    rebound.push_back(ref.Set(_rebind));
  }
  void Visit(std::string_view n, std::vector<bool>&) override { Add(n, "bool[]"); }
  void Visit(std::string_view n, std::vector<int32_t>&) override { Add(n, "int32[]"); }
  void Visit(std::string_view n, std::vector<int64_t>& v) override {
    Add(n, "int64[" + std::to_string(v.size()) + "]");
  }
  void Visit(std::string_view n, std::vector<float>&) override { Add(n, "float[]"); }
  void Visit(std::string_view n, std::vector<double>&) override { Add(n, "double[]"); }
  void Visit(std::string_view n, std::vector<std::string>&) override { Add(n, "string[]"); }
  void Visit(std::string_view n, std::vector<engine::Vector2>&) override { Add(n, "Vector2[]"); }
  void Visit(std::string_view n, std::vector<engine::Vector3>&) override { Add(n, "Vector3[]"); }
  void Visit(std::string_view n, std::vector<engine::Vector4>&) override { Add(n, "Vector4[]"); }
  void Visit(std::string_view n, std::vector<engine::Quaternion>&) override {
    Add(n, "Quaternion[]");
  }
  void Visit(std::string_view n, engine::RefListField& refs) override {
    Add(n, "ref[" + std::to_string(refs.size()) + "]");
    refs.Resize(2);
    rebound.push_back(refs.Set(1, _rebind));
  }

 private:
  void Add(std::string_view name, const std::string& kind) {
    seen.push_back(std::string(name) + " " + kind);
  }
  engine::Object* _rebind;
};

class FieldVisiting : public EngineTest {};

TEST_F(FieldVisiting, VisitsInDeclarationOrderWithKindsAndTypedRebinding) {
  GameObject& home = GameObject::Create("Home");
  auto& player = GameObject::Create("P").AddComponent<Player>();
  player._home = home;
  auto& watcher = home.AddComponent<Recorder>();

  // Rebinding to a GameObject: fits the GameObject field only.
  Describer describer(&home);
  player.Fields(describer);
  EXPECT_EQ(describer.seen, (Lines{"_lives int32=3", "_side int32=5", "_scores int64[2]",
                                   "_home ref:Home", "_rival ref:null", "_watchers ref[0]"}));
  EXPECT_EQ(describer.rebound, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(player._lives, 6);
  EXPECT_EQ(int(player._side), 10);  // the enum went through its int32 value
  EXPECT_EQ(player._rival, nullptr);
  ASSERT_EQ(player._watchers.size(), 2u);

  // Rebinding to a Recorder: fits the watcher list; a null clears the others.
  Describer toWatcher(&watcher);
  player.Fields(toWatcher);
  EXPECT_EQ(toWatcher.rebound, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(player._watchers[1].get(), &watcher);
  Describer toNull(nullptr);
  player.Fields(toNull);
  EXPECT_EQ(toNull.rebound, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(player._home, nullptr);
}

TEST_F(FieldVisiting, ReferenceViewsReadNullAfterDestroy) {
  auto& player = GameObject::Create("P").AddComponent<Player>();
  {
    GameObject& home = GameObject::Create("Home");
    player._home = home;
    engine::Object::DestroyImmediate(&home);
  }
  engine::RefFieldOf<GameObject> view(player._home);
  EXPECT_EQ(view.get(), nullptr);
  EXPECT_EQ(view.targetType(), typeid(GameObject));
}

}  // namespace
}  // namespace sc::test
