/*
 * Tests how the rival's bar gets loaded: a target is drawn from the level weight, plates are
 * chosen to meet it, and copies of them are put on the left sleeve with a paired plate on the
 * right. The fixture builds on the barbell scene of BarbellTest and adds a BarbellWeightAdder that
 * knows four plate templates. The random generator is seeded inside the loops, so a failing seed
 * can be run again with the same draws.
 */
#include "game/minigames/lifting/BarbellWeightAdder.h"

#include <gtest/gtest.h>

#include <numeric>
#include <set>
#include <vector>

#include "engine/log/LogCapture.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"
#include "tests/game/minigames/BarbellTestKit.h"

namespace sc::test {
namespace {

using game::BarbellWeightAdder;
using game::WeightPlateBehaviour;

// The rival's loader with the four authored plate templates, by resource path.
class BarbellWeightAdderTest : public BarbellTest {
 protected:
  // The BarbellTest constructor has already run at this point, so bar exists and can be handed
  // over. Each entry names its template by resource path; a later test fills in the plate pointer
  // instead.
  BarbellWeightAdderTest() {
    adder = &engine::GameObject::Create("Level").AddComponent<BarbellWeightAdder>();
    adder->SetBarbell(bar);
    std::vector<BarbellWeightAdder::WeightEntry> entries;
    for (int weight : {5, 10, 20, 25}) {
      BarbellWeightAdder::WeightEntry entry;
      entry.prefab = "Props/Plate_" + std::to_string(weight);
      entry.weight = weight;
      entries.push_back(entry);
    }
    adder->SetWeights(std::move(entries));
  }

  BarbellWeightAdder* adder = nullptr;
};

TEST_F(BarbellWeightAdderTest, SmallLevelWeightsLoadNothing) {
  // Negative and zero level weights have to be accepted as well, and 5 is the largest value tried
  // that must still leave the bar empty.
  for (int levelWeight : {-9, 0, 3, 5}) {
    for (uint32_t seed = 1; seed <= 50; ++seed) {
      engine::Random::InitState(seed);
      adder->SetRandomWeights(levelWeight);
    }
  }
  EXPECT_EQ(bar->TotalWeight(), 0);
  EXPECT_TRUE(bar->Weights().empty());
  // No weight change was announced at all, which also rules out a plate that was added and taken
  // off again.
  EXPECT_TRUE(totals.empty());
}

TEST_F(BarbellWeightAdderTest, TargetIsDrawnBelowAThirdOfTheLevelWeight) {
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    engine::Random::InitState(seed);
    const int target = BarbellWeightAdder::DrawTarget(100);
    ASSERT_GE(target, 0);
    ASSERT_LE(target, 32);
    seen.insert(target);
  }
  // Every draw was asserted to lie in 0..32, so 33 distinct values means that none is missing. A
  // third of 100 is 33.3, yet 32 is the highest target allowed; 2000 draws give about 60 per
  // value.
  EXPECT_EQ(seen.size(), 33u) << "every whole number 0..32 turns up";
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    engine::Random::InitState(seed);
    // A third of 6 is 2, and the target has to stay below it, which leaves 0 or 1.
    EXPECT_LE(BarbellWeightAdder::DrawTarget(6), 1);
  }
}

TEST_F(BarbellWeightAdderTest, ChosenPlatesReachTheTargetOrOvershootOnlyWhenNothingFits) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    engine::Random::InitState(seed);
    // For 32, picking 25 and then 5 leaves 2, less than the lightest plate, so one more plate
    // takes the sum to 35 or above. For 3 nothing fits from the start, so the first plate is also
    // the last.
    for (int target : {5, 15, 30, 32, 3}) {
      SCOPED_TRACE(testing::Message() << "seed " << seed << " target " << target);
      const std::vector<int> chosen = adder->ChooseWeights(target);
      const int sum = std::accumulate(chosen.begin(), chosen.end(), 0);
      ASSERT_FALSE(chosen.empty());
      EXPECT_LE(chosen.size(), 5u);
      if (target % 5 == 0)
        EXPECT_EQ(sum, target) << "multiples of five always fit within five attempts";
      else
        EXPECT_GE(sum, target);
      // Every plate but the last fitted what was left when it was picked.
      int remaining = target;
      // Writing the bound as i + 1 avoids subtracting from an unsigned size.
      for (size_t i = 0; i + 1 < chosen.size(); ++i) {
        EXPECT_LE(chosen[i], remaining);
        remaining -= chosen[i];
      }
    }
  }
  EXPECT_TRUE(adder->ChooseWeights(0).empty());
}

TEST_F(BarbellWeightAdderTest, LoadedPlatesSitOnTheLeftMirroredAndSettled) {
  int loadedRuns = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    BarbellTest::totals.clear();
    // The bar is emptied before each round, so the sums below count the plates of one seed.
    for (WeightPlateBehaviour* plate : bar->Weights()) {
      plate->OnRemovedFromBar();
      bar->RemoveWeight(plate);
    }
    engine::Random::InitState(seed);
    adder->SetRandomWeights(100);
    // Weights() lists the left plates, and each one leads to its right-hand partner through
    // Pair().
    const std::vector<WeightPlateBehaviour*> plates = bar->Weights();
    int sum = 0;
    for (WeightPlateBehaviour* plate : plates) {
      sum += plate->Weight();
      EXPECT_EQ(plate->Side(), game::Side::Left);
      ASSERT_NE(plate->Pair(), nullptr);
      EXPECT_EQ(plate->Pair()->Side(), game::Side::Right);
      for (WeightPlateBehaviour* part : {plate, plate->Pair()}) {
        EXPECT_FALSE(part->IsSelectable());
        EXPECT_FALSE(part->PlateCollider()->enabled());
        EXPECT_TRUE(part->Body()->isKinematic());
        // No frame has run since the plates were loaded, so a plate still sliding towards its
        // place would fail here.
        EXPECT_FLOAT_EQ(LocalX(part), part->FinalXPositionBar()) << "snapped at once";
      }
    }
    EXPECT_LE(plates.size(), 5u);
    // The total counts both sleeves: 25 and 5 on the left make 60 on the bar.
    EXPECT_EQ(bar->TotalWeight(), 2 * sum);
    if (!plates.empty())
      ++loadedRuns;
    Frames(1);
  }
  // A round may leave the bar empty, since a target of 0 chooses no plates. Requiring at least 16
  // loaded rounds out of 20 keeps the checks in the loop from passing on empty bars.
  EXPECT_GT(loadedRuns, 15);
}

TEST_F(BarbellWeightAdderTest, PlatesKeptInTheLevelServeAsTemplates) {
  WeightPlateBehaviour* kept = Plate(10, {5, 0, 0});
  // The template is switched off in the scene, so the copies have to be activated when they are
  // loaded.
  kept->gameObject().SetActive(false);
  BarbellWeightAdder::WeightEntry entry;
  entry.plate = kept;
  entry.weight = 10;
  adder->SetWeights({entry});
  // Seeds are tried until one of them loads something, because a single draw may give an empty
  // bar.
  for (uint32_t seed = 1; bar->Weights().empty() && seed < 50; ++seed) {
    engine::Random::InitState(seed);
    adder->SetRandomWeights(100);
  }
  ASSERT_FALSE(bar->Weights().empty());
  for (WeightPlateBehaviour* plate : bar->Weights()) {
    // The bar has to hold copies; the kept plate itself stays inactive and unattached, ready for
    // the next load.
    EXPECT_NE(plate, kept);
    EXPECT_TRUE(plate->gameObject().activeInHierarchy());
    EXPECT_EQ(plate->Weight(), 10);
  }
  EXPECT_FALSE(kept->gameObject().activeSelf());
  EXPECT_FALSE(kept->AddedToBar());
}

TEST_F(BarbellWeightAdderTest, MissingTemplatesAreReported) {
  adder->SetWeights({});
  engine::LogCapture logs;
  // Several seeds are used so that the test does not hang on one draw, which might be a target
  // that needs no plates.
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    engine::Random::InitState(seed);
    adder->SetRandomWeights(100);
  }
  EXPECT_TRUE(bar->Weights().empty());
  EXPECT_TRUE(logs.Contains("BarbellWeightAdder: no plate templates"));
}

}  // namespace
}  // namespace sc::test
