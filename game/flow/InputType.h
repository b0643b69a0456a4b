#pragma once
// InputType: how InputController reads a drag: a joystick around the press point, an offset
// from the screen centre, or a position scaled to the screen.
#include "engine/core/FieldVisitor.h"

namespace game {

enum class InputType {
  LocalJoystick = 0,
  ScreenSpace = 1,
  ScaledScreenSpace = 2,
};

inline constexpr engine::EnumName kInputTypeNames[] = {
    {"LocalJoystick", 0}, {"ScreenSpace", 1}, {"ScaledScreenSpace", 2}};
constexpr engine::EnumNames FieldEnumNames(InputType) {
  return {kInputTypeNames};
}

}  // namespace game
