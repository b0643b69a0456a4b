/*
 * Same write path as IntStat in 64 bits: the clamped value is compared with the current one, and
 * only a difference is stored.
 */
#include "game/flow/LongStat.h"

#include "game/flow/ClampToRange.h"

namespace game {

void LongStat::ReadValue(void* value) const {
  *static_cast<int64_t*>(value) = _current;
}

bool LongStat::WriteValue(const void* value) {
  const int64_t next = ClampToRange(*static_cast<const int64_t*>(value), _min, _max);
  if (next == _current)
    return false;
  _current = next;
  SetIsDirty(true);
  return true;
}

}  // namespace game
