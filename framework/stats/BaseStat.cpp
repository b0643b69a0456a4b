#include "framework/stats/BaseStat.h"

#include "framework/stats/InvalidCastException.h"

namespace framework {

void BaseStat::SetIsDirty(bool dirty) {
  _isDirty = dirty;
  if (dirty)
    Changed.Invoke();
}

void BaseStat::ValidateType(std::type_index type) const {
  if (type != GetStatType())
    throw InvalidCastException::WrongStatType(GetStatType(), type);
}

}  // namespace framework
