#include "engine/resources/SceneLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ResourcesFixture.h"
#include "engine/core/Engine.h"
#include "engine/resources/ResourcePath.h"

namespace sc::test {
namespace {

using engine::GameObject;
using engine::Object;
using engine::Resources;
using engine::SceneLoader;

// Each panel's label names the state it covers: manager and main are fully active, hidden is on an
// inactive child, off is a disabled component on an active object, and later is on an inactive
// root. A scene has several roots, so a path here begins with a root's name, as in
// "Canvas/Main:Panel".
constexpr const char* kMain = R"({"roots": [
  {"name": "Manager", "components": [{"type": "Panel",
      "fields": {"_label": "manager", "_peer": "Canvas/Main:Panel"}}]},
  {"name": "Canvas", "children": [
    {"name": "Main", "components": [{"type": "Panel", "fields": {"_label": "main"}}]},
    {"name": "Hidden", "active": false,
     "components": [{"type": "Panel", "fields": {"_label": "hidden"}}]},
    {"name": "Off", "components": [{"type": "Panel", "enabled": false,
                                     "fields": {"_label": "off"}}]}]},
  {"name": "Later", "active": false, "components": [{"type": "Panel", "fields": {"_label": "later"}}]}
]})";

// Adds just a suite name to ResourcesTest.
class SceneLoading : public ResourcesTest {};

TEST_F(SceneLoading, RootsArePlacedInOrderAndRunTheLifecycleOfCreatedObjects) {
  Write("Scenes/Main", kMain);
  const auto roots = SceneLoader::Load("Scenes/Main");
  ASSERT_TRUE(roots.has_value()) << Resources::lastError();
  ASSERT_EQ(roots->size(), 3u);
  // The returned list and the scene's own list must agree in both members and order.
  EXPECT_EQ(engine().scene().GetRootGameObjects(), *roots);
  EXPECT_EQ((*roots)[0]->name(), "Manager");
  EXPECT_FALSE((*roots)[2]->activeSelf());
  // Awake and OnEnable at once, as for created objects; the disabled one only wakes.
  EXPECT_EQ(Panel::Log(), (Lines{"manager.Awake", "manager.OnEnable", "main.Awake", "main.OnEnable",
                                 "off.Awake"}));
  // Cleared so that the next comparison holds one frame's calls alone.
  Panel::Log().clear();
  Frames(1);
  // Both Start calls come before the first Update. The disabled panel gets neither, and hidden and
  // later have not even woken.
  EXPECT_EQ(Panel::Log(), (Lines{"manager.Start", "main.Start", "manager.Update", "main.Update"}));

  // References between roots point at the placed copies, not at the cached file.
  auto* manager = (*roots)[0]->GetComponent<Panel>();
  auto* main = (*roots)[1]->transform().Find("Main")->gameObject().GetComponent<Panel>();
  EXPECT_EQ(manager->_peer.get(), main);
  // Five panels were placed, but the search counts just manager and main; the inactive and
  // disabled ones are left out.
  EXPECT_EQ(Object::FindObjectsOfType<Panel>().size(), 2u);

  // Loading again places a second, independent set.
  Panel::Log().clear();
  const auto again = SceneLoader::Load("Scenes/Main");
  ASSERT_TRUE(again.has_value());
  // The first three roots stay in place, so 3 + 3 = 6.
  EXPECT_EQ(engine().scene().roots().size(), 6u);
  // The second manager must point at the second main, not at the one placed earlier.
  EXPECT_EQ((*again)[0]->GetComponent<Panel>()->_peer.get(),
            (*again)[1]->transform().Find("Main")->gameObject().GetComponent<Panel>());
  EXPECT_EQ(Panel::Log().size(), 5u);
}

// A file without a "roots" array is an ordinary template and counts as a scene with one root. That
// root has no name in the file, so it takes the last part of the path, "One".
TEST_F(SceneLoading, ATemplateFilePlacesItsOneRoot) {
  Write("Levels/One", R"({"components": [{"type": "Panel", "fields": {"_label": "one"}}]})");
  const auto roots = SceneLoader::Load("Levels/One");
  ASSERT_TRUE(roots.has_value()) << Resources::lastError();
  ASSERT_EQ(roots->size(), 1u);
  EXPECT_EQ((*roots)[0]->name(), "One");
  EXPECT_EQ(Panel::Log(), (Lines{"one.Awake", "one.OnEnable"}));
}

// An empty list of roots is a success with nothing to place. The optional has a value, which sets
// this apart from a failed load.
TEST_F(SceneLoading, EmptySceneIsValid) {
  Write("Scenes/Empty", R"({"roots": []})");
  const auto roots = SceneLoader::Load("Scenes/Empty");
  ASSERT_TRUE(roots.has_value()) << Resources::lastError();
  EXPECT_TRUE(roots->empty());
}

TEST(ResourceRoot, DefaultIsTheEnvironmentOrTheSourceTreesFolder) {
  const char* previous = std::getenv("SHAPECLASH_RESOURCES");
  const std::optional<std::string> saved =
      previous ? std::optional<std::string>(previous) : std::nullopt;
  unsetenv("SHAPECLASH_RESOURCES");
  // A test program is not installed: the build's record of the source tree names the folder,
  // wherever the build tree is.
  const std::filesystem::path found = engine::ResourcePath::DefaultRoot();
  EXPECT_TRUE(engine::ResourcePath::InstalledRoot().empty());
  EXPECT_EQ(found, engine::ResourcePath::SourceTreeRoot());
  EXPECT_EQ(found.filename(), "resources");
  EXPECT_TRUE(std::filesystem::is_regular_file(found / "Scenes" / "Main.json"));
  setenv("SHAPECLASH_RESOURCES", "/somewhere/else", 1);
  EXPECT_EQ(engine::ResourcePath::DefaultRoot(), std::filesystem::path("/somewhere/else"));
  if (saved)
    setenv("SHAPECLASH_RESOURCES", saved->c_str(), 1);
  else
    unsetenv("SHAPECLASH_RESOURCES");
}

}  // namespace
}  // namespace sc::test
