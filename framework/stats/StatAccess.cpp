#include "framework/stats/StatAccess.h"

#include <stdexcept>

namespace framework::detail {

BaseStat& StatAt(StatTable* table, const std::string& key) {
  // Using a store before Initialize is a programming error, reported like a missing key.
  if (!table)
    throw std::out_of_range("Stats: the store is not initialized; call Initialize first");
  return *table->At(key);
}

}  // namespace framework::detail
