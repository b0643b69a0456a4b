#pragma once
// InputType: how InputController reads a drag: a joystick around the press point, an offset
// from the screen centre, or a position scaled to the screen.
namespace game {

enum class InputType {
  LocalJoystick = 0,
  ScreenSpace = 1,
  ScaledScreenSpace = 2,
};

}  // namespace game
