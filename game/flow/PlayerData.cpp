#include "game/flow/PlayerData.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "framework/stats/BoolStat.h"
#include "framework/stats/IntStat.h"
#include "framework/stats/PlayerStats.h"
#include "game/flow/StatKeys.h"

namespace game {

namespace {
constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();
}

PlayerData& PlayerData::Instance() {
  static PlayerData instance;
  return instance;
}

framework::StatTable PlayerData::CreateStats() {
  framework::StatTable stats;
  stats.Add(StatKeys::CurrencyAmount, std::make_unique<framework::IntStat>(0, IntMax, 0));
  stats.Add(StatKeys::PlayerLevel, std::make_unique<framework::IntStat>(1, IntMax, 1));
  stats.Add(StatKeys::FirstLevelCompleted, std::make_unique<framework::BoolStat>(false));
  stats.Add(StatKeys::Vibration, std::make_unique<framework::BoolStat>(true));
  stats.Add(StatKeys::LeaderboardLeagueTypeIndex,
            std::make_unique<framework::IntStat>(-1, IntMax, -1));
  stats.Add(StatKeys::LeaderboardPosition, std::make_unique<framework::IntStat>(1, IntMax, 1));
  return stats;
}

framework::StatTable& PlayerData::Stats() {
  static framework::StatTable stats = CreateStats();
  return stats;
}

framework::StatTable& PlayerData::TmpStats() {
  static framework::StatTable stats;
  return stats;
}

int PlayerData::CurrencyAmount() {
  return framework::PlayerStats::Get<int32_t>(StatKeys::CurrencyAmount);
}
void PlayerData::SetCurrencyAmount(int value) {
  framework::PlayerStats::Set<int32_t>(StatKeys::CurrencyAmount, value);
}
int PlayerData::PlayerLevel() {
  return framework::PlayerStats::Get<int32_t>(StatKeys::PlayerLevel);
}
void PlayerData::SetPlayerLevel(int value) {
  framework::PlayerStats::Set<int32_t>(StatKeys::PlayerLevel, value);
}
bool PlayerData::FirstLevelCompleted() {
  return framework::PlayerStats::Get<bool>(StatKeys::FirstLevelCompleted);
}
void PlayerData::SetFirstLevelCompleted(bool value) {
  framework::PlayerStats::Set<bool>(StatKeys::FirstLevelCompleted, value);
}
bool PlayerData::Vibration() {
  return framework::PlayerStats::Get<bool>(StatKeys::Vibration);
}
void PlayerData::SetVibration(bool value) {
  framework::PlayerStats::Set<bool>(StatKeys::Vibration, value);
}
int PlayerData::LeaderboardLeagueIndex() {
  return framework::PlayerStats::Get<int32_t>(StatKeys::LeaderboardLeagueTypeIndex);
}
void PlayerData::SetLeaderboardLeagueIndex(int value) {
  framework::PlayerStats::Set<int32_t>(StatKeys::LeaderboardLeagueTypeIndex, value);
}
int PlayerData::LeaderboardPosition() {
  return framework::PlayerStats::Get<int32_t>(StatKeys::LeaderboardPosition);
}
void PlayerData::SetLeaderboardPosition(int value) {
  framework::PlayerStats::Set<int32_t>(StatKeys::LeaderboardPosition, value);
}

}  // namespace game
