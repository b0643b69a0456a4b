/*
 * Runs the headless game on broken resources and checks the exit code and the first error line.
 * BadSceneTest writes tiny scenes from a table into an empty resource folder, while BadLevelTest
 * damages one thing in a full copy of the resources. Each test has its own temporary directory,
 * with the run's data kept beside the resources, so no test sees another's files.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tests/app/headless/RunHarness.h"
#include "tests/support/TempDir.h"

namespace app {
namespace {

void WriteFile(const std::filesystem::path& file, const std::string& text) {
  // An ofstream does not create folders, so the parents must exist first. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk before the game
  // reads it.
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

struct BadScene {
  // Becomes the test's name suffix, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  std::optional<std::string> scene;  // none: no Scenes/Main.json at all
  std::string firstErrorLine;        // exact, or the start of it when `prefixOnly`
  bool prefixOnly = false;
};

class BadSceneTest : public ::testing::TestWithParam<BadScene> {};

// A scene that cannot be loaded ends the run with exit code 2 and the loader's message, which
// names the file and the member, before any level is played.
TEST_P(BadSceneTest, ExitsWithTwoAndTheMessage) {
  const BadScene& c = GetParam();
  sc::test::TempDir dir;
  const std::filesystem::path root = dir.path() / "resources";
  // Made even when no scene is written, so that the Missing case is about the scene file and not
  // its root folder.
  std::filesystem::create_directories(root);
  if (c.scene)
    WriteFile(root / "Scenes" / "Main.json", *c.scene);
  RunOptions options = test::Options(dir.path() / "data", 1);
  options.resourceRoot = root.string();
  const test::RunResult result = test::RunGame(options);
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitBadInput);
  // Standard output must stay empty: the failure is reported through the error text alone.
  EXPECT_EQ(result.out, "");
  // With prefixOnly, any detail after the given start of the line is left unchecked.
  if (c.prefixOnly)
    EXPECT_TRUE(result.FirstErrorLine().starts_with(c.firstErrorLine)) << result.err;
  else
    EXPECT_EQ(result.FirstErrorLine(), c.firstErrorLine) << result.err;
}

// Each scene is valid up to the one fault it names, so the expected line can be exact; only
// Malformed is matched by its start. NoGame loads as a scene but lacks the two controllers, and
// its message comes without the "Resources:" part the others have.
INSTANTIATE_TEST_SUITE_P(
    Scenes, BadSceneTest,
    ::testing::Values(
        BadScene{"Missing", std::nullopt, "shapeclash: Resources: Scenes/Main.json: no such file"},
        BadScene{"Malformed", R"({"roots": [)",
                 "shapeclash: Resources: Scenes/Main.json: malformed JSON", true},
        BadScene{"UnknownType",
                 R"({"roots": [{"name": "Game", "components": [{"type": "NoSuchComponent"}]}]})",
                 "shapeclash: Resources: Scenes/Main.json: Game: unknown component type "
                 "'NoSuchComponent'"},
        BadScene{"UnknownField",
                 R"({"roots": [{"name": "Cam", "components": [
                     {"type": "Camera", "fields": {"_noSuchField": 1}}]}]})",
                 "shapeclash: Resources: Scenes/Main.json: Cam: component Camera: unknown field "
                 "'_noSuchField'"},
        BadScene{"WrongType",
                 R"({"roots": [{"name": "Cam", "components": [
                     {"type": "Camera", "fields": {"_fieldOfView": "wide"}}]}]})",
                 "shapeclash: Resources: Scenes/Main.json: Cam: component Camera: field "
                 "'_fieldOfView': expected a number, found string"},
        BadScene{"UnresolvedReference",
                 R"({"roots": [{"name": "Ui", "components": [
                     {"type": "Button", "fields": {"_targetGraphic": "Nowhere:Image"}}]}]})",
                 "shapeclash: Resources: Scenes/Main.json: Ui: component Button: field "
                 "'_targetGraphic': reference 'Nowhere:Image' does not resolve"},
        BadScene{"NoGame", R"({"roots": [{"name": "Empty"}]})",
                 "shapeclash: Scenes/Main.json: the scene needs a GameController and an "
                 "InGameController"}),
    [](const ::testing::TestParamInfo<BadScene>& info) { return std::string(info.param.name); });

// The real scene with one thing broken in a copy of the resources.
class BadLevelTest : public ::testing::Test {
 protected:
  // Uses dir, so dir must stay declared before root: members are built in declaration order,
  // whatever the initializer list says.
  BadLevelTest() : root(test::CopyResources(dir.path())) {}

  // Call it after the damage is done, as the game reads the copied files during this run.
  test::RunResult Run() {
    RunOptions options = test::Options(dir.path() / "data", 1);
    options.resourceRoot = root.string();
    return test::RunGame(options);
  }
  // parse throws if the copied scene is missing or malformed, which fails the test before any run.
  nlohmann::json ReadScene() {
    return nlohmann::json::parse(std::ifstream(root / "Scenes" / "Main.json"));
  }
  void WriteScene(const nlohmann::json& scene) {
    WriteFile(root / "Scenes" / "Main.json", scene.dump(1));
  }

  sc::test::TempDir dir;
  std::filesystem::path root;
};

TEST_F(BadLevelTest, MalformedFirstLevelExitsWithTwoNamingTheFile) {
  // The text breaks off after the key, so it is malformed JSON in a file that does exist.
  WriteFile(root / "Levels" / "Level_Lifting_1.json", "{\"name\": ");
  const test::RunResult result = Run();
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitBadInput);
  EXPECT_TRUE(result.reports.empty());
  EXPECT_NE(result.FirstErrorLine().find("Levels/Level_Lifting_1.json: malformed JSON"),
            std::string::npos)
      << result.err;
}

TEST_F(BadLevelTest, UnknownFieldInALevelNamesTheField) {
  const std::filesystem::path file = root / "Levels" / "Level_Lifting_1.json";
  nlohmann::json level = nlohmann::json::parse(std::ifstream(file));
  // Camera is a known component type, so the unknown field is the only thing wrong with the added
  // entry.
  level["components"].push_back({{"type", "Camera"}, {"fields", {{"_bogusField", 1}}}});
  WriteFile(file, level.dump(1));
  const test::RunResult result = Run();
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitBadInput);
  // File and field are looked for separately, which leaves the wording between them free.
  EXPECT_NE(result.FirstErrorLine().find("Levels/Level_Lifting_1.json"), std::string::npos)
      << result.err;
  EXPECT_NE(result.FirstErrorLine().find("'_bogusField'"), std::string::npos) << result.err;
}

TEST_F(BadLevelTest, MissingLevelTemplateExitsWithTwo) {
  std::filesystem::remove(root / "Levels" / "Level_Lifting_1.json");
  const test::RunResult result = Run();
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitBadInput);
  EXPECT_NE(result.FirstErrorLine().find("Levels/Level_Lifting_1.json: no such file"),
            std::string::npos)
      << result.err;
}

TEST_F(BadLevelTest, EmptyLevelListExitsWithTwo) {
  nlohmann::json scene = ReadScene();
  // Points into scene, so the change below is part of what WriteScene saves. The ASSERT leaves the
  // test before a null pointer could be used.
  nlohmann::json* fields = test::LevelListOwner(scene);
  ASSERT_NE(fields, nullptr) << "Scenes/Main.json has no InGameController";
  (*fields)["_levelList"] = nlohmann::json::array();
  WriteScene(scene);
  const test::RunResult result = Run();
  EXPECT_EQ(result.exitCode, HeadlessRunner::ExitBadInput);
  EXPECT_TRUE(result.reports.empty());
  // Only the program prefix is fixed here; the rest of the message may change without failing the
  // test.
  EXPECT_TRUE(result.FirstErrorLine().starts_with("shapeclash: ")) << result.err;
}

}  // namespace
}  // namespace app
