#include "game/flow/FloatStat.h"

#include <cmath>
#include <limits>

#include "game/flow/ClampToRange.h"

namespace game {

void FloatStat::ReadValue(void* value) const {
  *static_cast<float*>(value) = _current;
}

bool FloatStat::WriteValue(const void* value) {
  const float next = ClampToRange(*static_cast<const float*>(value), _min, _max);
  // NaN compares false here, so it is never stored.
  if (!(std::fabs(next - _current) >= std::numeric_limits<float>::denorm_min()))
    return false;
  _current = next;
  SetIsDirty(true);
  return true;
}

}  // namespace game
