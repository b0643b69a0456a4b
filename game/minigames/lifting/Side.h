#pragma once
// Side: the sleeve of a barbell a plate sits on.
#include "engine/core/FieldVisitor.h"

namespace game {

enum class Side { Left = 0, Right = 1 };

inline constexpr engine::EnumName kSideNames[] = {{"Left", 0}, {"Right", 1}};
constexpr engine::EnumNames FieldEnumNames(Side) {
  return {kSideNames};
}

// The other sleeve.
constexpr Side Opposite(Side side) {
  return side == Side::Left ? Side::Right : Side::Left;
}

}  // namespace game
