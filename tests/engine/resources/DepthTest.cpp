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
using engine::Resources;
using engine::Transform;

// `depth` objects, each the only child of the one above; the innermost has `innermost` members.
std::string NestedObjects(int depth, const std::string& innermost) {
  std::string text;
  for (int i = 1; i < depth; ++i)
    text += R"({"children": [)";
  text += "{" + innermost + "}";
  for (int i = 1; i < depth; ++i)
    text += "]}";
  return text;
}

// "Bad" includes P1 as its root, P1 includes P2, ...: `files` files in all.
std::map<std::string, std::string> PrefabChain(int files) {
  std::map<std::string, std::string> chain;
  for (int i = 0; i + 1 < files; ++i)
    chain[i == 0 ? "Bad" : "P" + std::to_string(i)] =
        R"({"prefab": "P)" + std::to_string(i + 1) + R"("})";
  chain["P" + std::to_string(files - 1)] = R"({"name": "End"})";
  return chain;
}

// The error the chain of `files` files gives when the last one is one too many.
std::string PrefabChainError(int files) {
  std::string error = "Bad.json: Bad: prefab 'P1': ";
  for (int i = 1; i + 1 < files; ++i)
    error += "P" + std::to_string(i) + ".json: P" + std::to_string(i) + ": prefab 'P" +
             std::to_string(i + 1) + "': ";
  return error + "prefabs nested more than 256 deep";
}

int Height(const Transform& transform) {
  int height = 1;
  for (const Transform* at = &transform; at->childCount() > 0; at = &at->GetChild(0))
    ++height;
  return height;
}

struct DepthCase {
  const char* what;
  std::map<std::string, std::string> files;  // path -> text; "Bad" is loaded
  bool scene = false;
  std::string error;  // after "Resources: "; "" when it loads
  int height = 0;     // of the loaded hierarchy
};

void PrintTo(const DepthCase& c, std::ostream* out) {
  *out << c.what;
}

const std::string kTooDeep = "Bad.json: objects nested more than 256 deep";
const std::string kLeaf = R"("name": "Leaf")";

const DepthCase kDepthCases[] = {
    {"objects 256 deep", {{"Bad", NestedObjects(256, kLeaf)}}, false, "", 256},
    {"objects 257 deep", {{"Bad", NestedObjects(257, kLeaf)}}, false, kTooDeep},
    {"objects 20000 deep", {{"Bad", NestedObjects(20000, kLeaf)}}, false, kTooDeep},
    {"scene roots 256 deep",
     {{"Bad", R"({"roots": [{"name": "First"}, )" + NestedObjects(256, kLeaf) + "]}"}},
     true,
     "",
     256},
    {"scene roots 20000 deep",
     {{"Bad", R"({"roots": [)" + NestedObjects(20000, kLeaf) + "]}"}},
     true,
     kTooDeep},
    // 199 objects above a prefab 57 deep.
    {"prefab reaching 256 deep",
     {{"Bad", NestedObjects(200, R"("prefab": "Deep")")}, {"Deep", NestedObjects(57, kLeaf)}},
     false,
     "",
     256},
    {"prefab reaching 257 deep",
     {{"Bad", NestedObjects(200, R"("prefab": "Deep")")}, {"Deep", NestedObjects(58, kLeaf)}},
     false,
     kTooDeep},
    {"prefabs 256 files deep", PrefabChain(256), false, "", 1},
    {"prefabs 257 files deep", PrefabChain(257), false, PrefabChainError(257)},
};

class Depth : public ResourcesTest, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(Depth, IsLimitedTo256ObjectsWithTheFileNamed) {
  const DepthCase& c = GetParam();
  for (const auto& [path, text] : c.files)
    Write(path, text);
  engine::LogCapture log;
  const GameObject* root = nullptr;
  if (c.scene) {
    const auto roots = engine::SceneLoader::Load("Bad");
    if (roots)
      root = roots->back();
  } else {
    root = Resources::Load("Bad");
  }
  if (c.error.empty()) {
    ASSERT_NE(root, nullptr) << Resources::lastError();
    EXPECT_EQ(Height(root->transform()), c.height);
    EXPECT_EQ(log.Texts(engine::LogType::Error), Lines{});
    return;
  }
  EXPECT_EQ(root, nullptr);
  const std::string expected = "Resources: " + c.error;
  EXPECT_EQ(Resources::lastError(), expected);
  EXPECT_EQ(log.Texts(engine::LogType::Error), Lines{expected});
  EXPECT_TRUE(engine().scene().roots().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Depth, ::testing::ValuesIn(kDepthCases),
                         [](const ::testing::TestParamInfo<DepthCase>& info) {
                           std::string name;
                           for (const char* c = info.param.what; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

}  // namespace
}  // namespace sc::test
