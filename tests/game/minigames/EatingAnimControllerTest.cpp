// One eater at a time on the authored level, driven by taps on an input controller (no finger
// stays down here, so every bite is followed by a drink).
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/camera/VirtualCamera.h"
#include "engine/ik/FullBodyBipedIK.h"
#include "engine/ik/InteractionObject.h"
#include "engine/ik/InteractionSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/characters/CharacterCreationController.h"
#include "game/flow/CreativeController.h"
#include "tests/game/flow/TouchScreen.h"
#include "tests/game/minigames/EatingTestKit.h"

namespace sc::test {
namespace {

using engine::FullBodyBipedEffector;

class EatingAnimControllerTest : public EatingLevelTest {
 protected:
  ~EatingAnimControllerTest() override { game::CreativeController::IsPlayerBarActive = true; }
  // The table and the rival as the contest shows them, without starting anyone.
  void ShowTable() {
    contest->RealTable()->SetActive(true);
    contest->Rival()->SetActive(true);
    Frames(1);
  }
  void Touch() { touch.Tap({540, 700}); }
  float BodyFatFit(engine::GameObject* athlete) const {
    return athlete->GetComponent<game::CharacterCreationController>()->FatFitFactor();
  }

  TouchScreen touch{engine()};
};

TEST_F(EatingAnimControllerTest, StartEatingSwitchesToTheTableAndStartsBothWithTheirBodies) {
  Load(1);
  contest->StartEating();  // no fader in this scene: at once
  EXPECT_TRUE(contest->Eating());
  EXPECT_FALSE(contest->TempTable()->activeSelf());
  EXPECT_TRUE(contest->RealTable()->activeSelf());
  EXPECT_TRUE(contest->Rival()->activeSelf());
  EXPECT_FALSE(contest->CharCam()->enabled());
  EXPECT_TRUE(contest->GameCam()->enabled());
  EXPECT_FLOAT_EQ(player().EatPower(), (1.2f - BodyFatFit(contest->Player())) * 0.1f);
  EXPECT_FLOAT_EQ(rival().EatPower(), (1.2f - BodyFatFit(contest->Rival())) * 0.1f);
  for (game::EatingAnimController* eater : {&player(), &rival()}) {
    SCOPED_TRACE(eater->name());
    EXPECT_TRUE(eater->StatusBar()->activeSelf());
    EXPECT_TRUE(eater->EatIndicator()->gameObject().activeSelf());
    EXPECT_TRUE(eater->EatAmountText()->gameObject().activeSelf());
    EXPECT_NEAR(eater->EatIndicator()->anchoredPosition().x, 0.22f, 1e-5);
    // Node i of n takes the gradient at i / n: the first is the gradient's first key.
    EXPECT_EQ(eater->StatusNodes().front()->color(),
              engine::Color(0x4C / 255.f, 0xAF / 255.f, 0x50 / 255.f));
    EXPECT_NE(eater->StatusNodes().back()->color(), eater->StatusNodes().front()->color());
  }
  // The player's left hand takes the bottle at once and waits there with it.
  Seconds(0.5);
  engine::InteractionSystem& hands = *player().Interactions();
  EXPECT_TRUE(hands.IsPaused(FullBodyBipedEffector::LeftHand));
  EXPECT_TRUE(player().PropOnHand(game::FoodType::Glass)->activeSelf());
  EXPECT_FALSE(Part("RealTable/PlayerBottle/Model").activeSelf());
}

TEST_F(EatingAnimControllerTest, TheBarSwitchedOffStaysHiddenButTheCountShows) {
  Load(1);
  game::CreativeController::IsPlayerBarActive = false;
  contest->StartEating();
  for (game::EatingAnimController* eater : {&player(), &rival()}) {
    SCOPED_TRACE(eater->name());
    EXPECT_FALSE(eater->StatusBar()->activeSelf());
    EXPECT_FALSE(eater->EatIndicator()->gameObject().activeSelf());
    EXPECT_TRUE(eater->EatAmountText()->gameObject().activeSelf());
  }
  // The contest itself goes on: the rival eats.
  Seconds(3);
  EXPECT_GE(rival().Bites(), 1);
}

TEST_F(EatingAnimControllerTest, ARivalBiteCountsWhenTakenAndFillsTheStomachAtTheMouth) {
  Load(1);
  ShowTable();
  rival().StartToEat(1.0f);
  Seconds(0.98);
  EXPECT_EQ(rival().Bites(), 0);
  Seconds(0.04);
  // Taken at 1 s: counted (and shown) before it is eaten.
  ASSERT_EQ(rival().Bites(), 1);
  EXPECT_EQ(rival().EatAmountText()->text(), "1");
  EXPECT_EQ(rival().StomachContent(), 0);
  ASSERT_NE(rival().CurrentFood(), nullptr);
  game::FoodBehaviour& food = *rival().CurrentFood();
  // The top of the pile comes first.
  for (game::FoodBehaviour* other :
       rival().FoodPile()->gameObject().GetComponentsInChildren<game::FoodBehaviour>(true))
    EXPECT_LE(other->transform().position().y, food.transform().position().y + 1e-4);
  EXPECT_TRUE(food.Body()->isKinematic());
  EXPECT_FALSE(food.ItemCollider()->enabled());

  float widest = 0;
  bool burgerShown = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        widest = std::max(widest, rival().MouthBlendStatus());
        burgerShown = burgerShown || rival().PropOnHand(game::FoodType::Burger)->activeSelf();
        return rival().StomachContent() > 0;
      },
      3));
  EXPECT_TRUE(burgerShown);
  EXPECT_FALSE(food.FoodObject()->activeSelf());
  EXPECT_FALSE(rival().PropOnHand(game::FoodType::Burger)->activeSelf());
  EXPECT_GT(widest, 50);
  EXPECT_EQ(rival().CurrentFood(), nullptr);
  EXPECT_NEAR(rival().StomachContent(), 1.0f, 0.02f);
  // The mouth blend goes to every mouth shape of the body.
  for (int index : rival().EatingBlendIndexes())
    EXPECT_FLOAT_EQ(rival().Body()->GetBlendShapeWeight(index), rival().MouthBlendStatus());
  // Chewing, once the mouth has closed: it moves up to 30 and ends closed.
  ASSERT_TRUE(RunUntil([&] { return rival().MouthBlendStatus() < 0.5f; }, 1));
  float chew = 0;
  for (int frame = 0; frame < 60; ++frame) {
    Frames(1);
    chew = std::max(chew, rival().MouthBlendStatus());
    if (rival().Bites() > 1)
      break;
  }
  EXPECT_GT(chew, 10);
  EXPECT_LE(chew, 30.01f);
  // The next reach comes 0.5 s after the mouth closed.
  EXPECT_TRUE(RunUntil([&] { return rival().Bites() == 2; }, 2));
}

TEST_F(EatingAnimControllerTest,
       ARivalDrinksAboveSeventyPercentAndEatsAgainFourAndAHalfSecondsLater) {
  Load(1);
  ShowTable();
  // 0.1 per second: the stomach passes 70 % after a few bites and one drink brings it back under.
  rival().StartToEat(1.0f);
  engine::InteractionObject* drink =
      Part("RivalDrinkTarget").GetComponent<engine::InteractionObject>();
  std::vector<double> atMouth;
  int frame = 0;
  engine::Subscription pause = rival().Interactions()->OnInteractionPause.Add(
      [&](FullBodyBipedEffector effector, engine::InteractionObject* object) {
        if (effector == FullBodyBipedEffector::LeftHand && object == drink)
          atMouth.push_back(frame / 60.0);
      });
  std::vector<std::pair<double, float>> reaches;  // time and fill of each bite taken
  std::vector<float> drinksAt;                    // fill when a drink started
  int bites = 0;
  bool drinking = false;
  for (; frame < 60 * 40 && !rival().IsGameEnded(); ++frame) {
    const float fill = rival().StomachFill();
    Frames(1);
    if (rival().Bites() != bites) {
      bites = rival().Bites();
      reaches.emplace_back((frame + 1) / 60.0, fill);
    }
    if (rival().IsDrinking() && !drinking)
      drinksAt.push_back(fill);
    drinking = rival().IsDrinking();
  }
  ASSERT_FALSE(drinksAt.empty());
  ASSERT_FALSE(atMouth.empty());
  for (float fill : drinksAt)
    EXPECT_GT(fill, 0.7f);
  for (const auto& [time, fill] : reaches)
    EXPECT_LE(fill, 0.7f) << "bite at " << time;
  // Each drink: the first bite after the bottle reached the mouth comes 3 s + 1.5 s later.
  for (double mouth : atMouth) {
    const auto next = std::find_if(reaches.begin(), reaches.end(),
                                   [&](const auto& reach) { return reach.first > mouth; });
    if (next == reaches.end())
      continue;
    EXPECT_NEAR(next->first - mouth, 4.5, 2.5 / 60) << "drink at " << mouth;
  }
  EXPECT_FALSE(rival().Fainted());
}

TEST_F(EatingAnimControllerTest, ADigestionRateOfZeroNeverEmptiesTheStomachNotEvenWhileDrinking) {
  Load(1);
  ShowTable();
  player().StartToEat(-0.3f);
  EXPECT_EQ(player().EatPower(), 0);
  Seconds(0.5);
  Touch();
  ASSERT_TRUE(RunUntil([&] { return player().IsDrinking(); }, 4)) << "no drink after the bite";
  EXPECT_EQ(player().Bites(), 1);
  EXPECT_FLOAT_EQ(player().StomachContent(), 1.0f);
  Seconds(10);
  EXPECT_TRUE(player().IsDrinking()) << "the player drinks until the next touch";
  EXPECT_FLOAT_EQ(player().StomachContent(), 1.0f);
  EXPECT_FLOAT_EQ(player().StomachFill(), 0.2f);
}

TEST_F(EatingAnimControllerTest, DrinkingDigestsFiveTimesFasterThanSitting) {
  Load(1);
  ShowTable();
  player().StartToEat(1.0f);  // 0.1 per second, 0.5 while drinking
  Seconds(0.5);
  Touch();
  ASSERT_TRUE(RunUntil([&] { return player().StomachContent() > 0; }, 4));
  ASSERT_TRUE(RunUntil([&] { return player().IsDrinking(); }, 1));
  const float before = player().StomachContent();
  Seconds(1);
  EXPECT_NEAR(before - player().StomachContent(), 0.5f, 0.02f);
  // The body reddens with the stomach: the tint is the blend white -> red by the fill.
  const engine::Color tint = player().BodyTint();
  EXPECT_NEAR(tint.g, 1 - player().StomachFill() * (1 - 0x30 / 255.f), 0.02f);
  EXPECT_NEAR(player().EatIndicator()->anchoredPosition().x, 0.22f - 0.44f * player().StomachFill(),
              1e-3);
  // A touch sends the bottle back, ends the drink and takes the next food half a second later.
  Touch();
  ASSERT_TRUE(RunUntil([&] { return !player().IsDrinking(); }, 1));
  const float sitting = player().StomachContent();
  Seconds(0.3);
  EXPECT_NEAR(sitting - player().StomachContent(), 0.03f, 0.01f);
  EXPECT_TRUE(RunUntil([&] { return player().Bites() == 2; }, 1));
}

TEST_F(EatingAnimControllerTest, FaintingAtCapacityTurnsGreenOverThreeSecondsThenReports) {
  Load(1);
  ShowTable();
  player().StartToEat(-1.0f);
  std::vector<bool> fainted;
  engine::Subscription sub =
      player().FaintedEvent.Add([&](bool isRival) { fainted.push_back(isRival); });
  for (int bite = 0; bite < 5; ++bite) {
    // After a bite the player drinks; the next touch sends the bottle back and eats again.
    if (bite > 0) {
      ASSERT_TRUE(RunUntil(
          [&] {
            return player().IsDrinking() &&
                   player().Interactions()->IsPaused(FullBodyBipedEffector::LeftHand);
          },
          2))
          << bite;
    }
    Touch();
    ASSERT_TRUE(RunUntil([&] { return player().StomachContent() >= bite + 1; }, 4)) << bite;
  }
  EXPECT_EQ(player().Bites(), 5);
  Frames(1);
  ASSERT_TRUE(player().Fainted());
  EXPECT_TRUE(Part("PlayerFaint").activeSelf());
  EXPECT_TRUE(player().Interactions()->IsInInteraction(FullBodyBipedEffector::Body));
  EXPECT_FALSE(player().Interactions()->IsInInteraction(FullBodyBipedEffector::LeftHand));
  EXPECT_EQ(player().ik()->solver.rightHandEffector.target.get(),
            &Part("PlayerFaintRightHand").transform());
  Seconds(1.5);
  EXPECT_TRUE(fainted.empty());
  const float halfway = player().ik()->solver.leftShoulderEffector.positionWeight;
  EXPECT_GT(halfway, 0.1f);
  EXPECT_LT(halfway, 1.0f);
  // Touches no longer do anything.
  Touch();
  Seconds(1.6);
  EXPECT_EQ(fainted, std::vector<bool>{false});
  EXPECT_EQ(player().Bites(), 5);
  EXPECT_FLOAT_EQ(player().ik()->solver.rightShoulderEffector.positionWeight, 1.0f);
  EXPECT_NEAR(player().BodyTint().r, 0x7C / 255.f, 1e-3);
  EXPECT_NEAR(player().BodyTint().g, 0xCF / 255.f, 1e-3);
}

}  // namespace
}  // namespace sc::test
