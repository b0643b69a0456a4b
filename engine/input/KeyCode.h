#pragma once
// KeyCode: the keys the front ends report (Unity's codes for them). Android's back button
// arrives as Escape, as in Unity.
namespace engine {

enum class KeyCode {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  B = 98,
  F1 = 282,
  F2 = 283,
  F3 = 284,
  F4 = 285,
};

}  // namespace engine
