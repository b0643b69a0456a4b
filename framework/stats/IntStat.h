#pragma once
// IntStat: a 32-bit integer stat kept within [Min, Max]; Set clamps.
#include <cstdint>

#include "framework/stats/RangedStat.h"

namespace framework {

class IntStat final : public RangedStat<int32_t> {
 public:
  using RangedStat::RangedStat;
};

}  // namespace framework
