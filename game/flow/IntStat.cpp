/*
 * Copies the value through untyped pointers and clamps writes: in 0..10 at 10, writing 15 returns
 * false and leaves the dirty flag alone.
 */
#include "game/flow/IntStat.h"

#include "game/flow/ClampToRange.h"

namespace game {

void IntStat::ReadValue(void* value) const {
  *static_cast<int32_t*>(value) = _current;
}

bool IntStat::WriteValue(const void* value) {
  const int32_t next = ClampToRange(*static_cast<const int32_t*>(value), _min, _max);
  if (next == _current)
    return false;
  _current = next;
  SetIsDirty(true);
  return true;
}

}  // namespace game
