// Whole lifting matches through the game's own scene and level templates on the manual clock,
// played with scripted touches as a finger would: confirm the body, drag plates onto the bar,
// press start, tap to lift. Each ends (or does not) in LevelBehaviour::Completed.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/camera/Camera.h"
#include "engine/camera/CameraBrain.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/input/PointerInput.h"
#include "engine/math/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/navigation/Nav.h"
#include "framework/stats/PlayerStats.h"
#include "game/characters/CharCustomizationPopUp.h"
#include "game/characters/CharacterController.h"
#include "game/characters/CharacterCreationController.h"
#include "game/flow/GameController.h"
#include "game/flow/InGameController.h"
#include "game/flow/InputController.h"
#include "game/flow/LevelBehaviour.h"
#include "game/flow/PlayerData.h"
#include "game/flow/TutorialController.h"
#include "game/minigames/lifting/BarbellWeightAdder.h"
#include "game/minigames/lifting/WeightLiftAnimationController.h"
#include "game/minigames/lifting/WeightLiftGameController.h"
#include "game/minigames/lifting/WeightLiftOpponentController.h"
#include "game/minigames/lifting/WeightLiftPlayerController.h"
#include "game/minigames/lifting/WeightSelectionOverlay.h"
#include "game/screens/GameOverPanel.h"
#include "tests/game/minigames/GameSceneTest.h"
#include "tests/game/minigames/WeightLiftTestSupport.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace sc::test {
namespace {

using engine::Vector2;
using engine::Vector3;
using game::WeightLiftGameController;
using Status = WeightLiftGameController::Status;

class WeightLiftMatchTest : public GameSceneTest {
 protected:
  WeightLiftMatchTest() {
    completed =
        game::LevelBehaviour::Completed.Add([this](bool success) { results.push_back(success); });
  }
  // Loads the game's scene with only the lifting levels in its list, for a player at
  // `playerLevel` (1 plays Lifting_1); the level loop starts inside.
  void StartGame(int playerLevel) {
    // A saved player of that level; the game loads it when it starts.
    framework::PlayerStats::Initialize(game::PlayerData::Stats());
    game::PlayerData::SetPlayerLevel(playerLevel);
    framework::PlayerStats::SaveDirtyStats();
    framework::PlayerStats::Shutdown();
    game::PlayerData::Stats() = game::PlayerData::CreateStats();
    ASSERT_NO_FATAL_FAILURE(LoadGame({"Lifting_1", "Lifting_2", "Lifting_3"}));
    ASSERT_TRUE(RunUntil([this] { return Match() != nullptr; }, 5));
  }

  WeightLiftGameController* Match() const {
    return engine::Object::FindObjectOfType<WeightLiftGameController>();
  }
  engine::GameObject& LevelPart(const std::string& path) const {
    engine::Transform* part = Match()->transform().Find(path);
    EXPECT_NE(part, nullptr) << path;
    return part->gameObject();
  }
  static Vector2 OnScreen(const Vector3& world) {
    const Vector3 screen = engine::Camera::main()->WorldToScreenPoint(world);
    return {screen.x, screen.y};
  }
  // Drags with the finger from `from` to `to` over `steps` frames, holds, and lets go.
  void Drag(Vector2 from, Vector2 to, int steps = 20) {
    input().Down(0, from);
    Frames(1);
    for (int i = 1; i <= steps; ++i) {
      input().Move(0, from + (to - from) * (float(i) / float(steps)));
      Frames(1);
    }
    Frames(4);  // the trigger sees the plate in the fixed steps
    input().Up(0, to);
    Frames(1);
  }

  // Customizes nothing and confirms the body as soon as the popup is up.
  void ConfirmBody() {
    game::CharCustomizationPopUp* popup = nullptr;
    ASSERT_TRUE(RunUntil([&] { return (popup = SettledCustomizationPopUp()) != nullptr; }, 10));
    Frames(30);  // the popup's entrance
    Touch(Centre(*popup->ConfirmButton()));
    ASSERT_TRUE(RunUntil([this] { return overlay() != nullptr; }, 5)) << "no weight selection";
    Frames(40);
  }
  game::WeightSelectionOverlay* overlay() const {
    return engine::Object::FindObjectOfType<game::WeightSelectionOverlay>();
  }

  // Drags the named plate ("Plate_20_3") onto the left sleeve of the player's bar.
  void LoadPlate(const std::string& plate) {
    game::BarbellController& bar = *Match()->PlayerLift()->Barbell();
    const int before = bar.TotalWeight();
    engine::GameObject& object = LevelPart("Plates/" + plate);
    const Vector3 sleeve = bar.transform().Find("LeftTrigger")->position();
    Drag(OnScreen(object.transform().position()), OnScreen(sleeve));
    ASSERT_GT(bar.TotalWeight(), before) << plate << " did not land on the bar";
    Seconds(1.6);  // the plate slides into its slot
  }
  // Plates of the level's rack that make a bar total of `total`, at most five; nullopt if none do.
  std::optional<std::vector<std::string>> PlatesFor(int total) const {
    std::vector<std::pair<int, std::string>> rack;
    for (auto* plate : LevelPart("Plates").GetComponentsInChildren<game::WeightPlateBehaviour>())
      rack.emplace_back(plate->Weight(), plate->name());
    std::function<std::optional<std::vector<std::string>>(size_t, int, int)> pick =
        [&](size_t from, int left, int count) -> std::optional<std::vector<std::string>> {
      if (left == 0)
        return std::vector<std::string>{};
      if (count == 5 || from == rack.size() || left < 0)
        return std::nullopt;
      if (auto with = pick(from + 1, left - rack[from].first, count + 1)) {
        with->insert(with->begin(), rack[from].second);
        return with;
      }
      return pick(from + 1, left, count);
    };
    if (total % 10 != 0)
      return std::nullopt;
    return pick(0, total / 2, 0);
  }
  // The rival's total for the random state `seed` would give at the start, without drawing.
  int RivalTotalFor(uint32_t seed) const {
    const auto* adder = Match()->GetComponent<game::BarbellWeightAdder>();
    engine::Random::InitState(seed);
    int sum = 0;
    for (int weight :
         adder->ChooseWeights(game::BarbellWeightAdder::DrawTarget(Match()->LevelWeight())))
      sum += weight;
    return sum * 2;
  }
  // Presses start with the random source at `seed`, so the rival's load is the predicted one.
  void PressStart(uint32_t seed) {
    const Vector2 at = Centre(*overlay()->StartButton());
    input().Down(0, at);
    Frames(1);
    engine::Random::InitState(seed);
    input().Up(0, at);
    Frames(1);
  }
  // Waits until the player's hands are on the bar and it listens to taps.
  void WaitForLifting() {
    ASSERT_TRUE(RunUntil([this] { return Match()->PlayerLift()->ListensToTaps(); }, 10))
        << "the player never got to lift";
  }
  // Taps every `interval` frames until the match ends or `maxSeconds` pass; `taps` < 0: no limit.
  void TapEvery(int interval, double maxSeconds, int taps = -1) {
    const Vector2 at = tapPoint;
    const size_t ended = results.size();
    for (int frame = 0; frame < int(maxSeconds * 60) && results.size() == ended; ++frame) {
      if (frame % interval == 0 && taps != 0) {
        input().Down(0, at);
        Frames(1);
        input().Up(0, at);
        if (taps > 0)
          --taps;
        ++frame;
      }
      Frames(1);
    }
  }

  const Vector2 tapPoint{540, 700};
  std::vector<bool> results;
  engine::Subscription completed;
};

TEST_F(WeightLiftMatchTest, CustomizingOpensTheWeightSelectionThroughTheWeightCamera) {
  StartGame(1);
  engine::CameraBrain* brain = engine::Camera::main()->GetComponent<engine::CameraBrain>();
  ASSERT_NE(brain, nullptr);
  ConfirmBody();
  EXPECT_FLOAT_EQ(brain->defaultBlend().time, 0.5f);
  // Both bodies hold their pose until walking, listening to their crouch messages.
  for (game::WeightLiftAnimationController* side :
       {Match()->PlayerAnimation(), Match()->RivalAnimation()}) {
    EXPECT_FALSE(side->animator()->enabled()) << side->name();
    EXPECT_EQ(side->senders().size(), 1u) << side->name();
  }
  EXPECT_TRUE(brain->IsLive(*Match()->WeightCamera()));
  ASSERT_NE(overlay(), nullptr);
  EXPECT_EQ(
      overlay()->MaxWeight(),
      60 +
          int(std::ceil(
              3 *
              Match()->Player()->GetComponent<game::CharacterCreationController>()->FatFitFactor() *
              20)));
  EXPECT_TRUE(results.empty());
}

// A finger can only reach what the weight view shows: every plate of the rack and both sleeves.
TEST_F(WeightLiftMatchTest, TheWeightViewShowsEveryPlateAndBothSleeves) {
  StartGame(1);
  ConfirmBody();
  const float width = float(engine::Screen::width()), height = float(engine::Screen::height());
  const auto inside = [&](Vector2 at) {
    return at.x >= 0 && at.x <= width && at.y >= 0 && at.y <= height;
  };
  game::BarbellController& bar = *Match()->PlayerLift()->Barbell();
  for (const char* sleeve : {"LeftTrigger", "RightTrigger"}) {
    const Vector2 at = OnScreen(bar.transform().Find(sleeve)->position());
    EXPECT_TRUE(inside(at)) << sleeve << " at " << at.x << ", " << at.y;
  }
  for (auto* plate : LevelPart("Plates").GetComponentsInChildren<game::WeightPlateBehaviour>()) {
    const Vector2 at = OnScreen(plate->transform().position());
    EXPECT_TRUE(inside(at)) << plate->name() << " at " << at.x << ", " << at.y;
  }
}

struct MatchCase {
  const char* name;
  int level;
  // The player's bar: the rival's total plus this (nullopt: leave it empty).
  std::optional<int> overRival;
  bool forceRivalDrop;  // top the rival's bar up to 200 after the start
  int tapInterval;      // frames between taps
  int taps;             // -1: until the end
  bool success;
  Status player, rival;
};

class WeightLiftMatchCaseTest : public WeightLiftMatchTest,
                                public ::testing::WithParamInterface<MatchCase> {};

TEST_P(WeightLiftMatchCaseTest, EndsWithTheRightResult) {
  const MatchCase& c = GetParam();
  StartGame(c.level);
  ConfirmBody();
  // A random state whose rival load the rack can match (and exceed by overRival).
  uint32_t seed = 1;
  int rival = 0;
  std::optional<std::vector<std::string>> plates;
  for (; seed < 500; ++seed) {
    rival = RivalTotalFor(seed);
    const bool wantEmptyRival = c.forceRivalDrop;
    if ((rival == 0) != wantEmptyRival)
      continue;
    plates = c.overRival ? PlatesFor(rival + *c.overRival) : std::vector<std::string>{};
    if (plates && (c.overRival || rival > 0 || c.forceRivalDrop))
      break;
  }
  ASSERT_TRUE(plates.has_value()) << "no usable random state";
  for (const std::string& plate : *plates)
    LoadPlate(plate);
  PressStart(seed);
  Frames(2);
  EXPECT_EQ(Match()->RivalBarTotal(), rival);
  if (c.forceRivalDrop) {
    auto* bar = Match()->RivalLift()->Barbell();
    for (int i = 0; i < 5; ++i) {
      engine::GameObject& plate =
          engine::Object::Instantiate(*engine::Resources::Load("Props/Plate_20"));
      bar->AddWeight(plate.GetComponent<game::WeightPlateBehaviour>(), game::Side::Left);
    }
    EXPECT_EQ(Match()->RivalBarTotal(), 200);
  }
  EXPECT_EQ(Match()->PlayerBarTotal(), c.overRival ? rival + *c.overRival : 0);
  WaitForLifting();
  engine::Ref<WeightLiftGameController> match(Match());
  TapEvery(c.tapInterval, 40, c.taps);
  Seconds(1);
  ASSERT_EQ(results.size(), 1u) << "the match did not end once";
  EXPECT_EQ(results[0], c.success);
  ASSERT_TRUE(match);
  EXPECT_EQ(match->PlayerStatus(), c.player);
  EXPECT_EQ(match->RivalStatus(), c.rival);
  Seconds(6);  // later reports (the stopped rival's drop after a player drop) change nothing
  EXPECT_EQ(results.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Matches, WeightLiftMatchCaseTest,
    ::testing::Values(
        MatchCase{"TieWins", 1, 0, false, 18, -1, true, Status::LIFTED, Status::LIFTED},
        MatchCase{"HeavierWins", 2, 10, false, 18, -1, true, Status::LIFTED, Status::LIFTED},
        MatchCase{"LighterLoses", 3, std::nullopt, false, 18, -1, false, Status::LIFTED,
                  Status::LIFTED},
        MatchCase{"PlayerDropLoses", 1, 0, false, 18, 1, false, Status::FALLED, Status::NONE},
        MatchCase{"RivalDropThenPlayerLiftWins", 1, std::nullopt, true, 36, -1, true,
                  Status::LIFTED, Status::FALLED},
        MatchCase{"RivalDropThenPlayerDropLoses", 1, std::nullopt, true, 18, 3, false,
                  Status::FALLED, Status::FALLED}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// The heaviest load the rack allows (200) is still lifted by a tap every 0.3 s and beats any rival.
TEST_F(WeightLiftMatchTest, TheFullBarIsLiftedWithSteadyTaps) {
  StartGame(3);
  ConfirmBody();
  for (const char* plate : {"Plate_25_3", "Plate_25_7", "Plate_20_4", "Plate_20_5", "Plate_10_1"})
    LoadPlate(plate);
  EXPECT_EQ(Match()->PlayerBarTotal(), 200);
  PressStart(11);
  WaitForLifting();
  TapEvery(18, 40);
  ASSERT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(Match()->PlayerStatus(), Status::LIFTED);
  EXPECT_LE(Match()->RivalBarTotal(), 200);
}

// A won level leads through the game-over panel to the next lifting level, which plays the same
// way: nothing of the first match is left listening.
TEST_F(WeightLiftMatchTest, AWonLevelLeadsToTheNextOne) {
  StartGame(1);
  engine::Ref<WeightLiftGameController> first(Match());
  ConfirmBody();
  LoadPlate("Plate_25_7");
  LoadPlate("Plate_20_4");
  PressStart(3);
  WaitForLifting();
  TapEvery(18, 40);
  ASSERT_EQ(results, std::vector<bool>{true});

  game::GameOverPanel* panel = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (panel = OfferedGameOverPanel()) != nullptr; }, 10));
  Seconds(1);
  Touch(Centre(*panel->ClaimButton()));
  ASSERT_TRUE(RunUntil([&] { return !first && Match() != nullptr; }, 20)) << "no next level";
  EXPECT_EQ(Match()->LevelWeight(), 100);
  EXPECT_EQ(game::PlayerData::PlayerLevel(), 2);

  ConfirmBody();
  LoadPlate("Plate_25_3");
  LoadPlate("Plate_25_7");
  EXPECT_EQ(Match()->PlayerBarTotal(), 100);
  PressStart(5);
  WaitForLifting();
  TapEvery(18, 40);
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1], Match()->PlayerBarTotal() >= Match()->RivalBarTotal());
  EXPECT_EQ(Match()->PlayerStatus(), Status::LIFTED);
}

// Start: the bars go to their match spots, the game camera takes over, both walk to their bars,
// crouch and grip; the tap hint shows and nothing more happens until the first tap.
TEST_F(WeightLiftMatchTest, BothWalkAndGripThenWaitForTheFirstTap) {
  StartGame(1);
  ConfirmBody();
  LoadPlate("Plate_20_4");
  PressStart(7);
  WaitForLifting();
  WeightLiftGameController& match = *Match();
  engine::CameraBrain* brain = engine::Camera::main()->GetComponent<engine::CameraBrain>();
  EXPECT_TRUE(brain->IsLive(*match.GameCamera()));
  EXPECT_FALSE(match.WeightCamera()->enabled());
  EXPECT_EQ(match.Player()->transform().parent(), &match.transform()) << "off its turntable spot";
  for (game::WeightLiftAnimationController* side :
       {match.PlayerAnimation(), match.RivalAnimation()}) {
    SCOPED_TRACE(side->name());
    const Vector3 at = side->transform().position();
    const Vector3 walkPoint = side->walkPoint()->position();
    EXPECT_NEAR(at.x, walkPoint.x, 1e-3);
    EXPECT_NEAR(at.z, walkPoint.z, 1e-3);
    EXPECT_NEAR(side->transform().eulerAngles().y, 0, 0.5f);
    EXPECT_TRUE(side->animator()->enabled());
    EXPECT_TRUE(side->animator()->GetCurrentAnimatorStateInfo(0).IsName("Crouch") ||
                side->animator()->GetCurrentAnimatorStateInfo(0).IsName("Hold"));
    EXPECT_TRUE(side->CharacterData()->transform().Find("Name")->gameObject().activeInHierarchy());
  }
  engine::FullBodyBipedIK& hands = *match.PlayerAnimation()->ik();
  EXPECT_FLOAT_EQ(hands.solver.leftHandEffector.positionWeight, 1);
  EXPECT_FLOAT_EQ(hands.solver.rightHandEffector.rotationWeight, 1);
  game::TutorialController* hints = game::TutorialController::Instance();
  ASSERT_NE(hints, nullptr);
  ASSERT_NE(hints->activeTutorial(), nullptr);
  EXPECT_EQ(hints->activeTutorial()->Text->text(), "Tap to Lift");
  const float barY = match.PlayerLift()->Barbell()->transform().position().y;

  Seconds(20);
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(match.PlayerLift()->LiftStarted());
  EXPECT_FALSE(match.RivalLift()->LiftStarted());
  EXPECT_FALSE(match.RivalLift()->PlayerTapped());
  EXPECT_EQ(match.PlayerStatus(), Status::NONE);
  EXPECT_EQ(match.RivalStatus(), Status::NONE);
  EXPECT_NEAR(match.PlayerLift()->Barbell()->transform().position().y, barY, 1e-5);
  // The first tap starts both and dismisses the hint.
  TapEvery(18, 0.1, 1);
  EXPECT_TRUE(match.PlayerLift()->LiftStarted());
  EXPECT_TRUE(match.RivalLift()->LiftStarted());
  Frames(2);
  EXPECT_EQ(hints->activeTutorial(), nullptr);
}

}  // namespace
}  // namespace sc::test
