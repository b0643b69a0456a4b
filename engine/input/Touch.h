#pragma once
// Touch: one finger on the screen in the current frame, as Unity's Input.GetTouch reports it.
#include "engine/math/Math.h"

namespace engine {

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
  int fingerId = 0;
  Vector2 position{0, 0};
  Vector2 rawPosition{0, 0};    // where the finger went down
  Vector2 deltaPosition{0, 0};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
  int tapCount = 1;
};

}  // namespace engine
