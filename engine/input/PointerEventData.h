#pragma once
// PointerEventData: what the event system knows about one pointer (a finger or the mouse) while
// it routes its events; handlers receive it by reference for the duration of the call.
//
// Positions are screen pixels (origin bottom-left, +y up). Handlers may change
// useDragThreshold (in OnInitializePotentialDrag) and eligibleForClick; other fields are the
// event system's bookkeeping.
#include <vector>

#include "engine/core/Ref.h"
#include "engine/input/RaycastResult.h"
#include "engine/math/Math.h"

namespace engine {

class GameObject;

struct PointerEventData {
  enum class InputButton { Left = 0, Right = 1, Middle = 2 };

  int pointerId = 0;  // the finger id (the desktop's mouse is finger 0)
  Vector2 position{0, 0};
  Vector2 delta{0, 0};  // since the previous event of this pointer
  Vector2 pressPosition{0, 0};
  InputButton button = InputButton::Left;

  Ref<GameObject> pointerEnter;          // the object the pointer is over (entered)
  Ref<GameObject> pointerPress;          // the handler that took the press (down or click)
  Ref<GameObject> rawPointerPress;       // the object hit at the press
  Ref<GameObject> pointerDrag;           // the drag handler of the press
  Ref<GameObject> lastPress;             // the press handler of the previous press (click counting)
  std::vector<Ref<GameObject>> hovered;  // every object entered, deepest first
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;

  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int clickCount = 0;
  double clickTime = -1;  // unscaled time of the last press

  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
