#pragma once
// IntStat: a 32-bit integer stat kept within [Min, Max]; Set clamps.
#include <cstdint>

#include "game/flow/RangedStat.h"

namespace game {

class IntStat final : public RangedStat<int32_t> {
 public:
  using RangedStat::RangedStat;
};

}  // namespace game
