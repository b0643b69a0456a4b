#pragma once
// PlayerStats: the persistent stat store. It adopts the game's stat table, loads every stat from
// the preferences store (or seeds it with its default), and writes changed stats back every 15 s
// of real time and whenever SaveDirtyStats is called (pause, quit).
//
// Rules:
// - Initialize once per run, before anything reads a stat. Loading replaces the table's entries
//   with new stat objects (loaded values are taken as stored, not clamped), so subscribe to a
//   stat's Changed after Initialize.
// - Get<T>/Set<T> need T to be exactly the stat's type (InvalidCastException otherwise); a key
//   that is not registered throws std::out_of_range. Set only changes memory.
// - SaveDirtyStats writes every dirty stat in one preferences transaction and clears the flags;
//   everything it wrote is durable when it returns. While the preferences store holds writes back
//   (a full or read-only disk: PlayerPrefs::isHoldingBack) the stats it wrote stay dirty, so every
//   later save writes them again until one reaches the file.
// - The end of a level is a save point: HoldSaves (the level's match is over; its rewards, coins
//   and league, are being paid) makes every save (the autosave, pause, quit) skip until
//   ReleaseSaves, right before GameEnded, whose handler saves the rewards together with the
//   level reached in one transaction. A quit in between stores none of the level's end.
// - A stat of a type the store cannot persist throws InvalidCastException ("Wrong Type {0} in
//   default player data dictionary ") out of Initialize or SaveDirtyStats.
// - Main thread only.
#include <string>

#include "engine/routines/Routine.h"
#include "framework/runtime/KesLog.h"
#include "framework/stats/StatAccess.h"
#include "framework/stats/StatTable.h"

namespace framework {

class PlayerStats {
 public:
  // Named after the store's home in the maker's framework; threshold Info.
  static framework::KesLog Log;

  static void Initialize(StatTable& stats);
  // Stops the autosave and forgets the table (tests, or a host that reloads the player).
  static void Shutdown();

  // Whether the key is registered in the table (not whether it is stored).
  static bool HasStat(const std::string& statKey);
  // The stat object under the key (to subscribe to its Changed); valid until the next Initialize.
  static BaseStat& GetStat(const std::string& statKey) { return detail::StatAt(_stats, statKey); }

  template <class T>
  static T Get(const std::string& statKey) {
    return GetStat(statKey).Get<T>();
  }
  template <class T>
  static void Set(const std::string& statKey, const T& value) {
    GetStat(statKey).Set<T>(value);
  }
  template <class T>
  static T GetMin(const std::string& statKey) {
    return detail::MinOf<T>(_stats, statKey);
  }
  template <class T>
  static T GetMax(const std::string& statKey) {
    return detail::MaxOf<T>(_stats, statKey);
  }

  static void SaveDirtyStats();
  static void HoldSaves() { _savesHeld = true; }
  static void ReleaseSaves() { _savesHeld = false; }
  static bool savesHeld() { return _savesHeld; }

  // The key the autosave routine runs under in the keyed-routine registry.
  static const std::string& AutosaveKey() { return _autosaveKey; }

 private:
  static engine::NamedRoutine<"PlayerStats", "SaveTimerCoroutine"> SaveTimerCoroutine();
  static void Load(const std::string& key);
  static void Save(const std::string& key, const BaseStat& stat);

  static inline StatTable* _stats = nullptr;
  static inline std::string _autosaveKey;
  static inline bool _savesHeld = false;
};

}  // namespace framework
