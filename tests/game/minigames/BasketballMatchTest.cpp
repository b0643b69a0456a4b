// Whole slam-dunk contests through the game's own scene and the slam-dunk level templates on the
// manual clock, played with scripted touches: confirm the body, watch the pin, tap (or not).
// Each ends in LevelBehaviour::Completed with the player's result, 1.5 s after the result.
#include <gtest/gtest.h>

#include <algorithm>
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
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "engine/resources/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/navigation/Nav.h"
#include "framework/stats/PlayerStats.h"
#include "game/characters/CharCustomizationPopUp.h"
#include "game/characters/CharacterController.h"
#include "game/characters/CharacterCreationController.h"
#include "game/flow/CreativeController.h"
#include "game/flow/GameController.h"
#include "game/flow/InGameController.h"
#include "game/flow/LevelBehaviour.h"
#include "game/flow/PlayerData.h"
#include "game/flow/TutorialBase.h"
#include "game/flow/TutorialController.h"
#include "game/minigames/slamdunk/BasketballAnimationController.h"
#include "game/minigames/slamdunk/BasketballCharacterController.h"
#include "game/minigames/slamdunk/BasketballGameController.h"
#include "game/minigames/slamdunk/BasketballGamePopUp.h"
#include "game/minigames/slamdunk/BasketballSupporterController.h"
#include "game/screens/GameOverPanel.h"
#include "tests/game/minigames/GameSceneTest.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempDir.h"

namespace sc::test {
namespace {

using engine::Vector2;
using game::BasketballAnimationController;
using game::BasketballGameController;
using game::BasketballGamePopUp;

// Plays complete contests frame by frame and checks what the scene shows at each stage. A test
// loads the scene through StartGame, confirms the body so that both athletes run, taps by the
// pin's value and then waits for a new entry in `results`. The two subscriptions stamp the frame
// of the contest's own report and that of the level's completion, so their difference over 60 is
// the delay in seconds. The contest is looked up again on each call, so the helpers move on to the
// next level by themselves, but Player() and Rival() need a contest to exist.
class BasketballMatchTest : public GameSceneTest {
 protected:
  BasketballMatchTest() {
    // Subscribes before any scene is loaded, so even a result that came too early would be
    // recorded and counted.
    completed = game::LevelBehaviour::Completed.Add([this](bool success) {
      results.push_back(success);
      completedFrame = frame;
    });
    // The contest's own signal comes first and LevelBehaviour::Completed follows. Both frame
    // fields are overwritten by each contest, so they describe the latest one.
    reported = BasketballGameController::LevelCompleted.Add([this] { resultFrame = frame; });
  }

  // Loads the game's scene with the level list set to the one slam-dunk level `level`.
  void StartGame(const std::string& level = "SlamDunk_1") {
    StartGame(std::vector<std::string>{level});
  }
  void StartGame(const std::vector<std::string>& levelList) {
    // Leaves this helper when loading fails fatally, so the wait below is not spent on a scene
    // that did not load.
    ASSERT_NO_FATAL_FAILURE(LoadGame(levelList));
    ASSERT_TRUE(RunUntil([this] { return Contest() != nullptr; }, 5));
  }
  BasketballGameController* Contest() const {
    return engine::Object::FindObjectOfType<BasketballGameController>();
  }
  // Both accessors dereference the contest and its athlete unchecked, so call them only once
  // StartGame has found a contest.
  BasketballAnimationController& Player() const { return *Contest()->PlayerAnimation(); }
  BasketballAnimationController& Rival() const { return *Contest()->RivalAnimation(); }
  // Null stands for a missing popup as well as for one that is inactive, itself or through a
  // parent. Tests therefore use null to mean "not on screen".
  BasketballGamePopUp* OpenPopup() const {
    BasketballGamePopUp* popup = Contest()->Popup();
    return popup && popup->gameObject().activeInHierarchy() ? popup : nullptr;
  }
  void Tap() { Touch(tapPoint); }

  // Confirms the body as it is and waits until both athletes run.
  void ConfirmBodyAndRun() {
    game::CharCustomizationPopUp* popup = nullptr;
    // The lambda stores the popup as it polls, so the pointer is set as soon as the wait succeeds.
    ASSERT_TRUE(RunUntil([&] { return (popup = SettledCustomizationPopUp()) != nullptr; }, 10));
    Step(30);
    Touch(Centre(*popup->ConfirmButton()));
    ASSERT_TRUE(RunUntil([this] { return Contest()->Running(); }, 8)) << "the run never started";
  }
  // Waits until the pin is inside the zone by `margin` and taps.
  void TapInTheZone(float margin = 0.2f) {
    // The popup is fetched anew on each poll because it may not be open yet when the wait begins.
    // Only the lower edge is tested: the pin climbs, so the first frame past the edge plus
    // `margin` is taken, and the caller checks the upper edge.
    ASSERT_TRUE(RunUntil(
        [&] {
          BasketballGamePopUp* popup = OpenPopup();
          return popup && popup->PinValue() > popup->GreenZoneMin() + margin;
        },
        6))
        << "the pin never reached the zone";
    Tap();
  }
  // Waits for one more level result than there is now.
  void WaitForResult(double maxSeconds = 8) {
    // Compares with the count at the time of the call, so it also works for a second contest in
    // one test. Call it before the result arrives, or it waits for another one.
    const size_t before = results.size();
    ASSERT_TRUE(RunUntil([&] { return results.size() > before; }, maxSeconds)) << "no result";
  }
  bool SupportersIn(const char* state) const {
    for (const auto& supporter : Contest()->Supporters()) {
      auto* fan = supporter->GetComponent<game::BasketballSupporterController>();
      // A supporter without the component or an animator counts as not being in the state, so a
      // broken spectator fails the check instead of being skipped.
      if (!fan || !fan->animator() ||
          !fan->animator()->GetCurrentAnimatorStateInfo(0).IsName(state))
        return false;
    }
    // With no supporters the loop has nothing to reject; this keeps an empty list from passing.
    return !Contest()->Supporters().empty();
  }
  // The controller is searched for from the character upwards, since it may sit on a parent of the
  // body.
  engine::ParticleSystem& PlayerStars() const {
    return *Contest()
                ->Character()
                ->GetComponentInParent<game::BasketballCharacterController>()
                ->StarParticleSystem();
  }

  const Vector2 tapPoint{540, 400};
  // -1 means that the event has not happened yet.
  int completedFrame = -1;
  int resultFrame = -1;
  std::vector<bool> results;
  engine::Subscription completed;
  engine::Subscription reported;
};

TEST_F(BasketballMatchTest, BeforeTheRunTheRivalBallsAndSpectatorsAreHidden) {
  StartGame();
  BasketballGameController& contest = *Contest();
  EXPECT_FALSE(contest.OpponentCharacter()->activeSelf());
  EXPECT_FALSE(contest.PlayerBall()->activeSelf());
  EXPECT_FALSE(contest.OpponentBall()->activeSelf());
  // Without this an empty list would let both supporter loops pass without checking anything.
  ASSERT_FALSE(contest.Supporters().empty());
  for (const auto& supporter : contest.Supporters())
    EXPECT_FALSE(supporter->activeSelf()) << supporter->name();
  EXPECT_TRUE(Player().IsCharacterPlayer());
  EXPECT_FALSE(Rival().IsCharacterPlayer());
  // The collider is off while the ball is carried; the dunk test expects it on again once the ball
  // is let go.
  EXPECT_FALSE(Player().Ball()->GetComponent<engine::SphereCollider>()->enabled());
  ConfirmBodyAndRun();
  EXPECT_TRUE(contest.OpponentCharacter()->activeSelf());
  EXPECT_TRUE(contest.PlayerBall()->activeSelf());
  EXPECT_TRUE(contest.OpponentBall()->activeSelf());
  for (const auto& supporter : contest.Supporters())
    EXPECT_TRUE(supporter->activeSelf()) << supporter->name();
  engine::CameraBrain* brain = engine::Camera::main()->GetComponent<engine::CameraBrain>();
  EXPECT_TRUE(brain->IsLive(*Player().ZoomedOutCamera()));
  // Zero yaw faces along +z, the direction in which the run is measured further down.
  EXPECT_NEAR(Player().CharacterTransform()->eulerAngles().y, 0, 1e-3);
  // Both run, the hand holds the ball, the hint asks for the tap.
  for (BasketballAnimationController* side : {&Player(), &Rival()}) {
    EXPECT_TRUE(side->IsRunning()) << side->name();
    EXPECT_TRUE(side->ik()->enabled()) << side->name();
    // While carried, the ball is a child of the athlete and so moves along with it.
    EXPECT_EQ(side->Ball()->parent(), side->CharacterTransform()) << side->name();
  }
  Step(3);
  EXPECT_FLOAT_EQ(Player().ik()->solver.rightHandEffector.positionWeight, 1);
  // During a blend the current state is still the one being left, so a transition on the layer is
  // accepted in place of "Run".
  EXPECT_TRUE(Player().animator()->GetCurrentAnimatorStateInfo(0).IsName("Run") ||
              Player().animator()->IsInTransition(0));
  game::TutorialBase* hint = game::TutorialController::Instance()->activeTutorial();
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Text->text(), "Tap to Dunk");
  // The ball bounces between the hand and the floor (0.25) as the athlete runs on.
  float low = 10;
  // `low` and `high` start on the wrong sides of any expected height, so the first sample replaces
  // both.
  float high = -10;
  const float startZ = Player().CharacterTransform()->position().z;
  // Sixty frames are one second, sampled each frame so that the lowest point of a bounce is not
  // missed by more than the tolerance.
  for (int i = 0; i < 60; ++i) {
    Step();
    low = std::min(low, Player().Ball()->position().y);
    high = std::max(high, Player().Ball()->position().y);
  }
  EXPECT_NEAR(low, 0.25f, 0.02f);
  EXPECT_GT(high, 0.8f);
  EXPECT_GT(Player().CharacterTransform()->position().z, startZ + 0.3f);
  // The right hand is held at the run target, beside the ball's path.
  const engine::Vector3 hand = Player().ik()->references.rightHand->position();
  const engine::Vector3 goal = Player().ik()->solver.rightHandEffector.position;
  // Compares the solved hand bone with the goal given to the solver: full weight alone would not
  // show that the arm reaches it.
  EXPECT_LT(glm::length(hand - goal), 0.15f);
  // The popup opens for the player's leg length (an unchanged body: one green stick).
  ASSERT_NE(OpenPopup(), nullptr);
  // The expected count comes from the popup's own rule and the current leg factor, so the check
  // holds if the default body changes.
  EXPECT_EQ(OpenPopup()->GreenStickCount(),
            BasketballGamePopUp::GreenStickCountFor(contest.PlayerCreation()->LegLenghtFactor()));
}

TEST_F(BasketballMatchTest, ATapInTheGreenZoneDunksAndWinsAfterTheResultDelay) {
  StartGame();
  ConfirmBodyAndRun();
  TapInTheZone();
  BasketballGameController& contest = *Contest();
  // The value is empty until a tap is recorded, so this must hold before it is dereferenced.
  ASSERT_TRUE(contest.TappedPinValue().has_value());
  EXPECT_GT(*contest.TappedPinValue(), OpenPopup()->GreenZoneMin());
  EXPECT_LT(*contest.TappedPinValue(), OpenPopup()->GreenZoneMax());
  EXPECT_TRUE(Player().IsTapped());
  // From the tap on the camera no longer follows the athlete.
  EXPECT_EQ(Player().ZoomedOutCamera()->Follow(), nullptr);
  EXPECT_EQ(game::TutorialController::Instance()->activeTutorial(), nullptr);
  EXPECT_FALSE(Player().CharacterController()->NameText()->gameObject().activeSelf());
  // This wait has to cover the dunk as well as the 1.5 s delay, hence more than the default 8 s.
  WaitForResult(10);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(contest.Ended());
  EXPECT_TRUE(contest.PlayerDunked());
  // A delay of 90 frames gives exactly 1.5; 91 frames give 1.517, still inside the two-frame
  // tolerance of 0.033.
  EXPECT_NEAR((completedFrame - resultFrame) / 60.0, 1.5, 2.0 / 60);
  EXPECT_FALSE(Player().ik()->enabled());
  EXPECT_NEAR(Player().CharacterTransform()->position().y, 0, 1e-3);
  EXPECT_TRUE(SupportersIn("Clap"));
  // Stars belong to a lost contest; the test of the missed tap expects them to play.
  EXPECT_FALSE(PlayerStars().isPlaying());
  // The ball was let go at the ring and drops by physics.
  EXPECT_FALSE(Player().Ball()->GetComponent<engine::Rigidbody>()->isKinematic());
  EXPECT_TRUE(Player().Ball()->GetComponent<engine::SphereCollider>()->enabled());
  // The rival dunks at the end of its run whatever the player did.
  EXPECT_TRUE(Rival().IsTapped());
  EXPECT_FALSE(Rival().CharacterController()->Image()->gameObject().activeSelf());
  // The rival has dunked but holds no result, so the outcome rests on the player alone.
  EXPECT_FALSE(Rival().Result().has_value()) << "the rival reported a result";
  // The popup gets one second after completion to disappear.
  Step(60);
  EXPECT_EQ(OpenPopup(), nullptr) << "the popup stayed open after the result";
}

TEST_F(BasketballMatchTest, ATapOutsideTheZoneFallsFlatAndLoses) {
  StartGame("SlamDunk_2");
  ConfirmBodyAndRun();
  // Taps just after the pin passes 3, which must still be below this level's green zone; the check
  // of the tapped value against GreenZoneMin confirms it.
  ASSERT_TRUE(RunUntil([this] { return OpenPopup() && OpenPopup()->PinValue() > 3; }, 6));
  Tap();
  ASSERT_TRUE(Contest()->TappedPinValue().has_value());
  EXPECT_LT(*Contest()->TappedPinValue(), OpenPopup()->GreenZoneMin());
  // The fall has begun by the time Tap returns, and a missed tap does not count as IsTapped.
  EXPECT_TRUE(Player().IsFalling());
  EXPECT_FALSE(Player().IsTapped());
  EXPECT_TRUE(results.empty()) << "the result came before the fall ended";
  WaitForResult();
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_FALSE(Contest()->PlayerDunked());
  EXPECT_TRUE(Player().animator()->GetCurrentAnimatorStateInfo(0).IsName("Fall Flat"));
  EXPECT_FALSE(Player().animator()->applyRootMotion());
  EXPECT_NEAR((completedFrame - resultFrame) / 60.0, 1.5, 2.0 / 60);
  EXPECT_TRUE(PlayerStars().isPlaying());
  EXPECT_FALSE(Contest()
                   ->OpponentCharacter()
                   ->GetComponentInParent<game::BasketballCharacterController>()
                   ->StarParticleSystem()
                   ->isPlaying())
      << "stars over the rival";
  EXPECT_TRUE(SupportersIn("Yell"));
  EXPECT_FALSE(Player().Ball()->GetComponent<engine::Rigidbody>()->isKinematic());
  // The ball has left the athlete's hierarchy, so it no longer moves with the body.
  EXPECT_NE(Player().Ball()->parent(), Player().CharacterTransform());
}

TEST_F(BasketballMatchTest, WithoutATapThePinRunsOutAndThePlayerFalls) {
  StartGame();
  ConfirmBodyAndRun();
  ASSERT_TRUE(RunUntil([this] { return OpenPopup() != nullptr; }, 1));
  // Kept as a reference because OpenPopup() would return null if the popup were inactive by the
  // time of the fall, while the pin still has to be read.
  BasketballGamePopUp& popup = *OpenPopup();
  ASSERT_TRUE(RunUntil([this] { return Player().IsFalling(); }, 7));
  // 12 is the end of the pin's travel: it stops there and the slider counts as ended.
  EXPECT_FLOAT_EQ(popup.PinValue(), 12);
  EXPECT_TRUE(popup.IsSliderEnded());
  // Running out of time is no tap, so no pin value is recorded.
  EXPECT_FALSE(Contest()->TappedPinValue().has_value());
  EXPECT_FALSE(Player().ListensToTaps());
  // Taps after the fall change nothing.
  Tap();
  WaitForResult();
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_NEAR((completedFrame - resultFrame) / 60.0, 1.5, 2.0 / 60);
  // Taps again after completion and waits two more seconds: a second report would make the count
  // 2.
  Tap();
  Step(120);
  EXPECT_EQ(results.size(), 1u);
}

TEST_F(BasketballMatchTest, ATapBeforeThePopupOpensFalls) {
  StartGame();
  ConfirmBodyAndRun();
  // Relies on ConfirmBodyAndRun returning as soon as the run starts, before the popup is due.
  ASSERT_EQ(OpenPopup(), nullptr) << "the popup is already up";
  // The touch is spelled out so that only one frame passes before the fall is checked: the press
  // alone must cause it, as no Step follows the release.
  input().Down(0, tapPoint);
  Step();
  input().Up(0, tapPoint);
  EXPECT_TRUE(Player().IsFalling());
  EXPECT_FALSE(Player().IsCorrectPlace());
  WaitForResult();
  EXPECT_EQ(results, std::vector<bool>{false});
  Step(60);
  EXPECT_EQ(OpenPopup(), nullptr) << "the popup stayed open after the result";
}

TEST_F(BasketballMatchTest, WithThePlayerBarOffNoPopupAndATapAlwaysFalls) {
  // Set before the level loads, so everything created with it sees the bar switched off.
  game::CreativeController::IsPlayerBarActive = false;
  StartGame();
  ConfirmBodyAndRun();
  // No popup; without a tap the player stands at the dunk start, waiting.
  Step(12 * 60);
  EXPECT_EQ(OpenPopup(), nullptr);
  EXPECT_TRUE(results.empty());
  EXPECT_FALSE(Player().IsFalling());
  // After 12 s the run is over and the player stands at the dunk start, held there until a tap.
  EXPECT_NEAR(Player().CharacterTransform()->position().z, Player().DunkStartPos()->position().z,
              1e-3);
  // Unlike a pin that has run out, waiting here leaves the tap open; with no zone to hit, that tap
  // then ends in a fall.
  EXPECT_TRUE(Player().ListensToTaps());
  EXPECT_TRUE(Rival().IsTapped()) << "the rival dunks anyway";
  Tap();
  EXPECT_TRUE(Player().IsFalling());
  WaitForResult();
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(BasketballMatchTest, AWonContestLeadsToTheNextSlamDunkLevel) {
  // The vector type is spelled out because two bare literals would also fit std::string's
  // iterator-range constructor and make the overloaded call ambiguous.
  StartGame(std::vector<std::string>{"SlamDunk_1", "SlamDunk_2"});
  // This reference turns false once the first contest is destroyed, which the wait for the next
  // level depends on.
  engine::Ref<BasketballGameController> first(Contest());
  ConfirmBodyAndRun();
  TapInTheZone();
  WaitForResult(10);
  ASSERT_EQ(results, std::vector<bool>{true});
  game::GameOverPanel* panel = nullptr;
  ASSERT_TRUE(RunUntil([&] { return (panel = OfferedGameOverPanel()) != nullptr; }, 10));
  Step(60);
  Touch(Centre(*panel->ClaimButton()));
  // Both conditions are needed: while the old level still exists, Contest() could return the
  // finished contest.
  ASSERT_TRUE(RunUntil([&] { return !first && Contest() != nullptr; }, 20)) << "no next level";
  EXPECT_EQ(game::PlayerData::PlayerLevel(), 2);
  // A match at position 0 is a starts-with test, so anything appended to the level's name is
  // accepted.
  EXPECT_EQ(Contest()->gameObject().name().rfind("Level_SlamDunk_2", 0), 0u)
      << Contest()->gameObject().name();
  // The second contest plays as the first did: the old level's listeners are gone.
  ConfirmBodyAndRun();
  TapInTheZone();
  WaitForResult(10);
  // Exactly two entries: a listener left from the first level could add another. The extra
  // parentheses keep the comma in the braces from splitting the macro's arguments.
  EXPECT_EQ(results, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace sc::test
