// The slam-dunk resources: the athletes' and spectators' animator controllers, the two level
// templates (athletes, balls, hoop points, spectators, cameras, stars) and the timing popup's UI.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/AnimationResources.h"
#include "engine/animation/Animator.h"
#include "engine/camera/VirtualCamera.h"
#include "engine/core/GameObject.h"
#include "engine/log/LogCapture.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Slider.h"
#include "game/characters/BodyType.h"
#include "game/characters/CharacterCreationController.h"
#include "game/characters/CharacterData.h"
#include "game/characters/MaterialTint.h"
#include "game/minigames/slamdunk/BasketballAnimationController.h"
#include "game/minigames/slamdunk/BasketballCharacterController.h"
#include "game/minigames/slamdunk/BasketballGameController.h"
#include "game/minigames/slamdunk/BasketballGamePopUp.h"
#include "game/minigames/slamdunk/BasketballSupporterController.h"
#include "tests/support/EngineFixture.h"

namespace sc::test {
namespace {

using engine::Animator;
using game::BasketballAnimationController;
using game::BasketballSupporterController;

// Runs the animator controllers on a bare object, without a character or a level, so a failure
// here points at the controller's own states and transitions.
class BasketballAnimatorTest : public EngineTest {
 protected:
  // Loads a controller by name and returns an animator that has already been through one frame, so
  // triggers set by a test meet a running state machine. The new scene object holds the animator.
  Animator& Make(const char* controllerName) {
    auto controller = engine::AnimationResources::LoadController(controllerName);
    EXPECT_TRUE(controller) << engine::AnimationResources::lastError();
    Animator& animator = engine::GameObject::Create("Animated").AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(controller);
    Frames(1);
    return animator;
  }
  // Looks at layer 0, the same layer whose states are checked in the controllers.
  static bool In(const Animator& animator, const char* state) {
    return animator.GetCurrentAnimatorStateInfo(0).IsName(state);
  }
};

TEST_F(BasketballAnimatorTest, TheControllersHaveEveryTriggerAndStateTheContestUses) {
  struct Case {
    const char* controller;
    std::vector<const char*> triggers;
    std::vector<const char*> states;
  };
  // Fall Flat is listed as a state but not as a trigger: the athlete gets there from Fall without
  // a further call.
  for (const Case& c : {Case{"BasketballAthlete",
                             {"Idle", "Walk", "Run", "Dunk", "Fall", "HangDrop"},
                             {"Idle", "Walk", "Run", "Dunk", "HangDrop", "Fall", "Fall Flat"}},
                        Case{"BasketballSupporter", {"Clap", "Yell"}, {"Clap", "Yell"}}}) {
    auto controller = engine::AnimationResources::LoadController(c.controller);
    ASSERT_TRUE(controller) << engine::AnimationResources::lastError();
    // The lookups return an index, so a result below zero means that the trigger or state is
    // missing.
    for (const char* trigger : c.triggers)
      EXPECT_GE(controller->FindParameter(Animator::StringToHash(trigger)), 0)
          << c.controller << " " << trigger;
    const auto& layer = controller->layers().at(0);
    for (const char* state : c.states)
      EXPECT_GE(layer.FindState(Animator::StringToHash(state)), 0) << c.controller << " " << state;
    // Goes through all states of the layer, including any not named in the table above.
    for (const auto& state : layer.states)
      EXPECT_TRUE(state.clip) << state.name << " has no clip";
  }
}

TEST_F(BasketballAnimatorTest, DunkThenFallInOneFrameEndsFlatOnTheFloor) {
  Animator& animator = Make("BasketballAthlete");
  animator.SetTrigger("Run");
  Seconds(0.5);
  EXPECT_TRUE(In(animator, "Run"));
  animator.SetTrigger("Dunk");
  // Both triggers are set before a frame runs. The controller has to keep Fall pending while it
  // deals with Dunk, otherwise the athlete would end up in the dunk and not on the floor.
  animator.SetTrigger("Fall");
  int frames = 0;
  // The cap of 300 frames, five seconds, turns a missing transition into a failed check instead of
  // an endless loop. The real limit of 1.5 s is tested afterwards.
  while (!In(animator, "Fall Flat") && frames < 5 * 60) {
    Frames(1);
    ++frames;
  }
  EXPECT_TRUE(In(animator, "Fall Flat"));
  EXPECT_LT(frames / 60.0, 1.5) << "the fall takes too long to lie flat";
  // Lying flat has to be a resting state; two more seconds would show any timed transition out of
  // it.
  Seconds(2);
  EXPECT_TRUE(In(animator, "Fall Flat")) << "the athlete got up again";
}

TEST_F(BasketballAnimatorTest, TheDunkHangsAtTheRingThenDropsBackToIdle) {
  Animator& animator = Make("BasketballAthlete");
  animator.SetTrigger("Run");
  Seconds(0.5);
  animator.SetTrigger("Dunk");
  // The check comes 0.3 s after the trigger, so by then the blend from Run must be over and Dunk
  // must be the current state.
  Seconds(0.3);
  EXPECT_TRUE(In(animator, "Dunk"));
  animator.SetTrigger("HangDrop");
  Seconds(0.3);
  EXPECT_TRUE(In(animator, "HangDrop"));
  // No Idle trigger is set, so the controller has to return by itself once the drop has played.
  Seconds(1.5);
  EXPECT_TRUE(In(animator, "Idle"));
}

TEST_F(BasketballAnimatorTest, SpectatorsClapAndYellOnTheirTriggers) {
  Animator& animator = Make("BasketballSupporter");
  // The second Clap shows that the way back from Yell works too.
  for (const char* trigger : {"Clap", "Yell", "Clap"}) {
    animator.SetTrigger(trigger);
    Seconds(0.5);
    EXPECT_TRUE(In(animator, trigger)) << trigger;
  }
}

// Runs each check once per slam-dunk level; the parameter is the number at the end of the resource
// name.
class BasketballLevelTemplateTest : public EngineTest, public ::testing::WithParamInterface<int> {
 protected:
  // Parameter 2 loads Levels/Level_SlamDunk_2. The frame after instantiation lets the active
  // objects start up before a test reads them.
  engine::GameObject& Load() {
    const engine::GameObject* asset =
        engine::Resources::Load("Levels/Level_SlamDunk_" + std::to_string(GetParam()));
    EXPECT_NE(asset, nullptr) << engine::Resources::lastError();
    engine::GameObject& level = engine::Object::Instantiate(*asset);
    Frames(1);
    return level;
  }
  engine::LogCapture log;  // alone, the player's body finds no popup manager
};

TEST_P(BasketballLevelTemplateTest, HoldsBothAthletesTheirCourtAndTheSpectators) {
  engine::GameObject& level = Load();
  auto* contest = level.GetComponent<game::BasketballGameController>();
  ASSERT_NE(contest, nullptr);
  ASSERT_NE(contest->PlayerAnimation(), nullptr);
  ASSERT_NE(contest->RivalAnimation(), nullptr);
  // The two body types differ, so a template with the player's and the rival's creation references
  // swapped fails here.
  EXPECT_EQ(contest->PlayerCreation()->GetBodyType(), game::BodyType::Custom);
  EXPECT_EQ(contest->RivalCreation()->GetBodyType(), game::BodyType::SlamDunk);
  // Hidden until the run; shown here as the run shows them, so that their parts wake up.
  EXPECT_FALSE(contest->OpponentCharacter()->activeSelf());
  contest->OpponentCharacter()->SetActive(true);
  for (const auto& supporter : contest->Supporters()) {
    EXPECT_FALSE(supporter->activeSelf()) << supporter->name();
    supporter->SetActive(true);
  }
  // One frame after the rival and all supporters are shown, so that the animators read below have
  // had a chance to start.
  Frames(1);
  for (BasketballAnimationController* side :
       {contest->PlayerAnimation(), contest->RivalAnimation()}) {
    // Names the athlete in the failure message, since both sides go through the same checks.
    SCOPED_TRACE(side->name());
    ASSERT_NE(side->animator(), nullptr);
    ASSERT_NE(side->animator()->runtimeAnimatorController(), nullptr);
    EXPECT_EQ(side->animator()->runtimeAnimatorController()->name(), "BasketballAthlete");
    ASSERT_NE(side->ik(), nullptr);
    ASSERT_NE(side->Ball(), nullptr);
    // A kinematic body is not moved by gravity or contacts, so the ball does not drop away before
    // the contest takes charge of it.
    EXPECT_TRUE(side->Ball()->GetComponent<engine::Rigidbody>()->isKinematic());
    ASSERT_NE(side->DunkStartPos(), nullptr);
    // The run-up goes along +z: for an athlete standing at z = 0 the dunk has to start beyond z =
    // 4.
    EXPECT_GT(side->DunkStartPos()->position().z, side->CharacterTransform()->position().z + 4);
    auto* stars = side->GetComponent<game::BasketballCharacterController>();
    ASSERT_NE(stars, nullptr);
    ASSERT_NE(stars->StarParticleSystem(), nullptr);
    EXPECT_FALSE(stars->StarParticleSystem()->isPlaying());
    // The data has to agree with the side's own player flag. Two sides flagged alike could still
    // pass this, so the flags themselves are checked after the loop.
    EXPECT_EQ(stars->CharacterData()->CharacterType(),
              side->IsCharacterPlayer() ? game::CharacterData::CharacterTypes::Character
                                        : game::CharacterData::CharacterTypes::OpponentCharacter);
  }
  EXPECT_TRUE(contest->PlayerAnimation()->IsCharacterPlayer());
  EXPECT_FALSE(contest->RivalAnimation()->IsCharacterPlayer());
  ASSERT_NE(contest->PlayerAnimation()->ZoomedOutCamera(), nullptr);
  // The camera follows the athlete's moving transform and starts disabled, so it has no say in the
  // view until it is switched on.
  EXPECT_EQ(contest->PlayerAnimation()->ZoomedOutCamera()->Follow(),
            contest->PlayerAnimation()->CharacterTransform());
  EXPECT_FALSE(contest->PlayerAnimation()->ZoomedOutCamera()->enabled());
  // The rival looks different from the player.
  auto shirt = [](engine::GameObject* athlete) {
    return athlete->transform().Find("Look/Shirt")->GetComponent<game::MaterialTint>()->Color();
  };
  EXPECT_NE(shirt(contest->Character()), shirt(contest->OpponentCharacter()));
  // Without a minimum count, the loops over the supporters would pass on a level that has none.
  ASSERT_GE(contest->Supporters().size(), 2u);
  for (const auto& supporter : contest->Supporters()) {
    auto* fan = supporter->GetComponent<BasketballSupporterController>();
    ASSERT_NE(fan, nullptr) << supporter->name();
    ASSERT_NE(fan->animator(), nullptr);
    ASSERT_NE(fan->animator()->runtimeAnimatorController(), nullptr);
    EXPECT_EQ(fan->animator()->runtimeAnimatorController()->name(), "BasketballSupporter");
  }
}

// Both level templates have to meet the same contract, so a change to one of them is held to the
// rules of the other.
INSTANTIATE_TEST_SUITE_P(Levels, BasketballLevelTemplateTest, ::testing::Values(1, 2));

// Reads the authored popup without opening it, so these are the settings that the timing tests
// build on.
TEST(BasketballPopUpTemplateTest, TheSliderCoversTheWholeSweepAndTheFirstColourIsGreen) {
  // A plain TEST has no fixture to set up an engine, so one is created here, before the first
  // load.
  engine::Engine engine;
  const engine::GameObject* asset = engine::Resources::Load("UI/BasketballGamePopUp");
  ASSERT_NE(asset, nullptr) << engine::Resources::lastError();
  auto* popup = asset->GetComponent<game::BasketballGamePopUp>();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->PinSlider(), nullptr);
  // The slider's range has to take in the whole sweep from 0 to 12, one unit for each of the
  // twelve sticks.
  EXPECT_LE(popup->PinSlider()->minValue(), 0);
  EXPECT_GE(popup->PinSlider()->maxValue(), 12);
  EXPECT_EQ(popup->Sticks().size(), 12u);
  for (const auto& stick : popup->Sticks())
    EXPECT_TRUE(stick) << "a stick reference does not resolve";
  // Entry 0 is kept for the green sticks, so at least one more colour is needed for the others.
  ASSERT_GE(popup->Colors().size(), 2u);
  const engine::Color green = popup->Colors()[0];
  EXPECT_GT(green.g, green.r);
  EXPECT_GT(green.g, green.b);
  // A second green in the palette would make a stick outside the zone look like part of it.
  for (size_t i = 1; i < popup->Colors().size(); ++i)
    EXPECT_NE(popup->Colors()[i], green) << "colour " << i << " is the green one";
  // Start index and zone start belong together: the zone opens at 6.75, a quarter of a unit before
  // 7. Changing one without the other would put the coloured sticks out of step with the values
  // that count.
  EXPECT_EQ(popup->GreenStartIndex(), 7);
  EXPECT_FLOAT_EQ(popup->GreenZoneMin(), 6.75f);
}

}  // namespace
}  // namespace sc::test
