#pragma once
// TempStats: the stat store's API over a table that is never persisted (values for one run).
//
// Same rules as PlayerStats for types, ranges and missing keys; nothing is loaded or saved.
#include <string>

#include "framework/stats/StatAccess.h"
#include "framework/stats/StatTable.h"

namespace framework {

class TempStats {
 public:
  static void Initialize(StatTable& stats) { _stats = &stats; }

  static bool HasStat(const std::string& statKey) { return _stats && _stats->ContainsKey(statKey); }
  template <class T>
  static T Get(const std::string& statKey) {
    return detail::StatAt(_stats, statKey).Get<T>();
  }
  template <class T>
  static void Set(const std::string& statKey, const T& value) {
    detail::StatAt(_stats, statKey).Set<T>(value);
  }
  template <class T>
  static T GetMin(const std::string& statKey) {
    return detail::MinOf<T>(_stats, statKey);
  }
  template <class T>
  static T GetMax(const std::string& statKey) {
    return detail::MaxOf<T>(_stats, statKey);
  }

 private:
  static inline StatTable* _stats = nullptr;
};

}  // namespace framework
