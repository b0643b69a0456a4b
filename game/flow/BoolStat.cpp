#include "game/flow/BoolStat.h"

namespace game {

void BoolStat::ReadValue(void* value) const {
  *static_cast<bool*>(value) = _current;
}

bool BoolStat::WriteValue(const void* value) {
  const bool next = *static_cast<const bool*>(value);
  if (next == _current)
    return false;
  _current = next;
  SetIsDirty(true);
  return true;
}

}  // namespace game
