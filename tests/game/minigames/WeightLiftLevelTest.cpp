// The three lifting level templates as authored: they load, carry the match on their root with a
// rising level weight, and wire both contestants to their bars, walk points, stars and cameras.
#include <gtest/gtest.h>

#include <string>

#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "game/characters/CharacterCreationController.h"
#include "game/flow/Dragger.h"
#include "game/flow/LevelBehaviour.h"
#include "game/minigames/lifting/BarbellWeightAdder.h"
#include "game/minigames/lifting/WeightLiftAnimationController.h"
#include "game/minigames/lifting/WeightLiftGameController.h"
#include "game/minigames/lifting/WeightLiftOpponentController.h"
#include "game/minigames/lifting/WeightLiftPlayerController.h"
#include "tests/game/minigames/WeightLiftTestSupport.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using game::BodyType;

// Loads each lifting level by number and checks its wiring in two stages. The first test reads the
// loaded template as it stands; the second places a copy in the scene, runs a frame and follows
// the references the match offers from there. The test parameter selects the resource through Path
// and also yields the expected level weight, so numbering and weights have to stay in step.
class WeightLiftLevelTest : public EngineTest, public ::testing::WithParamInterface<int> {
 protected:
  // Level 2, for example, becomes "Levels/Level_Lifting_2".
  static std::string Path(int n) { return "Levels/Level_Lifting_" + std::to_string(n); }
};

TEST_P(WeightLiftLevelTest, LoadsWithTheMatchOnItsRoot) {
  const engine::GameObject* level = engine::Resources::Load(Path(GetParam()));
  // Load gives a null pointer on failure, so the test stops here and prints the loader's last
  // error instead of going on to dereference it.
  ASSERT_NE(level, nullptr) << engine::Resources::lastError();
  EXPECT_NE(level->GetComponent<game::LevelBehaviour>(), nullptr);
  EXPECT_NE(level->GetComponent<game::BarbellWeightAdder>(), nullptr);
  const auto* match = level->GetComponent<game::WeightLiftGameController>();
  ASSERT_NE(match, nullptr);
  // Gives 60, 100 and 140 for levels 1 to 3.
  EXPECT_EQ(match->LevelWeight(), 20 + 40 * GetParam());
  EXPECT_FLOAT_EQ(match->CameraBlendTime(), 0.5f);
  ASSERT_NE(match->Player(), nullptr);
  ASSERT_NE(match->Rival(), nullptr);
  ASSERT_NE(match->WeightCamera(), nullptr);
  ASSERT_NE(match->GameCamera(), nullptr);
  // Both cameras are authored switched off, so a level that has just been loaded has neither of
  // them enabled.
  EXPECT_FALSE(match->WeightCamera()->enabled());
  EXPECT_FALSE(match->GameCamera()->enabled());
  EXPECT_NE(level->GetComponentInChildren<game::Dragger>(true), nullptr);
}

// Placed in a scene, the level's parts find each other.
TEST_P(WeightLiftLevelTest, ContestantsHoldTheirOwnBars) {
  const engine::GameObject* level = engine::Resources::Load(Path(GetParam()));
  ASSERT_NE(level, nullptr) << engine::Resources::lastError();
  // The template is only available as const, so the test works on a copy of its own, which can
  // also live in the scene.
  engine::GameObject& copy = engine::Object::Instantiate(*level);
  auto* match = copy.GetComponent<game::WeightLiftGameController>();
  // The lifts and animations are read only after a frame has run, giving the copied components the
  // chance to find their parts.
  Frames(1);
  ASSERT_NE(match->PlayerLift(), nullptr);
  ASSERT_NE(match->RivalLift(), nullptr);
  ASSERT_NE(match->PlayerAnimation(), nullptr);
  ASSERT_NE(match->RivalAnimation(), nullptr);

  game::BarbellController* playerBar = match->PlayerLift()->Barbell();
  game::BarbellController* rivalBar = match->RivalLift()->Barbell();
  // Asserted rather than expected, because the lines below dereference both bars.
  ASSERT_NE(playerBar, nullptr);
  ASSERT_NE(rivalBar, nullptr);
  EXPECT_TRUE(playerBar->PlayerBarbell());
  EXPECT_FALSE(rivalBar->PlayerBarbell());
  EXPECT_NE(playerBar->StartFallPoint(), nullptr);
  EXPECT_NE(rivalBar->StartFallPoint(), nullptr);
  // Bars start empty, so any later total comes from plates added during the match.
  EXPECT_EQ(match->PlayerBarTotal(), 0);
  EXPECT_EQ(match->RivalBarTotal(), 0);
  // The weight adder serves the rival's bar; the player's is loaded by dragging plates.
  EXPECT_EQ(copy.GetComponent<game::BarbellWeightAdder>()->Barbell(), rivalBar);

  auto* playerBody = match->Player()->GetComponent<game::CharacterCreationController>();
  auto* rivalBody = match->Rival()->GetComponent<game::CharacterCreationController>();
  EXPECT_EQ(playerBody->GetBodyType(), BodyType::Custom);
  EXPECT_EQ(rivalBody->GetBodyType(), BodyType::Lifting);

  for (auto* animation : {match->PlayerAnimation(), match->RivalAnimation()}) {
    ASSERT_NE(animation->walkPoint(), nullptr);
    ASSERT_NE(animation->animator(), nullptr);
    EXPECT_EQ(animation->animator()->controllerName(), "LiftingAthlete");
    EXPECT_NE(animation->ik(), nullptr);
    EXPECT_NE(animation->CharacterData(), nullptr);
  }
  // The player walks left to the bar's match spot, the rival from the right to its own.
  EXPECT_LT(match->PlayerAnimation()->walkPoint()->position().x, 0);
  EXPECT_GT(match->RivalAnimation()->walkPoint()->position().x, 0);
  // Each bar's StartFallPoint shares its x with the walk point of its own lifter, so the two line
  // up. Only x is compared, which leaves their distance in z free.
  EXPECT_NEAR(playerBar->StartFallPoint()->position().x,
              match->PlayerAnimation()->walkPoint()->position().x, 1e-5);
  EXPECT_NEAR(rivalBar->StartFallPoint()->position().x,
              match->RivalAnimation()->walkPoint()->position().x, 1e-5);
}

// A new number here needs a template of the matching name with a level weight of 20 + 40 x n, for
// instance 180 for level 4.
INSTANTIATE_TEST_SUITE_P(Levels, WeightLiftLevelTest, ::testing::Values(1, 2, 3));

}  // namespace
}  // namespace sc::test
