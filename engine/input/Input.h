#pragma once
// Input: Unity's polling API over the current engine's PointerInput, for game code that reads
// touches in Update. Values describe the current frame (set in its InputPlatform phase).
//
// Rules:
// - Without an engine everything reads as "nothing pressed"; SetMultiTouchEnabled is then
//   ignored.
// - Mouse button 0 follows the primary finger (the one that went down while no other was);
//   mousePosition is its last position, kept after it lifts. Buttons other than 0 never press.
// - GetTouch with an index outside [0, touchCount()) logs an error and returns a default Touch.
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Math.h"

namespace engine {

class Input {
 public:
  static int touchCount();
  static Touch GetTouch(int index);
  static bool multiTouchEnabled();
  static void SetMultiTouchEnabled(bool value);

  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
};

}  // namespace engine
