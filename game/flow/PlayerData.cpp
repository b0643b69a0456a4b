/*
 * Builds the player's default stat table and exposes its entries as typed getters and setters. The
 * setters and getters do not touch the table here: they pass a StatKeys key to PlayerStats, which
 * works on the table given to its Initialize. The ranges and defaults chosen in CreateStats
 * therefore decide what a property can hold and what a new player starts with.
 */
#include "game/flow/PlayerData.h"

#include <cstdint>
#include <limits>
#include <memory>

#include "game/flow/BoolStat.h"
#include "game/flow/IntStat.h"
#include "game/flow/PlayerStats.h"
#include "game/flow/StatKeys.h"

namespace game {

namespace {
constexpr int32_t IntMax = std::numeric_limits<int32_t>::max();
}

PlayerData& PlayerData::Instance() {
  static PlayerData instance;
  return instance;
}

// IntStat takes minimum, maximum and starting value, in that order. Each call builds separate stat
// objects, so changing one table does not affect another or the shared one from Stats().
StatTable PlayerData::CreateStats() {
  StatTable stats;
  stats.Add(StatKeys::CurrencyAmount, std::make_unique<IntStat>(0, IntMax, 0));
  stats.Add(StatKeys::PlayerLevel, std::make_unique<IntStat>(1, IntMax, 1));
  stats.Add(StatKeys::FirstLevelCompleted, std::make_unique<BoolStat>(false));
  stats.Add(StatKeys::Vibration, std::make_unique<BoolStat>(true));
  // The range starts at -1, which is also the default, so a caller using this as an index must
  // handle -1 first.
  stats.Add(StatKeys::LeaderboardLeagueTypeIndex, std::make_unique<IntStat>(-1, IntMax, -1));
  stats.Add(StatKeys::LeaderboardPosition, std::make_unique<IntStat>(1, IntMax, 1));
  return stats;
}

StatTable& PlayerData::Stats() {
  // Runs CreateStats on the first call only; later calls return the same table, whose address
  // PlayerStats keeps.
  static StatTable stats = CreateStats();
  return stats;
}

StatTable& PlayerData::TmpStats() {
  static StatTable stats;
  return stats;
}

int PlayerData::CurrencyAmount() {
  return PlayerStats::Get<int32_t>(StatKeys::CurrencyAmount);
}
void PlayerData::SetCurrencyAmount(int value) {
  // The type argument must match the stat's held type, int32_t here. SetCurrencyAmount(-5) is
  // clamped to 0 by the stat's range.
  PlayerStats::Set<int32_t>(StatKeys::CurrencyAmount, value);
}
int PlayerData::PlayerLevel() {
  return PlayerStats::Get<int32_t>(StatKeys::PlayerLevel);
}
void PlayerData::SetPlayerLevel(int value) {
  PlayerStats::Set<int32_t>(StatKeys::PlayerLevel, value);
}
bool PlayerData::FirstLevelCompleted() {
  return PlayerStats::Get<bool>(StatKeys::FirstLevelCompleted);
}
void PlayerData::SetFirstLevelCompleted(bool value) {
  PlayerStats::Set<bool>(StatKeys::FirstLevelCompleted, value);
}
bool PlayerData::Vibration() {
  return PlayerStats::Get<bool>(StatKeys::Vibration);
}
void PlayerData::SetVibration(bool value) {
  PlayerStats::Set<bool>(StatKeys::Vibration, value);
}
int PlayerData::LeaderboardLeagueIndex() {
  return PlayerStats::Get<int32_t>(StatKeys::LeaderboardLeagueTypeIndex);
}
void PlayerData::SetLeaderboardLeagueIndex(int value) {
  PlayerStats::Set<int32_t>(StatKeys::LeaderboardLeagueTypeIndex, value);
}
int PlayerData::LeaderboardPosition() {
  return PlayerStats::Get<int32_t>(StatKeys::LeaderboardPosition);
}
void PlayerData::SetLeaderboardPosition(int value) {
  PlayerStats::Set<int32_t>(StatKeys::LeaderboardPosition, value);
}

}  // namespace game
