#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/resources/ResourcePath.h"

namespace app {
namespace {

void CollectTypes(const nlohmann::json& node, std::set<std::string>& types) {
  if (node.is_object()) {
    if (auto components = node.find("components");
        components != node.end() && components->is_array())
      for (const auto& component : *components)
        if (component.is_object() && component.contains("type") && component["type"].is_string())
          types.insert(component["type"].get<std::string>());
    for (const auto& [key, value] : node.items())
      CollectTypes(value, types);
  } else if (node.is_array()) {
    for (const auto& value : node)
      CollectTypes(value, types);
  }
}

// A type that the program does not link is "unknown" to the loader: every type the game's files
// name must be registered in a program that links what the runner links.
TEST(RegisteredComponentsTest, EveryTypeNamedInResourcesIsRegistered) {
  const std::filesystem::path root = engine::ResourcePath::DefaultRoot();
  ASSERT_FALSE(root.empty());
  std::set<std::string> types;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
    // The navigation demo scene belongs to the framework's tests, not to the game.
    if (entry.path().extension() == ".json" && entry.path().filename() != "NavigationDemo.json") {
      std::ifstream in(entry.path());
      const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
      ASSERT_FALSE(file.is_discarded()) << entry.path();
      CollectTypes(file, types);
    }
  ASSERT_FALSE(types.empty());
  for (const std::string& type : types)
    EXPECT_TRUE(engine::ComponentRegistry::Contains(type)) << type;
}

}  // namespace
}  // namespace app
