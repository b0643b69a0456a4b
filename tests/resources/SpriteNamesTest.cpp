// Every sprite name the authored templates and scenes use has its SVG under Sprites/: a name
// without one would draw the magenta placeholder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/json/JsonWriter.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TemplateStore.h"
#include "engine/resources/TemplateWriter.h"
#include "tests/resources/TemplatePaths.h"

namespace sc::test {
namespace {

namespace fs = std::filesystem;

// Component fields that hold sprite names: Image's own, and the game's that an image is given
// later (name plates, flags, emojis, leaderboard frames).
const std::set<std::string> kSpriteFields = {"_sprite",
                                             "_arrow",
                                             "_defaultFlag",
                                             "_flags",
                                             "_victoryEmoji",
                                             "_defeatEmoji",
                                             "_outerFrameForFirstPosition",
                                             "_outerFrameForNonFirstPosition"};

void CollectSpriteNames(const engine::Json& node, const std::string& where,
                        std::set<std::pair<std::string, std::string>>& out) {
  if (node.is_array()) {
    for (const engine::Json& item : node)
      CollectSpriteNames(item, where, out);
    return;
  }
  if (!node.is_object())
    return;
  const std::string here = node.contains("name") && node["name"].is_string()
                               ? where + "/" + node["name"].get<std::string>()
                               : where;
  for (const auto& [key, value] : node.items()) {
    if (!kSpriteFields.count(key)) {
      CollectSpriteNames(value, here, out);
      continue;
    }
    if (value.is_string() && !value.get<std::string>().empty())
      out.insert({value.get<std::string>(), here});
    else if (value.is_object() && value.contains("m_values"))
      for (const engine::Json& name : value["m_values"])
        out.insert({name.get<std::string>(), here});
  }
}

TEST(SpriteNames, EveryUsedSpriteHasItsSvg) {
  engine::Engine engine;
  engine::TemplateStore store;
  const fs::path root = engine::Resources::root();
  store.SetRoot(root);
  std::set<std::pair<std::string, std::string>> used;  // name, file/object using it
  for (const std::string& path : TemplateAndScenePaths()) {
    std::string error;
    if (const engine::TemplateStore::Entry* entry = store.Get(path, error)) {
      // As loaded: includes, overrides and the components' own defaults count too.
      for (const auto& object : entry->roots)
        CollectSpriteNames(engine::TemplateWriter::ToJson(*object), path + ":", used);
    } else {
      // Files needing components only other programs register: their text.
      std::ifstream in(root / (path + ".json"));
      CollectSpriteNames(engine::Json::parse(in), path + ":", used);
    }
  }
  ASSERT_FALSE(used.empty());
  for (const auto& [name, where] : used)
    EXPECT_TRUE(fs::is_regular_file(root / "Sprites" / (name + ".svg")))
        << "sprite '" << name << "' (" << where << ") has no Sprites/" << name << ".svg";
}

}  // namespace
}  // namespace sc::test
