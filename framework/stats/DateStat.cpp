#include "framework/stats/DateStat.h"

#include "framework/stats/ClampToRange.h"

namespace framework {

void DateStat::ReadValue(void* value) const {
  *static_cast<engine::DateTime*>(value) = CurrentDate();
}

bool DateStat::WriteValue(const void* value) {
  const int64_t ticks = static_cast<const engine::DateTime*>(value)->Ticks();
  return Change(_current, ClampToRange(ticks, _min, _max));
}

}  // namespace framework
