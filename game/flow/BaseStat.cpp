/*
 * Sets the dirty flag before raising Changed, so listeners already see it, and rejects any type
 * but the stat's own.
 */
#include "game/flow/BaseStat.h"

#include "game/flow/InvalidCastException.h"

namespace game {

void BaseStat::SetIsDirty(bool dirty) {
  _isDirty = dirty;
  if (dirty)
    Changed.Invoke();
}

void BaseStat::ValidateType(std::type_index type) const {
  if (type != GetStatType())
    throw InvalidCastException::WrongStatType(GetStatType(), type);
}

}  // namespace game
