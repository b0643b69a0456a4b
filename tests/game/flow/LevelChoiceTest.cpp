/*
 * Checks how a player level is turned into the resource path of a level. The list of names is used
 * in a circle, starting at level 1, and the chosen name gets the prefix "Levels/Level_".
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/flow/InGameController.h"
#include "tests/support/EngineFixture.h"

namespace game::test {
namespace {

struct LevelChoice {
  int playerLevel;
  std::string path;
};

class LevelChoiceTest : public sc::test::EngineTest,
                        public ::testing::WithParamInterface<LevelChoice> {};

TEST_P(LevelChoiceTest, PicksTheEntryOfTheLevelModuloTheListLength) {
  auto& levels = engine::GameObject::Create("Game").AddComponent<InGameController>();
  levels.SetLevels({"Lifting_1", "Lifting_2", "Lifting_3"});
  EXPECT_EQ(levels.GetLevelToLoad(GetParam().playerLevel), GetParam().path);
}

// The index is (level - 1) modulo 3: level 3002 gives 3001 modulo 3 = 1, the second entry. Level
// -4 gives -5, which wraps up to 1 as well.
INSTANTIATE_TEST_SUITE_P(
    ThreeEntries, LevelChoiceTest,
    ::testing::Values(
        LevelChoice{1, "Levels/Level_Lifting_1"}, LevelChoice{2, "Levels/Level_Lifting_2"},
        LevelChoice{3, "Levels/Level_Lifting_3"}, LevelChoice{4, "Levels/Level_Lifting_1"},
        LevelChoice{7, "Levels/Level_Lifting_1"}, LevelChoice{3002, "Levels/Level_Lifting_2"},
        // Never a negative index, whatever the stored level says.
        LevelChoice{0, "Levels/Level_Lifting_3"}, LevelChoice{-4, "Levels/Level_Lifting_2"}));

TEST(LevelChoiceEdges, OneEntryAlwaysAndAnEmptyListNothing) {
  // This test has no fixture, so it makes the engine itself, before the first object.
  engine::Engine engine;
  auto& levels = engine::GameObject::Create("Game").AddComponent<InGameController>();
  levels.SetLevels({"Only"});
  for (int level : {1, 2, 9})
    EXPECT_EQ(levels.GetLevelToLoad(level), "Levels/Level_Only") << level;
  levels.SetLevels({});
  // An empty list has no length to divide by, so it must be handled before the modulo.
  EXPECT_EQ(levels.GetLevelToLoad(1), "");
}

}  // namespace
}  // namespace game::test
