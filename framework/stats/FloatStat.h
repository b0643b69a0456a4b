#pragma once
// FloatStat: a 32-bit float stat kept within [Min, Max]; Set clamps, and counts as a change only
// when the value moves by at least the smallest positive float (1.401298e-45).
#include <cmath>
#include <limits>

#include "framework/stats/RangedStat.h"

namespace framework {

class FloatStat final : public RangedStat<float> {
 public:
  using RangedStat::RangedStat;

 protected:
  // NaN compares false here, so it is never stored.
  bool Differs(float next, float current) const override {
    return std::fabs(next - current) >= std::numeric_limits<float>::denorm_min();
  }
};

}  // namespace framework
