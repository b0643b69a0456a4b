#pragma once
// StatKeys: the keys of the game's persisted stats (each value equals its name).
namespace game {

struct StatKeys {
  static constexpr const char* CurrencyAmount = "CurrencyAmount";
  static constexpr const char* PlayerLevel = "PlayerLevel";
  static constexpr const char* Vibration = "Vibration";
  static constexpr const char* FirstLevelCompleted = "FirstLevelCompleted";
  static constexpr const char* LeaderboardLeagueTypeIndex = "LeaderboardLeagueTypeIndex";
  static constexpr const char* LeaderboardPosition = "LeaderboardPosition";
};

}  // namespace game
