#pragma once
// StatAccess: the typed reads and writes that PlayerStats and TempStats share over a StatTable.
//
// Rules:
// - A key that is not in the table throws std::out_of_range (the table's missing-key error).
// - Min<T>/Max<T> exist for T = int32_t, float and int64_t, read from the IntStat, FloatStat or
//   LongStat under the key (another class there is an InvalidCastException); any other T throws
//   CustomStatException before the table is looked at.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>

#include "framework/stats/CustomStatException.h"
#include "framework/stats/FloatStat.h"
#include "framework/stats/IntStat.h"
#include "framework/stats/InvalidCastException.h"
#include "framework/stats/LongStat.h"
#include "framework/stats/StatTable.h"

namespace framework::detail {

template <class T>
using RangedStatFor = std::conditional_t<
    std::is_same_v<T, int32_t>, IntStat,
    std::conditional_t<std::is_same_v<T, float>, FloatStat,
                       std::conditional_t<std::is_same_v<T, int64_t>, LongStat, void>>>;

template <class T>
inline constexpr bool IsNumericStatType = !std::is_void_v<RangedStatFor<T>>;

// The stat as class S (const or not); InvalidCastException when it is of another class.
template <class S, class B>
S& StatAs(B& stat) {
  if (auto* typed = dynamic_cast<S*>(&stat))
    return *typed;
  throw InvalidCastException::WrongClass(typeid(stat), typeid(S));
}

BaseStat& StatAt(StatTable* table, const std::string& key);

template <class T>
T MinOf(StatTable* table, const std::string& key) {
  if constexpr (IsNumericStatType<T>)
    return StatAs<RangedStatFor<T>>(StatAt(table, key)).Min();
  else
    throw CustomStatException(typeid(T));
}

template <class T>
T MaxOf(StatTable* table, const std::string& key) {
  if constexpr (IsNumericStatType<T>)
    return StatAs<RangedStatFor<T>>(StatAt(table, key)).Max();
  else
    throw CustomStatException(typeid(T));
}

}  // namespace framework::detail
