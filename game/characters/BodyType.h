#pragma once
// BodyType: who a contestant's body is shaped for: the player by hand, or a rival of one of the
// mini-games (its factors drawn at random in that game's range).
#include "engine/core/FieldVisitor.h"

namespace game {

enum class BodyType { Custom = 0, Eating = 1, Lifting = 2, SlamDunk = 3 };

inline constexpr engine::EnumName kBodyTypeNames[] = {
    {"Custom", 0}, {"Eating", 1}, {"Lifting", 2}, {"SlamDunk", 3}};
constexpr engine::EnumNames FieldEnumNames(BodyType) {
  return {kBodyTypeNames};
}

}  // namespace game
