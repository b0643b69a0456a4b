#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <typeinfo>

#include "engine/time/DateTime.h"
#include "framework/stats/BoolStat.h"
#include "framework/stats/CustomStatException.h"
#include "framework/stats/DateStat.h"
#include "framework/stats/FloatStat.h"
#include "framework/stats/IntStat.h"
#include "framework/stats/InvalidCastException.h"
#include "framework/stats/LongStat.h"
#include "framework/stats/StringStat.h"
#include "tests/framework/stats/StatTestSupport.h"

namespace framework {
namespace {

using test::ChangeProbe;
using test::ThrownMessage;

TEST(IntStatTest, ConstructorsStartAtCurrentOrMin) {
  framework::IntStat ranged(-3, 9);
  EXPECT_EQ(ranged.Current(), -3);
  EXPECT_EQ(ranged.Min(), -3);
  EXPECT_EQ(ranged.Max(), 9);
  framework::IntStat full(1, 5, 4);
  EXPECT_EQ(full.Get<int32_t>(), 4);
  EXPECT_FALSE(full.IsDirty());
}

struct ClampCase {
  int32_t min, max, current, set, stored;
  bool changed;
};

class IntStatClampTest : public ::testing::TestWithParam<ClampCase> {};

TEST_P(IntStatClampTest, SetClampsAndReportsChange) {
  const ClampCase c = GetParam();
  framework::IntStat stat(c.min, c.max, c.current);
  ChangeProbe probe(stat);
  EXPECT_EQ(stat.Set<int32_t>(c.set), c.changed);
  EXPECT_EQ(stat.Get<int32_t>(), c.stored);
  EXPECT_EQ(stat.IsDirty(), c.changed);
  EXPECT_EQ(probe.count, c.changed ? 1 : 0);
}

using framework::test::IntMax;
constexpr int32_t IntMin = std::numeric_limits<int32_t>::min();

INSTANTIATE_TEST_SUITE_P(
    Table, IntStatClampTest,
    ::testing::Values(ClampCase{0, IntMax, 0, -50, 0, false},  // coins below 0
                      ClampCase{0, IntMax, 10, -50, 0, true},  // coins clamp to 0
                      ClampCase{1, IntMax, 1, 0, 1, false},    // level never below 1
                      ClampCase{1, IntMax, 7, 0, 1, true},     //
                      ClampCase{-1, IntMax, -1, IntMin, -1, false},
                      ClampCase{0, 100, 50, 1000, 100, true},  // above Max
                      ClampCase{0, 100, 50, 50, 50, false},    // same value
                      ClampCase{0, IntMax, 0, IntMax, IntMax, true}));

TEST(LongStatTest, ClampsAcrossTheFullRange) {
  framework::LongStat stat(-5, int64_t{1} << 40);
  EXPECT_TRUE(stat.Set<int64_t>(int64_t{1} << 50));
  EXPECT_EQ(stat.Get<int64_t>(), int64_t{1} << 40);
  EXPECT_TRUE(stat.Set<int64_t>(-100));
  EXPECT_EQ(stat.Current(), -5);
  EXPECT_FALSE(stat.Set<int64_t>(-6));
}

TEST(FloatStatTest, ChangeNeedsAtLeastTheSmallestPositiveFloat) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  framework::FloatStat stat(-1.0f, 1.0f, 0.0f);
  ChangeProbe probe(stat);
  EXPECT_FALSE(stat.Set<float>(-0.0f));
  EXPECT_FALSE(stat.Set<float>(std::nanf("")));
  EXPECT_EQ(probe.count, 0);
  EXPECT_TRUE(stat.Set<float>(tiny));
  EXPECT_EQ(stat.Current(), tiny);
  EXPECT_TRUE(stat.Set<float>(5.0f));
  EXPECT_EQ(stat.Current(), 1.0f);
  EXPECT_TRUE(stat.Set<float>(-5.0f));
  EXPECT_EQ(stat.Current(), -1.0f);
  EXPECT_EQ(probe.count, 3);
}

TEST(BoolAndStringStatTest, ChangeOnlyWhenDifferent) {
  framework::BoolStat flag(true);
  EXPECT_FALSE(flag.Set<bool>(true));
  EXPECT_FALSE(flag.IsDirty());
  EXPECT_TRUE(flag.Set<bool>(false));
  EXPECT_FALSE(flag.Get<bool>());

  framework::StringStat name("abc");
  ChangeProbe probe(name);
  EXPECT_FALSE(name.Set<std::string>("abc"));
  EXPECT_TRUE(name.Set<std::string>("ABC"));  // ordinal: case matters
  EXPECT_EQ(name.Get<std::string>(), "ABC");
  EXPECT_EQ(probe.count, 1);
}

TEST(BaseStatTest, EveryChangeRaisesChangedEvenWhileDirty) {
  framework::IntStat coins(0, 100, 0);
  ChangeProbe probe(coins);
  coins.Set<int32_t>(1);
  coins.Set<int32_t>(2);
  EXPECT_EQ(probe.count, 2);
  coins.SetIsDirty(false);
  EXPECT_EQ(probe.count, 2);
  EXPECT_FALSE(coins.IsDirty());
  coins.SetIsDirty(true);
  EXPECT_EQ(probe.count, 3);
}

TEST(BaseStatTest, WrongTypeThrowsInvalidCastAndChangesNothing) {
  framework::IntStat level(1, 100, 5);
  EXPECT_THROW(level.Get<int64_t>(), framework::InvalidCastException);
  EXPECT_THROW(level.Get<float>(), std::bad_cast);
  EXPECT_THROW(level.Set<int64_t>(9), framework::InvalidCastException);
  EXPECT_THROW(level.Set<uint32_t>(9u), framework::InvalidCastException);
  EXPECT_EQ(level.Current(), 5);
  EXPECT_FALSE(level.IsDirty());
  EXPECT_EQ(ThrownMessage([&] { (void)level.Get<int64_t>(); }),
            "Specified cast is not valid: the stat holds Int32, not Int64");
  framework::StringStat text("x");
  EXPECT_THROW(text.Get<const char*>(), framework::InvalidCastException);
}

TEST(DateStatTest, DefaultsSpanTheRepresentableRange) {
  framework::DateStat stat;
  EXPECT_EQ(stat.Min(), engine::DateTime::MinTicks);
  EXPECT_EQ(stat.Max(), engine::DateTime::MaxTicks);
  EXPECT_EQ(stat.Current(), engine::DateTime::MinTicks);
  const engine::DateTime when(2026, 3, 14, 15, 9, 26);
  framework::DateStat held(when);
  EXPECT_EQ(held.Get<engine::DateTime>(), when);
  EXPECT_EQ(held.Current(), when.Ticks());
}

TEST(DateStatTest, SetTakesTheTicksAndReportsChange) {
  framework::DateStat stat;
  const engine::DateTime when(2030, 1, 2, 3, 4, 5, engine::DateTimeKind::Utc);
  EXPECT_TRUE(stat.Set(when));
  EXPECT_EQ(stat.Current(), when.Ticks());
  EXPECT_FALSE(stat.Set(engine::DateTime(when.Ticks())));  // same instant, other kind
  EXPECT_THROW(stat.Get<int64_t>(), framework::InvalidCastException);
  EXPECT_TRUE(stat.IsDirty());
}

TEST(CustomStatExceptionTest, NamesTheType) {
  struct Case {
    std::type_index type;
    const char* message;
  };
  const Case cases[] = {
      {typeid(bool), "Given Type: Boolean is NOT numerical"},
      {typeid(std::string), "Given Type: String is NOT numerical"},
      {typeid(engine::DateTime), "Given Type: DateTime is NOT numerical"},
      {typeid(double), "Given Type: Double is NOT numerical"},
      {typeid(framework::IntStat), "Given Type: framework::IntStat is NOT numerical"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(framework::CustomStatException(c.type).what(), c.message);
}

}  // namespace
}  // namespace framework
