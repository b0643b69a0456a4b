#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "LevelFlowFixture.h"
#include "engine/log/LogCapture.h"
#include "game/flow/PlayerData.h"

namespace game::test {
namespace {

using Lines = std::vector<std::string>;

// One row of the case table. levelList defaults to the single level "Bad", so only the row for an
// empty list has to override it.
struct BadLevel {
  const char* what;
  std::optional<std::string> file;  // Levels/Level_Bad; none: no file at all
  std::string error;                // the reported text
  std::vector<std::string> levelList = {"Bad"};
};

// GoogleTest finds this overload by argument lookup and prints the short label in place of the raw
// bytes of the struct.
void PrintTo(const BadLevel& c, std::ostream* out) {
  *out << c.what;
}

class BadLevelInput : public LevelFlowTest, public ::testing::WithParamInterface<BadLevel> {
 protected:
  // Subscribes before the test body loads the scene, so an early event is recorded too.
  BadLevelInput() {
    _failures = InGameController::LoadFailed.Add(
        [this](const std::string& error) { failures.push_back(error); });
    _started = InGameController::GameStarted.Add([this] { ++gameStarts; });
  }

  Lines failures;
  int gameStarts = 0;

 private:
  // Declared after the members their callbacks write to, and therefore destroyed before them.
  engine::Subscription _failures;
  engine::Subscription _started;
};

TEST_P(BadLevelInput, IsReportedWithFileAndFieldAndNothingIsLeftBehind) {
  const BadLevel& c = GetParam();
  if (c.file)
    Write("Levels/Level_Bad", *c.file);
  WriteScene(c.levelList, /*withGame=*/false);
  LoadScene();
  framework::PlayerStats::Initialize(PlayerData::Stats());
  const size_t roots = engine().scene().roots().size();

  engine::LogCapture log;
  bool called = false;
  levels().Initialize([&] { called = true; });
  Frames(2);

  EXPECT_EQ(failures, Lines{c.error});
  EXPECT_TRUE(log.Contains("InGameController: the level could not be loaded: " + c.error));
  EXPECT_FALSE(called);
  EXPECT_EQ(gameStarts, 0);
  EXPECT_EQ(levels().CurrentLevel(), nullptr);
  EXPECT_TRUE(engine::Object::FindObjectsOfType<LevelBehaviour>(true).empty());
  EXPECT_TRUE(engine::Object::FindObjectsOfType<FlowTestMiniGame>(true).empty());
  EXPECT_EQ(engine().scene().roots().size(), roots);
}

// Must stay above kBadLevels: both are initialised at run time in order of definition, and the
// table's rows read this string.
const std::string kLevel = "Resources: Levels/Level_Bad.json: ";

// Each row breaks one thing and gives the full message expected for it. In the malformed row the
// text is 42 characters long and the array is never closed, so the parser reports the end of input
// at column 43.
const BadLevel kBadLevels[] = {
    {"malformed JSON", R"({"components": [{"type": "LevelBehaviour"})",
     kLevel + "malformed JSON at line 1, column 43: syntax error while parsing array - unexpected "
              "end of input; expected ']'"},
    {"unknown component type", R"({"components": [{"type": "LevelBehavior"}]})",
     kLevel + "Level_Bad: unknown component type 'LevelBehavior'"},
    {"unknown field",
     R"({"components": [{"type": "LevelBehaviour", "fields": {"_skyBox": "Night"}}]})",
     kLevel + "Level_Bad: component LevelBehaviour: unknown field '_skyBox'"},
    {"wrong value type",
     R"({"components": [{"type": "LevelBehaviour", "fields": {"_skybox": 3}}]})",
     kLevel + "Level_Bad: component LevelBehaviour: field '_skybox': expected a string, found "
              "number"},
    {"unresolved reference",
     R"({"components": [{"type": "LevelBehaviour"},
         {"type": "FlowTestMiniGame", "fields": {"_level": "Game/Missing:LevelBehaviour"}}]})",
     kLevel + "Level_Bad: component FlowTestMiniGame: field '_level': reference "
              "'Game/Missing:LevelBehaviour' does not resolve"},
    {"no level root", R"({"components": [{"type": "FlowTestMiniGame"}]})",
     kLevel + "the root has no component of the requested type"},
    {"missing file", std::nullopt, kLevel + "no such file"},
    {"empty level list",
     std::nullopt,
     "InGameController: field '_levelList' is empty: there is no level to load",
     {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, BadLevelInput, ::testing::ValuesIn(kBadLevels));

// In the running game: the fade covers, the level fails, the loading panel stays, frames go on.
TEST_F(LevelFlowTest, ABadFirstLevelStopsTheGameBehindTheLoadingPanel) {
  Write("Levels/Level_Bad", R"({"components": [{"type": "LevelBehavior"}]})");
  WriteScene({"Bad"});
  Lines failures;
  engine::Subscription watch = InGameController::LoadFailed.Add(
      [&](const std::string& error) { failures.push_back(error); });
  engine::LogCapture log;
  LoadScene();
  // Gives the running game time to fade, try the level and fail. A single entry in failures then
  // also shows that the load was not retried in that time.
  Seconds(3);
  EXPECT_EQ(failures, Lines{kLevel + "Level_Bad: unknown component type 'LevelBehavior'"});
  EXPECT_EQ(ActivePanel(), "LoadingPanel");
  EXPECT_EQ(levels().CurrentLevel(), nullptr);
  EXPECT_TRUE(engine::Object::FindObjectsOfType<LevelBehaviour>(true).empty());
}

}  // namespace
}  // namespace game::test
