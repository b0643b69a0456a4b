#include "framework/stats/BoolStat.h"

namespace framework {

void BoolStat::ReadValue(void* value) const {
  *static_cast<bool*>(value) = _current;
}

bool BoolStat::WriteValue(const void* value) {
  return Change(_current, *static_cast<const bool*>(value));
}

}  // namespace framework
