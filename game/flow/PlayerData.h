#pragma once
// PlayerData: the game's player state: its stat table and typed properties over the store.
//
// Rules:
// - Stats() is built on first use, in this order: CurrencyAmount (int 0..max, 0), PlayerLevel
//   (int 1..max, 1), FirstLevelCompleted (bool, false), Vibration (bool, true),
//   LeaderboardLeagueTypeIndex (int -1..max, -1), LeaderboardPosition (int 1..max, 1).
//   PlayerStats::Initialize(PlayerData::Stats()) must run before a property is read.
// - Properties read and write through PlayerStats, so writes clamp (coins never below 0, the
//   level never below 1) and stay in memory until the store saves.
#include "framework/stats/StatTable.h"

namespace game {

class PlayerData {
 public:
  static PlayerData& Instance();
  static framework::StatTable& Stats();
  static framework::StatTable& TmpStats();  // empty, registered nowhere
  // A new table with the stats and defaults of Stats() (a fresh player, e.g. for tests).
  static framework::StatTable CreateStats();

  static int CurrencyAmount();
  static void SetCurrencyAmount(int value);
  static int PlayerLevel();
  static void SetPlayerLevel(int value);
  static bool FirstLevelCompleted();
  static void SetFirstLevelCompleted(bool value);
  static bool Vibration();
  static void SetVibration(bool value);
  static int LeaderboardLeagueIndex();  // stat "LeaderboardLeagueTypeIndex"
  static void SetLeaderboardLeagueIndex(int value);
  static int LeaderboardPosition();
  static void SetLeaderboardPosition(int value);

 private:
  PlayerData() = default;
};

}  // namespace game
