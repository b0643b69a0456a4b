// Every authored template and scene, as it loads, against the recorded dump of the same file:
// reauthoring a file (prefabs, overrides, names for numbers, shorter literals) must leave the
// loaded objects exactly as they were.
//
// Re-record (only when a change to what a file loads is meant):
//   SHAPECLASH_RECORD_DUMPS=1 build/release/tests/test_resources --gtest_filter='ResourceDump*'
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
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

const fs::path kDumps = SC_RESOURCE_DUMPS;

// TemplateWriter's tree plus each object's local rotation as written in memory: Euler angles
// alone could hide a quaternion that changed in its last bit.
void AddRotations(const engine::GameObject& object, engine::Json& node) {
  const engine::Quaternion q = object.transform().localRotation();
  node["transform"]["localRotation"] =
      engine::Json::array({engine::JsonFloat(q.x), engine::JsonFloat(q.y), engine::JsonFloat(q.z),
                           engine::JsonFloat(q.w)});
  engine::Json& children = node["children"];
  for (int i = 0; i < object.transform().childCount(); ++i)
    AddRotations(object.transform().GetChild(i).gameObject(), children[size_t(i)]);
}

// The loaded file as one JSON value: {"roots": [...]} for scenes and templates alike.
engine::Json Dump(const engine::TemplateStore::Entry& entry) {
  engine::Json roots = engine::Json::array();
  for (const auto& root : entry.roots) {
    engine::Json node = engine::TemplateWriter::ToJson(*root);
    AddRotations(*root, node);
    roots.push_back(std::move(node));
  }
  return {{"scene", entry.scene}, {"roots", std::move(roots)}};
}

// Resource paths of the recorded dumps ("Levels/Level_Lifting_1").
std::vector<std::string> RecordedPaths() {
  std::vector<std::string> paths;
  if (fs::exists(kDumps))
    for (const auto& file : fs::recursive_directory_iterator(kDumps))
      if (file.path().extension() == ".json")
        paths.push_back(fs::relative(file.path(), kDumps).replace_extension().generic_string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

engine::Json Read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return engine::Json::parse(text.str());
}

TEST(ResourceDump, EveryRecordedFileLoadsAsRecorded) {
  engine::Engine engine;
  engine::TemplateStore store;
  store.SetRoot(engine::Resources::root());
  const bool record = std::getenv("SHAPECLASH_RECORD_DUMPS") != nullptr;
  const std::vector<std::string> paths = record ? TemplateAndScenePaths() : RecordedPaths();
  ASSERT_FALSE(paths.empty()) << "no dumps under " << kDumps;
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    std::string error;
    const engine::TemplateStore::Entry* entry = store.Get(path, error);
    if (record && !entry) {
      // Files needing components only other programs register (the navigation demo).
      std::cout << "not recorded: " << error << "\n";
      continue;
    }
    ASSERT_NE(entry, nullptr) << error;
    // Through text and back, as the recording was, so that only values are compared.
    const engine::Json now = engine::Json::parse(Dump(*entry).dump());
    const fs::path file = kDumps / (path + ".json");
    if (record) {
      fs::create_directories(file.parent_path());
      std::ofstream(file) << now.dump(1) << "\n";
      continue;
    }
    const engine::Json recorded = Read(file);
    EXPECT_TRUE(now == recorded) << "differs from " << file << ": "
                                 << engine::Json::diff(recorded, now).dump().substr(0, 2000);
  }
}

}  // namespace
}  // namespace sc::test
