#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <ostream>

#include "ResourcesFixture.h"
#include "engine/core/Engine.h"
#include "engine/log/LogCapture.h"
#include "engine/resources/SceneLoader.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Object;
using engine::Resources;

// A root with a gauge whose fields are `fields`, over Canvas/Main (Gauge, Panel) and Canvas/Side.
std::string WithFields(const std::string& fields) {
  // The argument goes between the braces of "fields" as it is, so it must be JSON members without
  // the outer braces: "_count": 1.5 gives {"_count": 1.5}. The children serve the reference cases:
  // Main has a Gauge and a Panel, so a path can name the wrong one of two, while Side has no
  // components and so lacks the Panel that is asked for.
  return R"({"name": "Root", "components": [{"type": "Gauge", "fields": {)" + fields +
         R"(}}], "children": [{"name": "Canvas", "children": [
           {"name": "Main", "components": [{"type": "Gauge"}, {"type": "Panel"}]},
           {"name": "Side"}]}]})";
}

// Filled by position in the table, so the order of the members matters. The flag comes last with a
// default, which lets ordinary entries leave it out.
struct BadCase {
  // Also becomes the test's name, so it has to stay unique after its spaces and punctuation turn
  // into underscores.
  const char* what;
  // Paths carry no ".json"; the loader's messages add it. Further entries are prefabs that "Bad"
  // includes, and an empty map writes nothing, which is the missing file case.
  std::map<std::string, std::string> files;  // path -> text; "Bad" is loaded
  // Reads from the outside in: file, object path, component, then field. A prefab adds its own
  // chain, as in "Bad.json: Root/Button: prefab 'UI/Broken': UI/Broken.json: Broken: ...". There
  // the unnamed root of the prefab goes by the last part of its path, "Broken". A child that isn't
  // an object, or whose name isn't a string, is given by position, as children[0].
  std::string error;                         // after "Resources: "
  // Set for a file that is wrong as a template but right as a scene. The scene half of the test is
  // then skipped, since that load would succeed.
  bool validScene = false;                   // loads as a scene all the same
};

// GoogleTest finds this through the namespace of BadCase and uses it to show the parameter;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* out) {
  *out << c.what;
}

// Start of the error for entries built with WithFields. It must stay above kBadCases: both are
// filled at run time, in the order they are defined in this file, and the table reads this string.
const std::string kField = "Bad.json: Root: component Gauge: ";

// Joins the resources folder and engine of ResourcesTest with one table entry per test.
class BadInput : public ResourcesTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadInput, IsRefusedWithItsPlaceNamedAndNothingKept) {
  const BadCase& c = GetParam();
  for (const auto& [path, text] : c.files)
    Write(path, text);
  engine::LogCapture log;
  EXPECT_EQ(Resources::Load("Bad"), nullptr);
  const std::string expected = "Resources: " + c.error;
  EXPECT_EQ(Resources::lastError(), expected);
  // Exactly one error is allowed. A mistake deep inside a prefab must come out as one line with
  // the whole chain, not as one line per level.
  EXPECT_EQ(log.Texts(engine::LogType::Error), Lines{expected});

  // Nothing half-built anywhere, and nothing cached: a scene load of it fails the same way.
  EXPECT_TRUE(engine().scene().roots().empty());
  // Searches by type as well, since an object could have been created without becoming a root of
  // the scene.
  EXPECT_EQ(Object::FindObjectOfType<GameObject>(true), nullptr);
  if (!c.validScene) {
    EXPECT_FALSE(engine::SceneLoader::Load("Bad").has_value());
    EXPECT_TRUE(engine().scene().roots().empty());
  }
  // WithFields puts a Panel under Canvas, so this checks that no Panel got as far as recording
  // anything before the load was refused.
  EXPECT_EQ(Panel::Log(), Lines{});
}

const BadCase kBadCases[] = {
    {"malformed JSON",
     {{"Bad", R"({"name": "Root",})"}},
     "Bad.json: malformed JSON at line 1, column 17: syntax error while parsing object key - "
     "unexpected '}'; expected string literal"},
    {"malformed JSON on a later line",
     {{"Bad", "{\n  \"name\": \"Root\"\n  \"tag\": 1\n}"}},
     "Bad.json: malformed JSON at line 3, column 7: syntax error while parsing object - "
     "unexpected string literal; expected '}'"},
    {"empty file",
     {{"Bad", ""}},
     "Bad.json: malformed JSON at line 1, column 1: syntax error while parsing value - "
     "unexpected end of input; expected '[', '{', or a literal"},
    {"not an object", {{"Bad", "[1]"}}, "Bad.json: Bad: expected an object, found array"},
    {"unknown component type",
     {{"Bad", R"({"name": "Root", "children": [{"name": "Canvas",
                  "components": [{"type": "Nope"}]}]})"}},
     "Bad.json: Root/Canvas: unknown component type 'Nope'"},
    {"unknown field", {{"Bad", WithFields(R"("_cuont": 1)")}}, kField + "unknown field '_cuont'"},
    {"unknown field in a record",
     {{"Bad", WithFields(R"("_range": {"from": 1, "too": 2})")}},
     kField + "unknown field '_range.too'"},
    {"unknown field in a record in an array",
     {{"Bad", WithFields(R"("_spans": [{}, {"form": 2}])")}},
     kField + "unknown field '_spans[1].form'"},
    {"number field given a string",
     {{"Bad", WithFields(R"("_speed": "fast")")}},
     kField + "field '_speed': expected a number, found string"},
    {"integer field given a fraction",
     {{"Bad", WithFields(R"("_count": 1.5)")}},
     kField + "field '_count': expected an integer, found number"},
    {"integer out of its width",
     {{"Bad", WithFields(R"("_small": 300)")}},
     kField + "field '_small': 300 is out of range"},
    {"negative unsigned",
     {{"Bad", WithFields(R"("_port": -1)")}},
     kField + "field '_port': -1 is out of range"},
    {"bool given a number",
     {{"Bad", WithFields(R"("_on": 1)")}},
     kField + "field '_on': expected a boolean, found number"},
    {"vector of the wrong length",
     {{"Bad", WithFields(R"("_offset": [1, 2])")}},
     kField + "field '_offset': expected an array of 3 numbers, found an array of 2"},
    {"colour of the wrong form",
     {{"Bad", WithFields(R"("_tint": "red")")}},
     kField + "field '_tint': expected a colour ([r, g, b, a] or \"#RRGGBBAA\"), found string"},
    {"array element of the wrong type",
     {{"Bad", WithFields(R"("_steps": [1, "x"])")}},
     kField + "field '_steps[1]': expected an integer, found string"},
    {"array given an object",
     {{"Bad", WithFields(R"("_steps": {})")}},
     kField + "field '_steps': expected an array, found object"},
    {"record given a number",
     {{"Bad", WithFields(R"("_range": 4)")}},
     kField + "field '_range': expected an object, found number"},
    {"dictionary value of the wrong type",
     {{"Bad", WithFields(R"("_counts": {"m_keys": ["a"], "m_values": [true]})")}},
     kField + "field '_counts.m_values[0]': expected an integer, found boolean"},
    {"reference that does not resolve",
     {{"Bad", WithFields(R"("_list": ["Canvas/Main", "Canvas/X"])")}},
     kField + "field '_list[1]': reference 'Canvas/X' does not resolve"},
    {"reference to the wrong component type",
     {{"Bad", WithFields(R"("_panel": "Canvas/Main:Gauge")")}},
     kField + "field '_panel': reference 'Canvas/Main:Gauge' is a Gauge, not a Panel"},
    {"reference to an object without the component",
     {{"Bad", WithFields(R"("_panel": "Canvas/Side")")}},
     kField + "field '_panel': reference 'Canvas/Side' has no Panel"},
    {"typed reference the object does not have",
     {{"Bad", WithFields(R"("_panel": "Canvas:Panel")")}},
     kField + "field '_panel': reference 'Canvas:Panel' does not resolve: 'Canvas' has no Panel"},
    {"reference inside a dictionary",
     {{"Bad", WithFields(R"("_panels": {"m_keys": ["a"], "m_values": ["Nowhere"]})")}},
     kField + "field '_panels.m_values[0]': reference 'Nowhere' does not resolve"},
    {"reference given a number",
     {{"Bad", WithFields(R"("_target": 5)")}},
     kField + "field '_target': expected a reference path or null, found number"},
    {"scene-style path in a template",
     {{"Bad", WithFields(R"("_target": "Root/Canvas")")}},
     kField + "field '_target': reference 'Root/Canvas' does not resolve"},
    {"unknown object member",
     {{"Bad", R"({"name": "Root", "compnents": []})"}},
     "Bad.json: Root: unknown member 'compnents'"},
    {"unknown component member",
     {{"Bad", R"({"name": "Root", "components": [{"type": "Panel", "feilds": {}}]})"}},
     "Bad.json: Root: component Panel: unknown member 'feilds'"},
    {"transform of the wrong shape",
     {{"Bad", R"({"name": "Root", "transform": {"position": [1, 2]}})"}},
     "Bad.json: Root: transform: 'position': expected an array of 3 numbers, found an array of 2"},
    {"unknown transform member",
     {{"Bad", R"({"name": "Root", "transform": {"rotaton": [0, 0, 0]}})"}},
     "Bad.json: Root: transform: unknown member 'rotaton'"},
    {"layer out of range",
     {{"Bad", R"({"name": "Root", "layer": 32})"}},
     "Bad.json: Root: 'layer': expected an integer from 0 to 31, found number"},
    {"component without a type",
     {{"Bad", R"({"name": "Root", "components": [{"fields": {}}]})"}},
     "Bad.json: Root: components[0]: missing 'type'"},
    {"plain component given enabled",
     {{"Bad", R"({"name": "Root", "components": [{"type": "Plain", "enabled": false}]})"}},
     "Bad.json: Root: component Plain: 'enabled': this component cannot be disabled"},
    {"child that is not an object",
     {{"Bad", R"({"name": "Root", "children": [5]})"}},
     "Bad.json: Root/children[0]: expected an object, found number"},
    {"name that is not a string",
     {{"Bad", R"({"name": "Root", "children": [{"name": 3}]})"}},
     "Bad.json: Root/children[0]: 'name': expected a string, found number"},
    {"missing prefab",
     {{"Bad", R"({"name": "Root", "children": [{"prefab": "UI/Missing"}]})"}},
     "Bad.json: Root/GameObject: prefab 'UI/Missing': UI/Missing.json: no such file"},
    {"broken prefab",
     {{"Bad", R"({"name": "Root", "children": [{"name": "Button", "prefab": "UI/Broken"}]})"},
      {"UI/Broken", R"({"components": [{"type": "Nope"}]})"}},
     "Bad.json: Root/Button: prefab 'UI/Broken': UI/Broken.json: Broken: unknown component type "
     "'Nope'"},
    {"prefab that includes itself",
     {{"Bad", R"({"name": "Root", "children": [{"name": "Loop", "prefab": "UI/Loop"}]})"},
      {"UI/Loop", R"({"children": [{"name": "Again", "prefab": "UI/Loop"}]})"}},
     "Bad.json: Root/Loop: prefab 'UI/Loop': UI/Loop.json: Loop/Again: prefab 'UI/Loop': the "
     "template includes itself"},
    {"prefab escaping the folder",
     {{"Bad", R"({"name": "Root", "children": [{"name": "B", "prefab": "../Secret"}]})"}},
     "Bad.json: Root/B: prefab '../Secret': '../Secret': the path leaves the resources folder"},
    {"override of a component the object lacks",
     {{"Bad", R"({"name": "Root", "children": [{"name": "B", "prefab": "UI/Button",
                  "overrides": [{"object": "Icon", "type": "Gauge", "fields": {}}]}]})"},
      {"UI/Button", R"({"children": [{"name": "Icon", "components": [{"type": "Panel"}]}]})"}},
     "Bad.json: Root/B: overrides[0]: 'Root/B/Icon' has no Gauge"},
    {"override of a missing object",
     {{"Bad", R"({"name": "Root", "overrides": [{"object": "Nope", "type": "Panel"}]})"}},
     "Bad.json: Root: overrides[0]: no object 'Nope'"},
    {"override of fields without a type",
     {{"Bad", R"({"name": "Root", "children": [{"name": "B", "prefab": "UI/Button",
                  "overrides": [{"object": "Icon", "transform": {"position": [0, 1, 0]},
                                 "fields": {"_label": "x"}}]}]})"},
      {"UI/Button", R"({"children": [{"name": "Icon", "components": [{"type": "Panel"}]}]})"}},
     "Bad.json: Root/B: overrides[0]: missing 'type'"},
    {"override that changes nothing",
     {{"Bad", R"({"name": "Root", "overrides": [{"object": "."}]})"}},
     "Bad.json: Root: overrides[0]: missing 'type'"},
    {"override with a bad transform",
     {{"Bad", R"({"name": "Root", "children": [{"name": "B", "prefab": "UI/Button",
                  "overrides": [{"object": "Icon", "transform": {"position": [0, 1]}}]}]})"},
      {"UI/Button", R"({"children": [{"name": "Icon", "components": [{"type": "Panel"}]}]})"}},
     "Bad.json: Root/B/Icon: transform: 'position': expected an array of 3 numbers, found an array "
     "of 2"},
    {"override adding a bad child",
     {{"Bad", R"({"name": "Root", "children": [{"name": "B", "prefab": "UI/Button",
                  "overrides": [{"object": "Icon", "children": [{"name": "X", "components":
                                 [{"type": "Nope"}]}]}]}]})"},
      {"UI/Button", R"({"children": [{"name": "Icon", "components": [{"type": "Panel"}]}]})"}},
     "Bad.json: Root/B/Icon/X: unknown component type 'Nope'"},
    {"override with a bad field",
     {{"Bad", R"({"name": "Root", "children": [{"name": "B", "prefab": "UI/Button",
                  "overrides": [{"object": "Icon", "type": "Panel", "fields": {"_label": 1}}]}]})"},
      {"UI/Button", R"({"children": [{"name": "Icon", "components": [{"type": "Panel"}]}]})"}},
     "Bad.json: Root/B/Icon: component Panel: field '_label': expected a string, found number"},
    {"scene file as a template",
     {{"Bad", R"({"roots": []})"}},
     "Bad.json: a scene file, not a template (load it with SceneLoader::Load)",
     true},
    {"missing file", {}, "Bad.json: no such file"},
};

// Runs the test once per entry. The default names would be plain numbers, so the function below
// makes them from the description.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(kBadCases),
                         [](const ::testing::TestParamInfo<BadCase>& info) {
                           std::string name;
                           // GoogleTest takes only letters, digits and underscores here, so "bool
                           // given a number" becomes bool_given_a_number. The cast is needed
                           // because std::isalnum is undefined for negative values, which a plain
                           // char can hold.
                           for (const char* c = info.param.what; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

class BadScene : public ResourcesTest {};

TEST_F(BadScene, ErrorInALaterRootLeavesNothingInTheScene) {
  // First is valid on its own and Second points at a child that First doesn't have. The load must
  // take all roots or none, so First has to go too. Paths in a scene start with the name of a
  // root, unlike those in a template.
  Write("Scenes/Broken", R"({"roots": [
    {"name": "First", "components": [{"type": "Panel", "fields": {"_label": "first"}}]},
    {"name": "Second", "components": [{"type": "Panel", "fields": {"_peer": "First/Gone"}}]}]})");
  engine::LogCapture log;
  EXPECT_FALSE(engine::SceneLoader::Load("Scenes/Broken").has_value());
  EXPECT_EQ(Resources::lastError(),
            "Resources: Scenes/Broken.json: Second: component Panel: field '_peer': reference "
            "'First/Gone' does not resolve");
  EXPECT_TRUE(engine().scene().roots().empty());
  // First's Panel was described in full and correct, and still must not have recorded anything.
  EXPECT_EQ(Panel::Log(), Lines{});

  // Fixed on disk, the next load succeeds: failures are not cached.
  Write("Scenes/Broken", R"({"roots": [{"name": "First"}], "extra": 1})");
  // This rewrite has a different mistake, so the changed error shows that the file was read again.
  // The member sits at the top of the file, outside any root, and the message therefore has no
  // object path.
  EXPECT_FALSE(engine::SceneLoader::Load("Scenes/Broken").has_value());
  EXPECT_EQ(Resources::lastError(), "Resources: Scenes/Broken.json: unknown member 'extra'");
  Write("Scenes/Broken", R"({"roots": [{"name": "First"}]})");
  EXPECT_TRUE(engine::SceneLoader::Load("Scenes/Broken").has_value());
  // A load that succeeds clears the last error, so a caller can't mistake the earlier text for a
  // new failure.
  EXPECT_EQ(Resources::lastError(), "");
}

// Puts real, well-formed templates outside the resources folder. If they were missing or broken, a
// load would return null anyway and the path check would go untested.
class PathEscape : public ResourcesTest {
 protected:
  // Writes in the constructor, so ResourcesTest must have its folders ready by the end of its own
  // constructor; SetUp would be too late.
  PathEscape() {
    std::ofstream(outside() / "Secret.json") << R"({"name": "Secret"})";
    // The folder has to come first, since std::ofstream doesn't create directories and would fail
    // without a word.
    std::filesystem::create_directories(outside() / "elsewhere");
    std::ofstream(outside() / "elsewhere" / "Deep.json") << R"({"name": "Deep"})";
  }
};

TEST_F(PathEscape, PathsLeavingTheFolderAreRefused) {
  // Neither "Link" nor "Out/Deep" has anything suspicious in its text. Only following the links
  // shows that they end outside, so comparing path strings would let both through.
  std::filesystem::create_symlink(outside() / "Secret.json", root() / "Link.json");
  std::filesystem::create_directory_symlink(outside() / "elsewhere", root() / "Out");
  Write("Inside", R"({"name": "Inside"})");
  // The counterpart to the links above: it starts and ends inside the folder and must keep
  // working.
  std::filesystem::create_symlink(root() / "Inside.json", root() / "Alias.json");

  // An absolute path. Joining one to a folder with std::filesystem yields the absolute path alone,
  // so the root would drop out without a check on the result.
  const std::string secret = (outside() / "Secret").string();
  // In "Levels/../../Secret" the first ".." only undoes "Levels" and the second one leaves the
  // folder, so the path has to be judged as a whole. The empty path gets a message of its own.
  const std::pair<std::string, std::string> refused[] = {
      {"../Secret", "Resources: '../Secret': the path leaves the resources folder"},
      {"Levels/../../Secret",
       "Resources: 'Levels/../../Secret': the path leaves the resources folder"},
      {secret, "Resources: '" + secret + "': the path leaves the resources folder"},
      {"Link", "Resources: 'Link': the path leaves the resources folder"},
      {"Out/Deep", "Resources: 'Out/Deep': the path leaves the resources folder"},
      {"", "Resources: '': the path is empty"},
  };
  for (const auto& [path, error] : refused) {
    // Opened anew for each path, so that the log holds the one error of this load and none from
    // the previous ones.
    engine::LogCapture log;
    EXPECT_EQ(Resources::Load(path), nullptr) << path;
    EXPECT_EQ(Resources::lastError(), error);
    EXPECT_EQ(log.Texts(engine::LogType::Error), Lines{error});
  }
  // A link that stays inside is fine.
  const GameObject* alias = Resources::Load("Alias");
  ASSERT_NE(alias, nullptr) << Resources::lastError();
  // The name comes from the file that the link leads to, not from the path that was asked for.
  EXPECT_EQ(alias->name(), "Inside");
}

TEST_F(PathEscape, NoResourcesFolderIsReportedAsSuch) {
  // An empty root means that none is set, and the error then tells how to set one instead of
  // naming a file.
  Resources::SetRoot("");
  engine::LogCapture log;
  EXPECT_EQ(Resources::Load("Levels/Any"), nullptr);
  EXPECT_EQ(Resources::lastError(),
            "Resources: no resources folder (set SHAPECLASH_RESOURCES or call Resources::SetRoot)");
  // A root that is set but doesn't exist gives the ordinary missing file error, with the path
  // relative to the root.
  Resources::SetRoot(outside() / "missing");
  EXPECT_EQ(Resources::Load("Levels/Any"), nullptr);
  EXPECT_EQ(Resources::lastError(), "Resources: Levels/Any.json: no such file");
}

}  // namespace
}  // namespace sc::test
