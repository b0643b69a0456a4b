#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <typeindex>
#include <vector>

#include "framework/stats/BoolStat.h"
#include "framework/stats/IntStat.h"
#include "game/flow/PlayerData.h"
#include "game/flow/StatKeys.h"
#include "game/flow/ZinStatKeys.h"
#include "tests/framework/stats/StatTestSupport.h"

namespace game {
namespace {

using framework::test::IntMax;

TEST(PlayerDataTest, StatsTableInOrderWithRangesAndDefaults) {
  struct Row {
    const char* key;
    int32_t min, max, current;  // ints
    int flag;                   // bools: 0/1; -1 for an int row
  };
  const Row rows[] = {
      {"CurrencyAmount", 0, IntMax, 0, -1},
      {"PlayerLevel", 1, IntMax, 1, -1},
      {"FirstLevelCompleted", 0, 0, 0, 0},
      {"Vibration", 0, 0, 0, 1},
      {"LeaderboardLeagueTypeIndex", -1, IntMax, -1, -1},
      {"LeaderboardPosition", 1, IntMax, 1, -1},
  };
  const framework::StatTable& stats = PlayerData::Stats();
  ASSERT_EQ(stats.Count(), std::size(rows));
  for (size_t i = 0; i < std::size(rows); ++i) {
    const Row& row = rows[i];
    const auto& [key, stat] = stats.ElementAt(i);
    EXPECT_EQ(key, row.key);
    EXPECT_FALSE(stat->IsDirty()) << key;
    if (row.flag >= 0) {
      const auto* flag = dynamic_cast<const framework::BoolStat*>(stat.get());
      ASSERT_NE(flag, nullptr) << key;
      EXPECT_EQ(flag->Current(), row.flag == 1) << key;
    } else {
      const auto* number = dynamic_cast<const framework::IntStat*>(stat.get());
      ASSERT_NE(number, nullptr) << key;
      EXPECT_EQ(number->Min(), row.min) << key;
      EXPECT_EQ(number->Max(), row.max) << key;
      EXPECT_EQ(number->Current(), row.current) << key;
    }
  }
  EXPECT_EQ(&PlayerData::Stats(), &stats);
}

TEST(PlayerDataTest, CreateStatsMakesAFreshIndependentTable) {
  framework::StatTable a = PlayerData::CreateStats();
  framework::StatTable b = PlayerData::CreateStats();
  ASSERT_EQ(a.Count(), 6u);
  a.At("CurrencyAmount")->Set<int32_t>(5);
  EXPECT_EQ(b.At("CurrencyAmount")->Get<int32_t>(), 0);
  EXPECT_NE(a.At("CurrencyAmount").get(), PlayerData::Stats().At("CurrencyAmount").get());
  EXPECT_EQ(&PlayerData::Instance(), &PlayerData::Instance());
  EXPECT_EQ(PlayerData::TmpStats().Count(), 0u);
}

TEST(StatKeysTest, EachKeyEqualsItsName) {
  EXPECT_STREQ(StatKeys::CurrencyAmount, "CurrencyAmount");
  EXPECT_STREQ(StatKeys::PlayerLevel, "PlayerLevel");
  EXPECT_STREQ(StatKeys::Vibration, "Vibration");
  EXPECT_STREQ(StatKeys::FirstLevelCompleted, "FirstLevelCompleted");
  EXPECT_STREQ(StatKeys::LeaderboardLeagueTypeIndex, "LeaderboardLeagueTypeIndex");
  EXPECT_STREQ(StatKeys::LeaderboardPosition, "LeaderboardPosition");
  // The framework's first-session key must not turn up among the game's own stats.
  for (const auto& [key, stat] : PlayerData::Stats())
    EXPECT_NE(key, zinstats::StatKeys::IsFirstSession);
}

TEST(StatKeysTest, FrameworkReservedKeys) {
  using K = zinstats::StatKeys;
  // Name and string differ for some constants, such as IsFirstSession with "FirstSession" and
  // IsAdsActive with "Ads", so the strings are written out. Holding both sides as std::string
  // makes the loop compare text, not addresses.
  const std::vector<std::pair<std::string, std::string>> table = {
      {K::IsVip, "IsVip"},
      {K::IsFirstSession, "FirstSession"},
      {K::IsAdsActive, "Ads"},
      {K::InitialLaunchTime, "InitialLaunchTime"},
      {K::SubscriptionEndDate, "SubsEndDate"},
      {K::LastActiveAt, "LastActiveAt"},
      {K::TotalPlayCount, "TotalPlayCount"},
      {K::TotalInterstitialCount, "TotalInterstitialCount"},
      {K::AdjustIdUpdated, "AdjustIdUpdated"},
      {K::GameStart, "GameStart"},
      {K::PushRegistered, "PushRegistered"},
      {K::PushSubscribed, "PushSubscribed"},
      {K::PushAsked, "PushAsked"},
      {K::PushToken, "PushToken"},
      {K::OneSignalId, "OneSignalId"},
      {K::PushTokenSent, "PushTokenSent"},
      {K::UnclaimedRewards, "UnclaimedRewards"},
      {K::ReceiptPrefKey, "Receipt"},
      {K::AdjustIdKey, "AdjustId"},
      {K::RateUsGiftExpireKey, "RateUsGift"},
      {K::AbTestId, "AbTestId"},
      {K::AbTestGroup, "AbTestGroup"},
      {K::RateUsShown, "RateUsShown"},
      {K::Vibration, "Vibration"},
  };
  for (const auto& [constant, expected] : table)
    EXPECT_EQ(constant, expected);
}

}  // namespace
}  // namespace game
