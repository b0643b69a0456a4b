#pragma once
// LongStat: a 64-bit integer stat kept within [Min, Max]; Set clamps.
#include <cstdint>

#include "framework/stats/RangedStat.h"

namespace framework {

class LongStat final : public RangedStat<int64_t> {
 public:
  using RangedStat::RangedStat;
};

}  // namespace framework
