#pragma once
// RigidbodyConstraints: axes a Rigidbody may not move along or turn about (world axes), as
// Unity's flags; combine with |.
#include "engine/core/FieldVisitor.h"

namespace engine {

enum class RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};

// Authored as a list of these names; the combined ones first, so that they are written when
// they apply.
inline constexpr EnumName kRigidbodyConstraintsNames[] = {
    {"None", 0},
    {"FreezeAll", 126},
    {"FreezePosition", 14},
    {"FreezeRotation", 112},
    {"FreezePositionX", 2},
    {"FreezePositionY", 4},
    {"FreezePositionZ", 8},
    {"FreezeRotationX", 16},
    {"FreezeRotationY", 32},
    {"FreezeRotationZ", 64},
};
constexpr EnumNames FieldEnumNames(RigidbodyConstraints) {
  return {kRigidbodyConstraintsNames, true};
}

constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
  return RigidbodyConstraints(int(a) | int(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
  return (int(set) & int(flag)) == int(flag);
}

}  // namespace engine
