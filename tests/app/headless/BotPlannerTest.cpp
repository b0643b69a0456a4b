#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/headless/BotPlanner.h"
#include "app/headless/BotRandom.h"

namespace app {
namespace {

TEST(BotRandomTest, SameSeedSameSequenceOtherSeedAnother) {
  BotRandom a(7), b(7), c(8);
  bool differs = false;
  for (int i = 0; i < 50; ++i) {
    const float fromA = a.Value();
    EXPECT_EQ(fromA, b.Value());
    differs |= fromA != c.Value();
  }
  EXPECT_TRUE(differs);
}

TEST(BotRandomTest, RangesStayInBounds) {
  BotRandom random(3);
  for (int i = 0; i < 2000; ++i) {
    const float value = random.Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LT(value, 1.0f);
    const int whole = random.Range(-2, 3);
    ASSERT_GE(whole, -2);
    ASSERT_LT(whole, 3);
  }
  EXPECT_EQ(random.Range(5, 5), 5);
  EXPECT_EQ(random.Range(5, 2), 5);
}

struct SkillCase {
  float skill;
  int budget;
};

class BotPlannerSkillTest : public ::testing::TestWithParam<SkillCase> {};

TEST_P(BotPlannerSkillTest, BodyStaysWithinTheBudgetAndTheSliders) {
  const SkillCase c = GetParam();
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    BotRandom random(seed);
    BotPlanner planner(random, c.skill);
    const BodyFigures body = planner.ChooseBody(c.budget);
    const float total = std::abs(body.fatFit) + std::abs(body.arm) + std::abs(body.leg);
    ASSERT_LE(total, std::max(0.0f, float(c.budget) - 0.05f) + 1e-4f) << "seed " << seed;
    for (float factor : {body.fatFit, body.arm, body.leg}) {
      ASSERT_GE(factor, -1.0f);
      ASSERT_LE(factor, 1.0f);
    }
  }
}

TEST_P(BotPlannerSkillTest, LoadIsPositiveAndNearTheMaximum) {
  const SkillCase c = GetParam();
  BotRandom random(11);
  BotPlanner planner(random, c.skill);
  for (int maxWeight : {1, 40, 100, 160}) {
    const int load = planner.ChooseLoad(maxWeight);
    EXPECT_GE(load, 1);
    EXPECT_LE(load, int(std::ceil(maxWeight * 1.1)));
  }
}

TEST_P(BotPlannerSkillTest, TapsNeverComeFasterThanTheGameAccepts) {
  const SkillCase c = GetParam();
  BotRandom random(5);
  BotPlanner planner(random, c.skill);
  for (int i = 0; i < 500; ++i)
    ASSERT_GT(planner.NextTapInterval(), BotPlanner::TapCooldown);
}

INSTANTIATE_TEST_SUITE_P(Skills, BotPlannerSkillTest,
                         ::testing::Values(SkillCase{0, 3}, SkillCase{0.5f, 3}, SkillCase{1, 3},
                                           SkillCase{1, 1}, SkillCase{0.8f, 0}));

// Averages of a quantity over many seeds for two skills.
template <class Draw>
std::pair<double, double> AverageBySkill(float low, float high, Draw draw) {
  double sums[2] = {0, 0};
  const float skills[2] = {low, high};
  for (int s = 0; s < 2; ++s)
    for (uint32_t seed = 1; seed <= 300; ++seed) {
      BotRandom random(seed);
      BotPlanner planner(random, skills[s]);
      sums[s] += draw(planner);
    }
  return {sums[0] / 300, sums[1] / 300};
}

TEST(BotPlannerTest, HigherSkillTapsFasterReactsQuickerAndShapesAFitterBody) {
  const auto [slowTaps, fastTaps] =
      AverageBySkill(0, 1, [](BotPlanner& p) { return p.NextTapInterval(); });
  EXPECT_GT(slowTaps, fastTaps + 0.15);
  EXPECT_LT(fastTaps, 0.36);
  const auto [slowReaction, fastReaction] =
      AverageBySkill(0, 1, [](BotPlanner& p) { return p.ReactionDelay(); });
  EXPECT_GT(slowReaction, fastReaction + 0.2);
  const auto [randomFit, skilledFit] =
      AverageBySkill(0, 1, [](BotPlanner& p) { return p.ChooseBody(3).fatFit; });
  EXPECT_LT(std::abs(randomFit), 0.15);
  EXPECT_GT(skilledFit, 0.6);
  const auto [sloppyFrames, quickFrames] =
      AverageBySkill(0, 1, [](BotPlanner& p) { return p.DragFrames(); });
  EXPECT_GT(sloppyFrames, quickFrames + 5);
}

}  // namespace
}  // namespace app
