// The food pile and its items on the authored level: top-down hand-out, freezing, the items'
// grab events.
#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "tests/game/minigames/EatingTestKit.h"

namespace sc::test {
namespace {

class FoodPileTest : public EatingLevelTest {
 protected:
  // Call it once per test, since each call instantiates another level. The table is off in the
  // template, so it is activated and given a frame before the pile is used.
  game::FoodPileController& Pile() {
    Load(1);
    contest->RealTable()->SetActive(true);
    Frames(1);
    return *player().FoodPile();
  }
};

// The authored stacks stand on the table under gravity until the first hand-out freezes them.
TEST_F(FoodPileTest, TheAuthoredStacksRestOnTheTable) {
  game::FoodPileController& pile = Pile();
  std::vector<engine::Vector3> authored;
  for (const auto& food : pile.Foods())
    authored.push_back(food->transform().position());
  // Nothing is handed out before or during the wait, so the bodies stay dynamic and a badly
  // stacked pile would have time to slide or topple.
  Seconds(3);
  for (size_t i = 0; i < authored.size(); ++i) {
    const engine::Vector3 now = pile.Foods()[i]->transform().position();
    EXPECT_NEAR(now.x, authored[i].x, 0.01f) << i;
    EXPECT_NEAR(now.y, authored[i].y, 0.02f) << i;  // contacts settle by a few millimetres
    EXPECT_NEAR(now.z, authored[i].z, 0.01f) << i;
  }
}

TEST_F(FoodPileTest, HandsOutTheHighestItemFirstCountingWhatWasQueued) {
  game::FoodPileController& pile = Pile();
  std::vector<game::FoodBehaviour*> items;
  for (const auto& food : pile.Foods())
    items.push_back(food.get());
  ASSERT_EQ(items.size(), 10u);
  // Scrambled heights: item i at ((i * 7) mod 10) / 10 above the pile.
  for (size_t i = 0; i < items.size(); ++i) {
    engine::Vector3 at = items[i]->transform().position();
    // 7 and 10 share no factor, so the ten heights all differ: items 0 to 3 get 1.0, 1.7, 1.4 and
    // 1.1, and item 7 is on top at 1.9. No frame runs afterwards, so gravity cannot change them
    // before the hand-outs.
    at.y = 1 + float((i * 7) % 10) / 10;
    items[i]->transform().SetPosition(at);
  }
  // Starts above any item, so the first comparison passes.
  float previous = 1e9f;
  for (int expected = 10; expected >= 1; --expected) {
    const auto [count, item] = pile.GiveNextFood();
    // The count includes the item being handed out: 10 on the first call, 1 on the last.
    EXPECT_EQ(count, expected);
    ASSERT_NE(item, nullptr);
    EXPECT_LT(item->transform().position().y, previous);
    previous = item->transform().position().y;
  }
  // An empty pile answers with zero and null, and asking again does not push the count below zero.
  for (int i = 0; i < 2; ++i) {
    const auto [count, item] = pile.GiveNextFood();
    EXPECT_EQ(count, 0);
    EXPECT_EQ(item, nullptr);
  }
  EXPECT_EQ(pile.Remaining(), 0);
}

TEST_F(FoodPileTest, TheFirstHandOutFreezesEveryItemThatHasABody) {
  game::FoodPileController& pile = Pile();
  game::FoodBehaviour* bare = pile.Foods()[3].get();
  // Removed at once rather than at the end of the frame, so the Awake below finds no body.
  engine::Object::DestroyImmediate(bare->Body());
  bare->Awake();  // looks for its body again, as a freshly made item does
  ASSERT_EQ(bare->Body(), nullptr);
  for (const auto& food : pile.Foods()) {
    if (food->Body()) {
      EXPECT_FALSE(food->Body()->isKinematic());
    }
  }
  // The returned item is ignored: one hand-out must freeze the whole pile, not just the item
  // given.
  pile.GiveNextFood();
  for (const auto& food : pile.Foods()) {
    if (food.get() == bare) {
      EXPECT_TRUE(food->ItemCollider()->enabled()) << "no body: nothing to freeze";
      continue;
    }
    // Kinematic bodies ignore gravity, so the rest of the stack stays in place with its colliders
    // off.
    EXPECT_TRUE(food->Body()->isKinematic()) << food->name();
    EXPECT_FALSE(food->ItemCollider()->enabled()) << food->name();
  }
}

TEST_F(FoodPileTest, AnItemReportsTheHandClosingAndTheGrabCompletingAndHidesWhenEaten) {
  game::FoodPileController& pile = Pile();
  game::FoodBehaviour& food = *pile.Foods()[0];
  std::vector<game::FoodType> onHand;
  int taken = 0;
  engine::Subscription a =
      food.FoodOnHand.Add([&](game::FoodType type) { onHand.push_back(type); });
  engine::Subscription b = food.FoodTaken.Add([&] { ++taken; });
  EXPECT_TRUE(food.FoodObject()->activeSelf());
  food.GrabFoodObject();
  EXPECT_EQ(onHand, std::vector<game::FoodType>{game::FoodType::Burger});
  EXPECT_FALSE(food.FoodObject()->activeSelf());
  // Closing the hand and completing the grab are separate events; the first must not count as
  // taken.
  EXPECT_EQ(taken, 0);
  food.OnGrabComplete();
  EXPECT_EQ(taken, 1);
  // The grab already hid the object, so it is shown again to prove that eating hides it by itself.
  food.FoodObject()->SetActive(true);
  food.OnFoodEaten();
  EXPECT_FALSE(food.FoodObject()->activeSelf());
}

}  // namespace
}  // namespace sc::test
