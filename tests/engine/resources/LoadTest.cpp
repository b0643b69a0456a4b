#include <gtest/gtest.h>

#include "ResourcesFixture.h"
#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/resources/TemplateWriter.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Json;
using engine::Object;
using engine::Resources;

// A template that sets every kind of field once, with references in all directions.
constexpr const char* kEverything = R"({
  "name": "Root",
  "layer": 5,
  "tag": "Player",
  "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
  "components": [{"type": "Gauge", "fields": {
    "_on": true, "_small": -128, "_port": 65535, "_count": -7, "_big": -9007199254740993,
    "_huge": 18446744073709551615, "_speed": 0.1, "_precise": 0.1, "_label": "hé \"quoted\"",
    "_size": [1, 2], "_offset": [1.5, -2, 3], "_margin": [1, 2, 3, 4], "_turn": [0, 0.6, 0, 0.8],
    "_tint": "#FF800040", "_mode": 3, "_steps": [3, 1, 2], "_names": ["a", ""],
    "_weights": [0.5, 0.25], "_note": null, "_range": {"from": -1, "to": 5},
    "_spans": [{"from": 1}, {"to": 9}],
    "_counts": {"m_keys": ["b", "a"], "m_values": [2, 1]},
    "_panels": {"m_keys": ["main", "none", "side"],
                "m_values": ["Canvas/Main:Panel", null, "Canvas/Side"]},
    "_nested": {"m_keys": ["x"], "m_values": [{"m_keys": ["k", "l"], "m_values": [5, 6]}]},
    "_target": "Canvas/Side", "_anchor": "Canvas/Main", "_panel": "Canvas/Main",
    "_list": ["Canvas/Side:Panel", null, "Canvas/Main:Panel"], "_self": ".:Gauge"
  }}],
  "children": [{"name": "Canvas", "active": false, "children": [
    {"name": "Main", "components": [{"type": "Gauge"}, {"type": "Panel", "enabled": false,
                                      "fields": {"_label": "main", "_peer": "Canvas/Side"}}]},
    {"name": "Side", "components": [{"type": "Panel", "fields": {"_label": "side"}}]}
  ]}]
})";

// Returns a separate list of strings, so the result can be compared with a Lines value without
// holding on to the table.
Lines KeysOf(const PanelTable& table) {
  return table.Keys();
}

// Adds nothing to ResourcesTest except a suite name, so each test starts with a new folder, an
// empty Panel log and a root pointing at that folder.
class Loading : public ResourcesTest {};

TEST_F(Loading, EveryFieldKindReadsFromTheFile) {
  Write("Levels/Everything", kEverything);
  const GameObject* root = Resources::Load("Levels/Everything");
  // ASSERT stops the test here because the lines below dereference root; the streamed lastError
  // puts the loader's reason in the failure output.
  ASSERT_NE(root, nullptr) << Resources::lastError();
  EXPECT_EQ(Resources::lastError(), "");
  EXPECT_EQ(root->name(), "Root");
  EXPECT_EQ(root->layer(), 5);
  EXPECT_EQ(root->tag(), "Player");
  EXPECT_EQ(root->transform().localPosition(), engine::Vector3(1, 2, 3));
  // The file gives Euler angles, which become a quaternion by floating-point trigonometry, so the
  // two rotations are compared by the angle between them rather than component by component.
  EXPECT_LT(engine::Quat::Angle(root->transform().localRotation(), engine::Quat::Euler(0, 90, 0)),
            1e-3f);
  EXPECT_EQ(root->transform().localScale(), engine::Vector3(2, 2, 2));

  const auto* gauge = root->GetComponent<Gauge>();
  ASSERT_NE(gauge, nullptr);
  EXPECT_TRUE(gauge->_on);
  // -128 is the lowest int8_t and, on the next line, 65535 the highest uint16_t, so a range check
  // that is off by one at either end would show here.
  EXPECT_EQ(gauge->_small, -128);
  EXPECT_EQ(gauge->_port, 65535);
  EXPECT_EQ(gauge->_count, -7);
  // This is -(2^53 + 1), which a double cannot hold; it would round to -9007199254740992. The
  // field matches only if the integer reaches it without passing through floating point.
  EXPECT_EQ(gauge->_big, -9007199254740993);
  // 2^64 - 1 does not fit a signed 64-bit integer, so the number has to be read as unsigned.
  EXPECT_EQ(gauge->_huge, UINT64_MAX);
  // The same text, 0.1, feeds a float and a double. Exact equality holds because each field must
  // end up with the value nearest to 0.1 in its own type; a double that had passed through float
  // would differ.
  EXPECT_EQ(gauge->_speed, 0.1f);
  EXPECT_EQ(gauge->_precise, 0.1);
  EXPECT_EQ(gauge->_label, "hé \"quoted\"");
  EXPECT_EQ(gauge->_size, engine::Vector2(1, 2));
  EXPECT_EQ(gauge->_offset, engine::Vector3(1.5f, -2, 3));
  EXPECT_EQ(gauge->_margin, engine::Vector4(1, 2, 3, 4));
  // The file has [0, 0.6, 0, 0.8] with w last, while this constructor takes w first, so 0.8 moves
  // to the front. The values have unit length (0.36 + 0.64 = 1), so normalizing would not visibly
  // change them.
  EXPECT_EQ(gauge->_turn, engine::Quaternion(0.8f, 0, 0.6f, 0));  // written x, y, z, w
  // "#FF800040" holds two hex digits per channel in r, g, b, a order: FF is 255, 80 is 128, 00 is
  // 0 and 40 is 64, each divided by 255.
  EXPECT_EQ(gauge->_tint, engine::Color(1, 128 / 255.0f, 0, 64 / 255.0f));
  // The file stores the enumerator's number, 3, not its name or its position in the enum.
  EXPECT_EQ(gauge->_mode, Mode::Fast);
  EXPECT_EQ(gauge->_steps, (std::vector<int32_t>{3, 1, 2}));
  EXPECT_EQ(gauge->_names, (Lines{"a", ""}));
  // The field is an optional vector, so an array in the file both creates the vector and fills it.
  EXPECT_EQ(gauge->_weights, (std::optional<std::vector<float>>({0.5f, 0.25f})));
  // Gauge starts _note as "default", so finding it empty proves that the null was applied rather
  // than skipped.
  EXPECT_FALSE(gauge->_note.has_value());  // null empties it
  EXPECT_EQ(gauge->_range.from, -1);
  EXPECT_EQ(gauge->_range.to, 5);
  // The size is asserted first because the checks below index into the vector.
  ASSERT_EQ(gauge->_spans.size(), 2u);
  EXPECT_EQ(gauge->_spans[0].from, 1);
  EXPECT_EQ(gauge->_spans[0].to, 1);  // absent members keep their defaults
  EXPECT_EQ(gauge->_spans[1].from, 0);
  EXPECT_EQ(gauge->_spans[1].to, 9);
}

// Checks that path strings become pointers to objects of the same loaded tree. The gauge on the
// root refers to children written further down in the file, so a reference must resolve regardless
// of where its target stands in the text.
TEST_F(Loading, ReferencesResolveByPathToObjectsAndTypedComponents) {
  Write("Levels/Everything", kEverything);
  const GameObject* root = Resources::Load("Levels/Everything");
  ASSERT_NE(root, nullptr) << Resources::lastError();
  const GameObject& main = root->transform().Find("Canvas/Main")->gameObject();
  const GameObject& side = root->transform().Find("Canvas/Side")->gameObject();
  const auto* gauge = root->GetComponent<Gauge>();
  // _target refers to a GameObject, so the path alone names the result and no component has to be
  // chosen.
  EXPECT_EQ(gauge->_target.get(), &side);
  EXPECT_EQ(gauge->_anchor.get(), &main.transform());          // untyped: the Transform fits first
  // Main carries a Gauge before its Panel; the field's type, Ref<Panel>, is what skips the Gauge.
  EXPECT_EQ(gauge->_panel.get(), main.GetComponent<Panel>());  // untyped: first Panel
  ASSERT_EQ(gauge->_list.size(), 3u);
  EXPECT_EQ(gauge->_list[0].get(), side.GetComponent<Panel>());
  // A null entry keeps its place in the list, so the size stays 3 and the entry after it keeps
  // index 2.
  EXPECT_EQ(gauge->_list[1].get(), nullptr);
  EXPECT_EQ(gauge->_list[2].get(), main.GetComponent<Panel>());
  EXPECT_EQ(gauge->_self.get(), gauge);  // "." is the root
  // The path is written on Main yet reads "Canvas/Side": it starts at the root of the file, not at
  // the object that holds the field.
  EXPECT_EQ(main.GetComponent<Panel>()->_peer.get(), side.GetComponent<Panel>());
  EXPECT_FALSE(main.GetComponent<Panel>()->enabled());
  EXPECT_FALSE(root->transform().Find("Canvas")->gameObject().activeSelf());
}

// A dictionary is stored as two parallel arrays, m_keys and m_values, where entries with the same
// index belong together. Keys ["b", "a"] with values [2, 1] give b = 2 and a = 1.
TEST_F(Loading, DictionaryFieldsRebuildFromTheirArrays) {
  Write("Levels/Everything", kEverything);
  const GameObject* root = Resources::Load("Levels/Everything");
  ASSERT_NE(root, nullptr) << Resources::lastError();
  const auto* gauge = root->GetComponent<Gauge>();
  // The keys are deliberately out of alphabetical order in the file, so a container that sorted
  // them would fail here.
  EXPECT_EQ(gauge->_counts.Keys(), (Lines{"b", "a"}));  // file order
  EXPECT_EQ(gauge->_counts.At("a"), 1);
  EXPECT_EQ(gauge->_counts.At("b"), 2);
  const GameObject& main = root->transform().Find("Canvas/Main")->gameObject();
  const GameObject& side = root->transform().Find("Canvas/Side")->gameObject();
  EXPECT_EQ(KeysOf(gauge->_panels), (Lines{"main", "none", "side"}));
  // "main" is written with ":Panel" and "side" without it; both resolve to a Panel because the
  // table's value type asks for one.
  EXPECT_EQ(gauge->_panels.At("main").get(), main.GetComponent<Panel>());
  EXPECT_EQ(gauge->_panels.At("none").get(), nullptr);
  EXPECT_EQ(gauge->_panels.At("side").get(), side.GetComponent<Panel>());
  // The value under "x" is itself a pair of arrays, so rebuilding has to work at both levels: k =
  // 5 and l = 6 inside x.
  ASSERT_TRUE(gauge->_nested.ContainsKey("x"));
  EXPECT_EQ(gauge->_nested.At("x").Keys(), (Lines{"k", "l"}));
  EXPECT_EQ(gauge->_nested.At("x").At("l"), 6);
}

// Everything the file said comes back when the loaded template is written and read again.
TEST_F(Loading, WrittenTemplateLoadsBackTheSame) {
  Write("Levels/Everything", kEverything);
  const GameObject* first = Resources::Load("Levels/Everything");
  ASSERT_NE(first, nullptr) << Resources::lastError();
  // The first written text is the baseline rather than kEverything, because the writer spells
  // things out: "Canvas/Side" in the source comes back as "Canvas/Side:Panel". From then on,
  // loading and writing must change nothing.
  const Json written = engine::TemplateWriter::ToJson(*first);
  Write("Levels/Again", written.dump(2));
  const GameObject* second = Resources::Load("Levels/Again");
  ASSERT_NE(second, nullptr) << Resources::lastError();
  Json rewritten = engine::TemplateWriter::ToJson(*second);
  EXPECT_EQ(rewritten.dump(2), written.dump(2));

  // Spot checks that the text is the documented format, not just self-consistent.
  const Json& fields = written["components"][0]["fields"];
  // 0.1f widened to double would print as 0.10000000149011612, so this text shows that floats are
  // written with the short digits that read back to the same float.
  EXPECT_EQ(fields["_speed"].dump(), "0.1");
  // The order is x, y, z, w again, the same as in the file that was read.
  EXPECT_EQ(fields["_turn"].dump(), "[0.0,0.6,0.0,0.8]");
  EXPECT_EQ(
      fields["_panels"].dump(),
      R"({"m_keys":["main","none","side"],"m_values":["Canvas/Main:Panel",null,"Canvas/Side:Panel"]})");
  EXPECT_EQ(fields["_self"], ".:Gauge");
  // The source had no type here. The written form names the one that was chosen, so reading it
  // again does not depend on which component fits first.
  EXPECT_EQ(fields["_anchor"], "Canvas/Main:Transform");
  EXPECT_TRUE(fields["_note"].is_null());  // empty optional: null, not left out
  // Writing left the dictionaries as they were (no staged arrays behind).
  const auto* gauge = first->GetComponent<Gauge>();
  EXPECT_EQ(gauge->_counts.Count(), 2u);
  // m_values is missing, so the key "z" has no partner and the dictionary stays empty, while the
  // load itself still succeeds.
  Write("Levels/Partial", R"({"components": [{"type": "Gauge", "fields": {
    "_counts": {"m_keys": ["z"]}}}]})");
  const GameObject* partial = Resources::Load("Levels/Partial");
  ASSERT_NE(partial, nullptr) << Resources::lastError();
  EXPECT_EQ(partial->GetComponent<Gauge>()->_counts.Count(), 0u);  // one array only: ignored
  EXPECT_EQ(partial->name(), "Partial");                           // unnamed root: the file name
}

// Builds three levels: Screen includes Dialog, and Dialog includes CloseButton twice, once as it
// is and once with changes. Each file writes its paths from its own root, and the loader has to
// translate them when the trees are joined.
TEST_F(Loading, PrefabIncludesAreCopiedAndOverridden) {
  // "Icon" is relative to CloseButton's root, so it must find the icon of whichever copy the panel
  // ends up in.
  Write("UI/CloseButton", R"({"name": "CloseButton", "transform": {"position": [0, 1, 0]},
    "components": [{"type": "Panel", "fields": {"_label": "close", "_peer": "Icon"}}],
    "children": [{"name": "Icon", "components": [{"type": "Panel", "fields": {"_label": "icon"}}]}]})");
  // Within "overrides", "object" is a path inside the included prefab, and leaving it out means
  // that prefab's root. Reference values are different: "Second" and "Second/Icon" start at
  // Dialog's root.
  Write("UI/Dialog", R"({"name": "Dialog", "children": [
    {"prefab": "UI/CloseButton"},
    {"prefab": "UI/CloseButton", "name": "Second", "active": false,
     "transform": {"scale": [3, 3, 3]},
     "components": [{"type": "Gauge", "fields": {"_panel": "Second/Icon", "_target": "Second"}}],
     "children": [{"name": "Extra"}],
     "overrides": [{"object": "Icon", "type": "Panel",
                    "fields": {"_label": "second icon", "_peer": "Second"}},
                   {"type": "Panel", "fields": {"_label": "second"}}]}]})");
  // Dialog is renamed to Popup here, so the path uses the new name and then continues into an
  // object that came from a further include.
  Write("UI/Screen", R"({"children": [{"prefab": "UI/Dialog", "name": "Popup"}],
    "components": [{"type": "Gauge", "fields": {"_panel": "Popup/Second/Icon:Panel"}}]})");

  const GameObject* screen = Resources::Load("UI/Screen");
  ASSERT_NE(screen, nullptr) << Resources::lastError();
  const engine::Transform* popup = screen->transform().Find("Popup");
  ASSERT_NE(popup, nullptr);
  ASSERT_EQ(popup->childCount(), 2);
  const GameObject& first = popup->GetChild(0).gameObject();
  const GameObject& second = popup->GetChild(1).gameObject();
  // This include gives no name, so the copy keeps the one from the prefab file.
  EXPECT_EQ(first.name(), "CloseButton");
  EXPECT_EQ(second.name(), "Second");
  EXPECT_FALSE(second.activeSelf());
  // The include's transform sets just the scale. The position from CloseButton stays, so the two
  // transforms are merged member by member.
  EXPECT_EQ(second.transform().localPosition(), engine::Vector3(0, 1, 0));  // kept
  EXPECT_EQ(second.transform().localScale(), engine::Vector3(3, 3, 3));     // overridden
  // The includer's children are added after the prefab's own: Icon is child 0 and Extra is child
  // 1.
  ASSERT_EQ(second.transform().childCount(), 2);
  EXPECT_EQ(second.transform().GetChild(1).gameObject().name(), "Extra");

  // The prefab's own references point inside each copy; the includer's into the copies.
  const GameObject& secondIcon = second.transform().Find("Icon")->gameObject();
  // Both copies come from the same "Icon" text, yet each panel must point at the icon below
  // itself, not at its sibling's or the cached prefab's.
  EXPECT_EQ(first.GetComponent<Panel>()->_peer.get(),
            first.transform().Find("Icon")->gameObject().GetComponent<Panel>());
  EXPECT_EQ(second.GetComponent<Panel>()->_peer.get(), secondIcon.GetComponent<Panel>());
  EXPECT_EQ(second.GetComponent<Gauge>()->_panel.get(), secondIcon.GetComponent<Panel>());
  EXPECT_EQ(second.GetComponent<Gauge>()->_target.get(), &second);
  EXPECT_EQ(screen->GetComponent<Gauge>()->_panel.get(), secondIcon.GetComponent<Panel>());
  // Overrides set fields of the included components, with paths from the includer's root.
  EXPECT_EQ(secondIcon.GetComponent<Panel>()->_label, "second icon");
  // The override's "Second" is found from Dialog's root. CloseButton has no object of that name,
  // so looking from the prefab's root would find nothing.
  EXPECT_EQ(secondIcon.GetComponent<Panel>()->_peer.get(), second.GetComponent<Panel>());
  EXPECT_EQ(second.GetComponent<Panel>()->_label, "second");
  EXPECT_EQ(second.GetComponent<Panel>()->_peer.get(), secondIcon.GetComponent<Panel>());  // kept
  // The overrides belong to the second include, so the first copy keeps the label from the prefab
  // file.
  EXPECT_EQ(first.transform().Find("Icon")->gameObject().GetComponent<Panel>()->_label, "icon");
  // The included template is cached on its own and untouched.
  const GameObject* button = Resources::Load("UI/CloseButton");
  ASSERT_NE(button, nullptr);
  // Just Icon is here: Extra and the Gauge went onto the copy in Dialog, not onto the template
  // that later loads share.
  EXPECT_EQ(button->transform().childCount(), 1);
  EXPECT_EQ(button->GetComponent<Gauge>(), nullptr);
}

// A base template placed anew: objects below the include moved and given children, whose
// references are paths from the includer's root.
TEST_F(Loading, OverridesMoveObjectsBelowAndAddChildrenToThem) {
  Write("Levels/Base", R"({"children": [
    {"name": "Hoop", "transform": {"position": [1, 0, 0], "scale": [2, 2, 2]},
     "children": [{"name": "Ring", "transform": {"position": [0, 3, 0]}}, {"name": "Pole"}]}]})");
  Write("Levels/Level", R"({"name": "Level", "prefab": "Levels/Base", "overrides": [
    {"object": "Hoop", "transform": {"position": [4, 0, 0]}},
    {"object": "Hoop/Ring", "transform": {"position": [0, 3.5, 0]},
     "children": [{"name": "Net", "components": [{"type": "Gauge",
                   "fields": {"_target": "Hoop/Pole"}}]}]},
    {"object": "Hoop", "children": [{"name": "Light"}]}]})");

  const GameObject* level = Resources::Load("Levels/Level");
  ASSERT_NE(level, nullptr) << Resources::lastError();
  const engine::Transform& hoop = *level->transform().Find("Hoop");
  EXPECT_EQ(hoop.localPosition(), engine::Vector3(4, 0, 0));
  EXPECT_EQ(hoop.localScale(), engine::Vector3(2, 2, 2));  // not named: kept
  ASSERT_EQ(hoop.childCount(), 3);
  EXPECT_EQ(hoop.GetChild(2).gameObject().name(), "Light");  // after the template's children
  const engine::Transform& ring = *hoop.Find("Ring");
  EXPECT_EQ(ring.localPosition(), engine::Vector3(0, 3.5f, 0));
  ASSERT_EQ(ring.childCount(), 1);
  const auto* gauge = ring.GetChild(0).gameObject().GetComponent<Gauge>();
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->_target.get(), &hoop.Find("Pole")->gameObject());
  // The base itself is untouched.
  const GameObject* base = Resources::Load("Levels/Base");
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(base->transform().Find("Hoop")->localPosition(), engine::Vector3(1, 0, 0));
  EXPECT_EQ(base->transform().Find("Hoop/Ring")->childCount(), 0);
}

// Copying a tree must also redirect references that point inside it. Each check compares against
// an object found in the copy, so a pointer left on the template would fail, including those
// within lists and dictionaries.
TEST_F(Loading, InstantiateRemapsReferencesOntoTheCopy) {
  Write("Levels/Everything", kEverything);
  const GameObject* root = Resources::Load("Levels/Everything");
  ASSERT_NE(root, nullptr) << Resources::lastError();
  GameObject& copy = Object::Instantiate(*root);
  const GameObject& main = copy.transform().Find("Canvas/Main")->gameObject();
  const GameObject& side = copy.transform().Find("Canvas/Side")->gameObject();
  const auto* gauge = copy.GetComponent<Gauge>();
  ASSERT_NE(gauge, nullptr);
  EXPECT_EQ(gauge->_target.get(), &side);
  EXPECT_EQ(gauge->_anchor.get(), &main.transform());
  EXPECT_EQ(gauge->_self.get(), gauge);
  EXPECT_EQ(gauge->_list[2].get(), main.GetComponent<Panel>());
  EXPECT_EQ(gauge->_panels.At("side").get(), side.GetComponent<Panel>());
  EXPECT_EQ(gauge->_nested.At("x").At("k"), 5);
  EXPECT_EQ(gauge->_tint, root->GetComponent<Gauge>()->_tint);
  EXPECT_EQ(main.GetComponent<Panel>()->_peer.get(), side.GetComponent<Panel>());
  EXPECT_EQ(copy.layer(), 5);
  // The copy's other Gauge, on Main, sits below the inactive Canvas, and the template is not part
  // of the scene, so the search ends at the one on the copied root.
  EXPECT_EQ(engine::Object::FindObjectOfType<Gauge>(), gauge);
}

TEST_F(Loading, TemplatesAreCachedOutsideTheSceneAndNeverRun) {
  Write("Levels/Panels", R"({"components": [{"type": "Panel", "fields": {"_label": "t"}}]})");
  const GameObject* loaded = Resources::Load("Levels/Panels");
  ASSERT_NE(loaded, nullptr) << Resources::lastError();
  // The same pointer comes back, so the second call did not build a second tree.
  EXPECT_EQ(Resources::Load("Levels/Panels"), loaded);
  // The typed form returns the component on the cached root, not a new object.
  EXPECT_EQ(Resources::Load<Panel>("Levels/Panels"), loaded->GetComponent<Panel>());
  EXPECT_EQ(Object::FindObjectOfType<Panel>(true), nullptr);
  EXPECT_EQ(Object::FindObjectOfType<GameObject>(true), nullptr);
  EXPECT_TRUE(engine().scene().roots().empty());
  // Running frames gives a Start or Update on the template the chance to happen; the empty log
  // then shows that none did.
  Frames(3);
  EXPECT_EQ(Panel::Log(), Lines{});

  Object::Instantiate(*loaded);
  Frames(1);
  // The copy does run: within one frame after Instantiate the hooks appear in this order, and the
  // label shows that the fields were filled in before Awake.
  EXPECT_EQ(Panel::Log(), (Lines{"t.Awake", "t.OnEnable", "t.Start", "t.Update"}));

  // The Ref compares equal to null once its object is gone, so it can tell that UnloadAll
  // destroyed the template, where a raw pointer would dangle. The cast is needed because Load
  // returns a const pointer.
  engine::Ref<GameObject> held(const_cast<GameObject*>(loaded));
  Resources::UnloadAll();
  EXPECT_EQ(held, nullptr);
  EXPECT_NE(Object::FindObjectOfType<Panel>(), nullptr);  // the copy lives on
}

TEST_F(Loading, TypedLoadRefusesARootWithoutTheComponent) {
  Write("Levels/Panels", R"({"components": [{"type": "Panel"}]})");
  // The capture has to exist before the failing load in order to see the error it logs.
  engine::LogCapture log;
  EXPECT_EQ(Resources::Load<Gauge>("Levels/Panels"), nullptr);
  EXPECT_EQ(Resources::lastError(),
            "Resources: Levels/Panels.json: the root has no component of the requested type");
  // The refusal is reported twice with the same text: through lastError and as exactly one logged
  // error.
  EXPECT_EQ(log.Texts(engine::LogType::Error), Lines{Resources::lastError()});
}

}  // namespace
}  // namespace sc::test

namespace sc::test {
namespace {

// A routine with one yield, enough to hand StartCoroutine something that would stay running if it
// were accepted.
engine::Routine Idle() {
  co_yield nullptr;
}

// A cached template is shared by every later Instantiate: lifecycle calls on it are refused
// (logged), never run, and nothing crashes.
TEST_F(ResourcesTest, TemplatesRefuseLifecycleCalls) {
  Write("Ui/Widget", R"({"name": "Widget", "components": [{"type": "Panel"}],
                        "children": [{"name": "Child"}]})");
  const GameObject* widget = Resources::Load("Ui/Widget");
  ASSERT_NE(widget, nullptr) << Resources::lastError();
  // Load returns a const pointer, and the calls under test need a mutable object.
  auto& root = const_cast<GameObject&>(*widget);
  auto* panel = root.GetComponent<Panel>();
  ASSERT_NE(panel, nullptr);
  // Created after the load, so the count below covers just the calls that follow.
  engine::LogCapture log;
  root.SetActive(false);
  root.SetActive(true);
  panel->SetEnabled(false);
  panel->SetEnabled(true);
  EXPECT_FALSE(panel->StartCoroutine(Idle()));
  Object::Destroy(&root);
  Object::Destroy(panel, 1.0f);
  Object::DestroyImmediate(&root.transform().GetChild(0).gameObject());
  // Frames run after the calls so that work put off until later would have a chance to show up.
  Frames(2);
  EXPECT_TRUE(Panel::Log().empty());
  // Eight calls were made and four errors are expected, so this is not one error per call.
  // Changing what logs means changing this number.
  EXPECT_EQ(log.Texts(engine::LogType::Error).size(), 4u);
  // The cache still returns the same object, and the child handed to DestroyImmediate is still
  // attached.
  EXPECT_EQ(Resources::Load("Ui/Widget"), widget);
  EXPECT_EQ(widget->transform().childCount(), 1);
}

}  // namespace
}  // namespace sc::test
