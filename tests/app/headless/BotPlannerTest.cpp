/*
 * Checks the random source and the choices the planner draws from it: body, load, eating marks,
 * tap timing, reactions and dunk aim. A planner takes its chance from a BotRandom and its quality
 * from a skill between 0 and 1. Hard limits are asserted for every seed tried, while leanings that
 * depend on skill are judged by averages over 300 seeds. Each seed gets its own generator, so a
 * failure can be repeated from the seed alone.
 */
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
    // The compound assignment does not short-circuit, so c draws in every pass and stays in step
    // with a and b.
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
    // The upper bound is exclusive: this call may give -2 to 2.
    const int whole = random.Range(-2, 3);
    ASSERT_GE(whole, -2);
    ASSERT_LT(whole, 3);
  }
  EXPECT_EQ(random.Range(5, 5), 5);
  // An empty or reversed range gives back its lower argument instead of failing.
  EXPECT_EQ(random.Range(5, 2), 5);
}

struct SkillCase {
  float skill;
  int budget;
};

class BotPlannerSkillTest : public ::testing::TestWithParam<SkillCase> {};

TEST_P(BotPlannerSkillTest, BodyStaysWithinTheBudgetAndTheSliders) {
  const SkillCase c = GetParam();
  for (Contest contest : {Contest::Lifting, Contest::Eating, Contest::SlamDunk, Contest::Unknown})
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      BotRandom random(seed);
      BotPlanner planner(random, c.skill);
      const BodyFigures body = planner.ChooseBody(c.budget, contest);
      const float total = std::abs(body.fatFit) + std::abs(body.arm) + std::abs(body.leg);
      // The planner keeps 0.05 below the budget: 3 allows a total of 2.95 and 1 allows 0.95. A
      // budget of 0 is cut off at zero, so all three factors must then be practically zero.
      ASSERT_LE(total, std::max(0.0f, float(c.budget) - 0.05f) + 1e-4f)
          << ToString(contest) << " seed " << seed;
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
    // The limit is rounded up because loads are whole numbers: a maximum of 1 allows a load of 2.
    EXPECT_LE(load, int(std::ceil(maxWeight * 1.1)));
  }
}

TEST_P(BotPlannerSkillTest, EatingMarksLeaveRoomToDrink) {
  const SkillCase c = GetParam();
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    BotRandom random(seed);
    BotPlanner planner(random, c.skill);
    const EatingMarks marks = planner.ChooseEatingMarks();
    ASSERT_GE(marks.resume, 0.0f) << "seed " << seed;
    // At least a tenth of the bar lies between the marks, so a release at 0.5 needs a resume at
    // 0.4 or lower; the tiny addition only absorbs float rounding.
    ASSERT_LE(marks.resume, marks.release - 0.1f + 1e-6f) << "seed " << seed;
    ASSERT_LE(marks.release, 1.0f) << "seed " << seed;
  }
}

TEST_P(BotPlannerSkillTest, TapsNeverComeFasterThanTheGameAccepts) {
  const SkillCase c = GetParam();
  BotRandom random(5);
  BotPlanner planner(random, c.skill);
  for (int i = 0; i < 500; ++i)
    ASSERT_GT(planner.NextTapInterval(), BotPlanner::TapCooldown);
}

// Three skills share the full budget of 3; the last two pairs cover a tight budget and an empty
// one.
INSTANTIATE_TEST_SUITE_P(Skills, BotPlannerSkillTest,
                         ::testing::Values(SkillCase{0, 3}, SkillCase{0.5f, 3}, SkillCase{1, 3},
                                           SkillCase{1, 1}, SkillCase{0.8f, 0}));

// The body's factors a contest does not use give way to the budget before the ones it uses.
TEST(BotPlannerTest, ContestBodiesFavourWhatDecidesTheContest) {
  // Takes the mean of one figure over 300 bodies, each from a fresh generator, so one lucky draw
  // cannot decide a check.
  const auto average = [](Contest contest, float skill, int budget, auto factor) {
    double sum = 0;
    for (uint32_t seed = 1; seed <= 300; ++seed) {
      BotRandom random(seed);
      BotPlanner planner(random, skill);
      sum += factor(planner.ChooseBody(budget, contest));
    }
    return sum / 300;
  };
  const auto fat = [](const BodyFigures& b) { return b.fatFit; };
  const auto leg = [](const BodyFigures& b) { return b.leg; };
  // Negative fatFit means a fat body and positive a fit one, so eating and lifting pull the same
  // factor in opposite directions.
  EXPECT_LT(average(Contest::Eating, 1, 3, fat), -0.8) << "the fattest body digests fastest";
  EXPECT_GT(average(Contest::Lifting, 1, 3, fat), 0.6);
  EXPECT_GT(average(Contest::SlamDunk, 1, 3, leg), 0.8) << "long legs widen the green zone";
  const auto others = [](const BodyFigures& b) { return std::abs(b.fatFit) + std::abs(b.arm); };
  EXPECT_GT(average(Contest::SlamDunk, 1, 1, leg), 0.6) << "a small budget goes to the legs";
  // With budget 1 the three sizes add up to at most 0.95, so what the legs take is lost to the
  // other two.
  EXPECT_LT(average(Contest::SlamDunk, 1, 1, others), 0.3);
  EXPECT_LT(average(Contest::Lifting, 1, 3, leg), -0.6);
  // Signed values are averaged here, so random choices to both sides cancel out to nearly zero.
  EXPECT_LT(std::abs(average(Contest::SlamDunk, 0, 3, leg)), 0.15) << "no insight: random";
  // At skill 1 a dunk body with budget 3 always has at least two green sticks' worth of leg.
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    BotRandom random(seed);
    BotPlanner planner(random, 1);
    ASSERT_GT(planner.ChooseBody(3, Contest::SlamDunk).leg, 0.0f) << "seed " << seed;
  }
}

TEST(BotPlannerTest, CarelessEatingMarksAreTooEarlyOrTooLateAndSkilledOnesAreNot) {
  int tooLate = 0, tooEarly = 0;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    // Both generators start from the same seed but are separate, so the draws of one planner do
    // not shift those of the other.
    BotRandom careless(seed), skilled(seed);
    const EatingMarks sloppy = BotPlanner(careless, 0.2f).ChooseEatingMarks();
    // A bite of a fifth on top of more than 0.8 would pass the full bar at 1, which makes such a
    // mark too late.
    tooLate += sloppy.release > 0.8f;
    tooEarly += sloppy.release < 0.4f;
    const EatingMarks good = BotPlanner(skilled, 1).ChooseEatingMarks();
    ASSERT_GE(good.release, 0.45f) << "seed " << seed;
    ASSERT_LE(good.release, 0.6f) << "one more bite of a fifth still fits: seed " << seed;
  }
  EXPECT_GT(tooLate, 20);
  EXPECT_GT(tooEarly, 20);
}

// Averages of a quantity over many seeds for two skills.
template <class Draw>
std::pair<double, double> AverageBySkill(float low, float high, Draw draw) {
  // Both skills go through the same 300 seeds, so a difference between the two sums comes from the
  // skill and not from luckier seeds.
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

TEST(BotPlannerTest, DunkAimIsMidZoneAndPunctualOnlyWithSkill) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    BotRandom random(seed);
    const DunkAim aim = BotPlanner(random, 1).ChooseDunkAim();
    ASSERT_GE(aim.zoneFraction, 0.35f);
    ASSERT_LE(aim.zoneFraction, 0.65f);
    // The offset can be early or late, so its size is what counts; signed values would cancel out
    // in the average below.
    ASSERT_LE(std::abs(aim.lateSeconds), 0.03f);
  }
  const auto [sloppy, punctual] = AverageBySkill(
      0.2f, 1, [](BotPlanner& p) { return std::abs(p.ChooseDunkAim().lateSeconds); });
  EXPECT_GT(sloppy, 0.2);
  EXPECT_LT(punctual, 0.02);
}

}  // namespace
}  // namespace app
