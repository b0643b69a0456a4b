/*
 * A component lists its fields in Fields, and these tests check what a visitor sees and may change
 * on such a walk. A describing visitor logs each protocol call as a line of text and can answer
 * with other sizes, presence flags, numbers or reference targets, which the walk then applies to
 * the fields. Further tests use the same field lists through Instantiate and detached copying,
 * where references to objects inside the copied hierarchy must point into the copy. The order of
 * the calls in Fields is the order of the log, so adding or moving a field changes the expected
 * lines.
 */
#include "engine/core/FieldVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Recorder.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/ObjectCopier.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::FieldVisitor;
using engine::GameObject;
using engine::Ref;

// With no fixed underlying type given, a scoped enum is based on int. It is therefore visited as a
// signed integer with the 32-bit range, and Side::Right shows up as 5.
enum class Side { Left = 2, Right = 5 };
// The unsigned 8-bit base sends this enum down the unsigned route with a maximum of 255. The value
// 200 would not fit a signed byte, so it also shows that the base type is respected.
enum class Tiny : uint8_t { A = 1, B = 200 };

// Mixes plain values with references to a GameObject, to a component type and to a list of
// components, so that one rebinding target fits some of the fields and not others.
class Player : public engine::MonoBehaviour {
 public:
  int32_t _lives = 3;
  Side _side = Side::Right;
  std::vector<int64_t> _scores{10, 20};
  Ref<GameObject> _home;
  Ref<Player> _rival;
  std::vector<Ref<Recorder>> _watchers;

  void Fields(FieldVisitor& f) override {
    f("_lives", _lives);
    f("_side", _side);
    f("_scores", _scores);
    f("_home", _home);
    f("_rival", _rival);
    f("_watchers", _watchers);
  }
};

// A nested record with serialization hooks that log what ran.
struct Stamp {
  std::string label;
  // Holds the list only during a walk. Outside one it is empty, and the tests check this after
  // visiting and after copying.
  std::optional<std::vector<int32_t>> staged;
  std::vector<int32_t> live;
  Lines* hooks = nullptr;

  // Fills the visited form from the live list, which Fields itself never passes on. Without this
  // step a reading visitor would find no list in the record.
  void OnBeforeSerialize() {
    staged = live;
    if (hooks)
      hooks->push_back("before");
  }
  void OnAfterDeserialize() {
    // The live list is replaced only if something was staged. A writing walk that supplies no
    // value thus keeps the old contents, such as {4, 5} in the hook test.
    if (staged)
      live = *staged;
    // Clears the temporary form so that a walk leaves the record as it found it.
    staged.reset();
    if (hooks)
      hooks->push_back("after");
  }
  // As a template this accepts the visitor under whatever static type the caller has, while Span
  // below names the FieldVisitor base. Both forms must work as nested records.
  template <class V>
  void Fields(V& v) {
    v("label", label);
    v("staged", staged);
  }
};

// A record declared with the virtual visitor instead of a template.
struct Span {
  float from = 0;
  float to = 1;
  void Fields(FieldVisitor& f) {
    f("from", from);
    f("to", to);
  }
};

// Covers each integer width, small enums and nested containers. The nine integer-like fields come
// first and log one line each, and the tests split the log at that point, so a new field placed
// among them shifts both halves.
class Everything : public engine::MonoBehaviour {
 public:
  int8_t _i8 = -8;
  int16_t _i16 = -16;
  int32_t _i32 = -32;
  int64_t _i64 = -64;
  uint8_t _u8 = 8;
  uint16_t _u16 = 16;
  uint32_t _u32 = 32;
  uint64_t _u64 = 64;
  Tiny _tiny = Tiny::B;
  // The elements of std::vector<bool> are proxies and not real bool objects, so they cannot be
  // bound directly to the bool& that Visit takes.
  std::vector<bool> _flags{true, false};
  std::vector<std::vector<int32_t>> _grid{{1}, {2, 3}};
  std::optional<std::string> _maybe;
  std::optional<Span> _span = Span{};
  Stamp _stamp;
  std::vector<Span> _spans{Span{}, Span{2, 3}};
  std::optional<std::vector<Ref<GameObject>>> _targets;
  std::vector<engine::Color> _tints{engine::Color(1, 0, 0, 0.5f)};

  void Fields(FieldVisitor& f) override {
    f("_i8", _i8);
    f("_i16", _i16);
    f("_i32", _i32);
    f("_i64", _i64);
    f("_u8", _u8);
    f("_u16", _u16);
    f("_u32", _u32);
    f("_u64", _u64);
    f("_tiny", _tiny);
    f("_flags", _flags);
    f("_grid", _grid);
    f("_maybe", _maybe);
    f("_span", _span);
    f("_stamp", _stamp);
    f("_spans", _spans);
    f("_targets", _targets);
    f("_tints", _tints);
  }
};
// Instantiating makes the new component through the registry, so without this line the copy would
// have no Everything component.
SC_REGISTER_COMPONENT(Everything);

// Writes a line per protocol call; can answer containers differently and rebinds references.
class Describer final : public FieldVisitor {
 public:
  // The target offered to each reference is null by default, so a walk with a plain Describer
  // clears the reference fields it visits. The access mode decides which record hooks run.
  explicit Describer(engine::Object* rebind = nullptr, Access access = Access::ReadWrite)
      : _rebind(rebind), _access(access) {}
  Lines seen;
  std::vector<bool> rebound;
  std::map<std::string, size_t> arraySizes;  // answers BeginArray by name
  std::map<std::string, bool> optionals;     // answers BeginOptional by name
  std::string skipObject;                    // BeginObject of this name returns false
  // Zero means that the visited number is left alone, so these two settings cannot be used to
  // write a zero.
  int64_t setSigned = 0;                     // written into integers when nonzero
  uint64_t setUnsigned = 0;

  Access access() const override { return _access; }
  void Visit(std::string_view n, bool& v) override { Add(n, v ? "true" : "false"); }
  void Visit(std::string_view n, int64_t& v, engine::IntegerRange r) override {
    Add(n, "int=" + std::to_string(v) + " in [" + std::to_string(r.min) + "," +
               std::to_string(r.max) + "]");
    // A general override wins over the special case. Without one, only "_lives" is changed, from 3
    // to 6, which shows that a visitor's write reaches the field.
    if (setSigned)
      v = setSigned;
    else if (n == "_lives")
      v *= 2;
  }
  void Visit(std::string_view n, uint64_t& v, uint64_t max) override {
    Add(n, "uint=" + std::to_string(v) + " max " + std::to_string(max));
    if (setUnsigned)
      v = setUnsigned;
  }
  void Visit(std::string_view n, float& v) override { Add(n, "float=" + Short(v)); }
  void Visit(std::string_view n, double&) override { Add(n, "double"); }
  void Visit(std::string_view n, std::string& v) override { Add(n, "string='" + v + "'"); }
  void Visit(std::string_view n, engine::Vector2&) override { Add(n, "Vector2"); }
  void Visit(std::string_view n, engine::Vector3&) override { Add(n, "Vector3"); }
  void Visit(std::string_view n, engine::Vector4&) override { Add(n, "Vector4"); }
  void Visit(std::string_view n, engine::Quaternion&) override { Add(n, "Quaternion"); }
  void Visit(std::string_view n, engine::Color& v) override { Add(n, "Color a=" + Short(v.a)); }
  void Visit(std::string_view n, engine::RefField& ref) override {
    Add(n, std::string("ref:") + (ref.get() ? ref.get()->name() : "null"));
    // Set reports whether the target fits the field's type. The answers are collected in visiting
    // order, so a test can tell which fields took the new target.
    rebound.push_back(ref.Set(_rebind));
  }
  bool BeginObject(std::string_view n) override {
    Add(n, "{");
    // Returning false skips both the record's fields and its EndObject call. In the log "_stamp {"
    // is therefore followed directly by "_spans [2", with no closing brace.
    return n != skipObject;
  }
  void EndObject() override { seen.push_back("}"); }
  std::optional<size_t> BeginArray(std::string_view n, size_t size) override {
    Add(n, "[" + std::to_string(size));
    auto answer = arraySizes.find(std::string(n));
    // The size returned here is the one the container gets before its elements are visited.
    // Returning the given size leaves it unchanged.
    return answer == arraySizes.end() ? size : answer->second;
  }
  void EndArray() override { seen.push_back("]"); }
  bool BeginOptional(std::string_view n, bool hasValue) override {
    Add(n, hasValue ? "?some" : "?none");
    auto answer = optionals.find(std::string(n));
    // The answer decides whether the optional holds a value afterwards. True on an empty one
    // creates a value that is then visited, and false on a full one empties it without a visit.
    return answer == optionals.end() ? hasValue : answer->second;
  }

 private:
  // std::to_string prints six decimals, so 0.5 arrives as "0.500000" and becomes "0.5", while 1
  // goes from "1.000000" through "1." to "1". The point stops the loop, so zeros before it are
  // kept and 10 stays "10".
  static std::string Short(float v) {
    std::string text = std::to_string(v);
    while (text.back() == '0')
      text.pop_back();
    if (text.back() == '.')
      text.pop_back();
    return text;
  }
  void Add(std::string_view name, const std::string& kind) {
    seen.push_back(std::string(name) + " " + kind);
  }
  engine::Object* _rebind;
  Access _access;
};

class FieldVisiting : public EngineTest {};

TEST_F(FieldVisiting, VisitsInDeclarationOrderWithKindsAndTypedRebinding) {
  GameObject& home = GameObject::Create("Home");
  auto& player = GameObject::Create("P").AddComponent<Player>();
  player._home = home;
  auto& watcher = home.AddComponent<Recorder>();

  // Rebinding to a GameObject: fits the GameObject field only.
  Describer describer(&home);
  // The list is empty, so it is logged as "[0" and then grown to two null references, each of
  // which is visited in turn.
  describer.arraySizes["_watchers"] = 2;
  player.Fields(describer);
  EXPECT_EQ(
      describer.seen,
      (Lines{"_lives int=3 in [-2147483648,2147483647]", "_side int=5 in [-2147483648,2147483647]",
             "_scores [2", "_scores int=10 in [-9223372036854775808,9223372036854775807]",
             "_scores int=20 in [-9223372036854775808,9223372036854775807]", "]", "_home ref:Home",
             "_rival ref:null", "_watchers [0", "_watchers ref:null", "_watchers ref:null", "]"}));
  // The four answers belong to _home, _rival and the two watchers. A GameObject fits only the
  // first, and a refused target leaves the field as it was.
  EXPECT_EQ(describer.rebound, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(player._lives, 6);
  EXPECT_EQ(player._rival, nullptr);
  ASSERT_EQ(player._watchers.size(), 2u);  // resized to the visitor's answer

  // Rebinding to a Recorder: fits the watcher list; a null clears the others.
  Describer toWatcher(&watcher);
  // This visitor has no size answer for the list, so the list keeps the two elements that the
  // first walk gave it.
  player.Fields(toWatcher);
  EXPECT_EQ(toWatcher.rebound, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(player._watchers[1].get(), &watcher);
  Describer toNull(nullptr);
  player.Fields(toNull);
  EXPECT_EQ(toNull.rebound, (std::vector<bool>{true, true, true, true}));
  EXPECT_EQ(player._home, nullptr);
}

TEST_F(FieldVisiting, IntegersOfEveryWidthCarryTheirRangeAndAreClampedToIt) {
  auto& all = GameObject::Create("E").AddComponent<Everything>();
  Describer describer;
  // 1000 fits 16 bits but not 8, so _i8 stops at 127 while _i16 takes 1000 as it is. In the same
  // way 70000 stops at 65535 in _u16 and at 255 in _u8, but fits _u32.
  describer.setSigned = 1000;
  describer.setUnsigned = 70000;
  all.Fields(describer);
  const Lines integers(describer.seen.begin(), describer.seen.begin() + 9);
  EXPECT_EQ(integers,
            (Lines{"_i8 int=-8 in [-128,127]", "_i16 int=-16 in [-32768,32767]",
                   "_i32 int=-32 in [-2147483648,2147483647]",
                   "_i64 int=-64 in [-9223372036854775808,9223372036854775807]",
                   "_u8 uint=8 max 255", "_u16 uint=16 max 65535", "_u32 uint=32 max 4294967295",
                   "_u64 uint=64 max 18446744073709551615", "_tiny uint=200 max 255"}));
  EXPECT_EQ(all._i8, 127);
  EXPECT_EQ(all._i16, 1000);
  EXPECT_EQ(all._u8, 255);
  EXPECT_EQ(all._u16, 65535);
  EXPECT_EQ(all._u32, 70000u);
  // 255 has no named enumerator, yet it is a valid value because the underlying type of Tiny is
  // fixed. Clamping goes by the integer type and not by the named values.
  EXPECT_EQ(all._tiny, Tiny(255));
}

TEST_F(FieldVisiting, ContainersAndRecordsFollowTheProtocol) {
  auto& all = GameObject::Create("E").AddComponent<Everything>();
  Describer describer;
  describer.optionals["_maybe"] = true;  // made from empty
  describer.optionals["_span"] = false;  // emptied
  describer.arraySizes["_grid"] = 1;     // the second row is dropped
  describer.skipObject = "_stamp";
  all.Fields(describer);
  // Leaves out the lines of the nine integer fields, which the test before this one checks.
  const Lines structure(describer.seen.begin() + 9, describer.seen.end());
  EXPECT_EQ(structure, (Lines{"_flags [2",
                              "_flags true",
                              "_flags false",
                              "]",
                              "_grid [2",
                              "_grid [1",
                              "_grid int=1 in [-2147483648,2147483647]",
                              "]",
                              "]",
                              "_maybe ?none",
                              "_maybe string=''",
                              "_span ?some",
                              "_stamp {",
                              "_spans [2",
                              "_spans {",
                              "from float=0",
                              "to float=1",
                              "}",
                              "_spans {",
                              "from float=2",
                              "to float=3",
                              "}",
                              "]",
                              "_targets ?none",
                              "_tints [1",
                              "_tints Color a=0.5",
                              "]"}));
  // Two rows were announced and one was asked for, so the second row is dropped and neither logged
  // nor visited.
  EXPECT_EQ(all._grid, (std::vector<std::vector<int32_t>>{{1}}));
  EXPECT_EQ(all._maybe, std::optional<std::string>(""));
  EXPECT_FALSE(all._span.has_value());
}

// A visitor that reads needs the before hook to see current data. One that only writes skips it,
// because the staged form is about to be supplied. The after hook runs in each of the three modes
// and clears the staged form.
TEST_F(FieldVisiting, RecordHooksRunByAccess) {
  struct Case {
    FieldVisitor::Access access;
    Lines hooks;
  };
  const Case cases[] = {{FieldVisitor::Access::Read, {"before", "after"}},
                        {FieldVisitor::Access::ReadWrite, {"before", "after"}},
                        {FieldVisitor::Access::Write, {"after"}}};
  for (const Case& c : cases) {
    auto& all = GameObject::Create("E").AddComponent<Everything>();
    Lines hooks;
    all._stamp.hooks = &hooks;
    // Only the live list is set. Finding "staged [2" in the log therefore proves that the before
    // hook ran ahead of the fields.
    all._stamp.live = {4, 5};
    Describer describer(nullptr, c.access);
    all.Fields(describer);
    EXPECT_EQ(hooks, c.hooks);
    // A reading walk sees the staged form and leaves the record as it was.
    const bool sawStaged = std::find(describer.seen.begin(), describer.seen.end(), "staged [2") !=
                           describer.seen.end();
    // In write mode nothing was staged beforehand and this visitor creates no value, so the
    // optional stays empty and no array is announced.
    EXPECT_EQ(sawStaged, c.access != FieldVisitor::Access::Write);
    EXPECT_FALSE(all._stamp.staged.has_value());
    EXPECT_EQ(all._stamp.live, (std::vector<int32_t>{4, 5}));
  }
}

TEST_F(FieldVisiting, InstantiateCopiesNestedKindsAndRemapsReferencesInsideThem) {
  GameObject& outside = GameObject::Create("Outside");
  GameObject& original = GameObject::Create("T");
  GameObject& child = GameObject::Create("Child", original.transform());
  auto& all = original.AddComponent<Everything>();
  all._i8 = -100;
  // 2^63 is one more than the int64_t maximum, so this value needs the full range of the unsigned
  // route.
  all._u64 = uint64_t(1) << 63;
  all._tiny = Tiny::A;
  all._flags = {false, true, true};
  all._grid = {{}, {7, 8, 9}};
  all._maybe = "yes";
  all._span.reset();
  all._stamp.label = "s";
  all._stamp.live = {1, 2, 3};
  all._spans = {Span{5, 6}};
  all._tints = {engine::Color::white(), engine::Color(0.25f, 0.5f, 0.75f, 0)};
  // One target below the copied object, one outside it and the copied object itself. The first and
  // last must be replaced by their counterparts in the copy, and the outside one must stay the
  // same.
  all._targets = std::vector<Ref<GameObject>>{Ref<GameObject>(child), Ref<GameObject>(outside),
                                              Ref<GameObject>(original)};

  GameObject& copy = engine::Object::Instantiate(original);
  auto* copied = copy.GetComponent<Everything>();
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->_i8, -100);
  EXPECT_EQ(copied->_u64, uint64_t(1) << 63);
  EXPECT_EQ(copied->_tiny, Tiny::A);
  EXPECT_EQ(copied->_flags, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(copied->_grid, (std::vector<std::vector<int32_t>>{{}, {7, 8, 9}}));
  EXPECT_EQ(copied->_maybe, std::optional<std::string>("yes"));
  EXPECT_FALSE(copied->_span.has_value());
  EXPECT_EQ(copied->_stamp.label, "s");
  EXPECT_EQ(copied->_stamp.live, (std::vector<int32_t>{1, 2, 3}));  // through the hooks
  EXPECT_FALSE(copied->_stamp.staged.has_value());
  EXPECT_FALSE(all._stamp.staged.has_value());  // the original was left as it was
  ASSERT_EQ(copied->_spans.size(), 1u);
  EXPECT_EQ(copied->_spans[0].to, 6.0f);
  EXPECT_EQ(copied->_tints, all._tints);
  ASSERT_TRUE(copied->_targets.has_value());
  ASSERT_EQ(copied->_targets->size(), 3u);
  EXPECT_EQ((*copied->_targets)[0].get(), &copy.transform().GetChild(0).gameObject());
  EXPECT_EQ((*copied->_targets)[1].get(), &outside);
  EXPECT_EQ((*copied->_targets)[2].get(), &copy);
}

// A detached hierarchy is built and copied piece by piece without entering the scene. The scene
// search must find neither the template nor its copy, and no Recorder callback may be logged.
TEST_F(FieldVisiting, DetachedCopiesAreOutsideTheSceneUntilInstantiated) {
  auto detached = engine::ObjectCopier::CreateDetached("Template");
  engine::ObjectCopier::AddDetached(*detached, std::make_unique<Recorder>());
  auto& everything = static_cast<Everything&>(
      engine::ObjectCopier::AddDetached(*detached, std::make_unique<Everything>()));
  GameObject& child = engine::ObjectCopier::AdoptDetached(
      detached->transform(), engine::ObjectCopier::CreateDetached("Child"));
  everything._targets = std::vector<Ref<GameObject>>{Ref<GameObject>(child)};
  engine::ObjectCopier::SetActiveDetached(child, false);
  // The log is shared by the whole process, so it is emptied here to count only what the copying
  // below might add.
  Recorder::Log().clear();

  engine::ObjectCopier::CopyMap copies;
  auto second = engine::ObjectCopier::CopyDetached(*detached, copies);
  EXPECT_EQ(engine::Object::FindObjectOfType<Everything>(true), nullptr);
  EXPECT_EQ(Recorder::Log(), Lines{});
  auto* secondEverything = second->GetComponent<Everything>();
  ASSERT_NE(secondEverything, nullptr);
  // References are remapped even though neither hierarchy is in the scene: the first target is the
  // child of the copy, not the template's child.
  EXPECT_EQ((*secondEverything->_targets)[0].get(), &second->transform().GetChild(0).gameObject());
  EXPECT_FALSE(second->transform().GetChild(0).gameObject().activeSelf());
}

TEST_F(FieldVisiting, ReferenceViewsReadNullAfterDestroy) {
  auto& player = GameObject::Create("P").AddComponent<Player>();
  {
    // The C++ reference dangles once the object is destroyed, so it is confined to this block. The
    // Ref field stays usable afterwards and reads as null.
    GameObject& home = GameObject::Create("Home");
    player._home = home;
    engine::Object::DestroyImmediate(&home);
  }
  engine::RefFieldOf<GameObject> view(player._home);
  EXPECT_EQ(view.get(), nullptr);
  EXPECT_EQ(view.targetType(), typeid(GameObject));
  EXPECT_TRUE(view.Accepts(nullptr));
  // The test is on the object's own type. A component does not count as a GameObject although it
  // belongs to one, while null fits because it clears the field.
  EXPECT_FALSE(view.Accepts(&player));
  EXPECT_TRUE(view.Accepts(&player.gameObject()));
}

}  // namespace
}  // namespace sc::test
