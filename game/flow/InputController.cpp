/*
 * Turns the pointer events of one finger into static touch events. OnPointerDown claims the finger
 * in _pointerId, the other gesture handlers drop events from any other finger, and the release or
 * the end of the drag frees it. OnDrag sets _joystickEnabled past the threshold; the routine
 * started in OnBeginDrag waits for that flag, and its normal end raises DragBegin. When the
 * controller is inactive or switched on mid-gesture, _cachedEvent holds the begin until a later
 * OnDrag announces it.
 */
#include "game/flow/InputController.h"

#include "engine/camera/Camera.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "framework/runtime/CoroutineController.h"

namespace game {

SC_REGISTER_COMPONENT(InputController);

using engine::PointerEventData;
using engine::Vector2;
using engine::Vector3;
using framework::CoroutineController;

void InputController::Fields(engine::FieldVisitor& f) {
  f("InputType", InputType);
  f("_raycastCatcher", _raycastCatcher);
}

// At 400 dpi this gives 400 * 0.005 = 2 pixels.
float InputController::DragThresholdPixels() {
  return engine::Screen::dpi() * InitialInputTreshold;
}

void InputController::OnAwake() {
  if (!_raycastCatcher)
    _raycastCatcher = GetComponent<engine::Image>();
}

void InputController::Start() {
  _halfScreen = ScreenSize() / 2.0f;
}

void InputController::OnDisable() {
  StopJoystickWait();
  _cachedEvent.reset();
  _joystickEnabled = false;
  // A disabled controller hears no release: the finger it held must not stay down.
  if (_pointerId >= 0) {
    _pointerId = -1;
    // After a release that ended a drag, the finger stays claimed until OnEndDrag while _isPressed
    // is already false; this test avoids a second Pressed(false) in between.
    if (_isPressed) {
      _isPressed = false;
      Pressed(false);
    }
  }
}

void InputController::Toggle(bool on) {
  _joystickEnabled = false;
  _active = on;
  if (_raycastCatcher)
    _raycastCatcher->SetEnabled(on);
  if (on && _isPressed) {
    // The replay runs before _cachedEvent is set below, because OnDrag would use that event up at
    // once instead of leaving it for the next real update. It works on a copy, as OnDrag takes a
    // mutable reference.
    if (_lastBeginEvent) {
      PointerEventData replay = *_lastBeginEvent;
      OnDrag(replay);
    }
    // Without a drag under way there is nothing to announce: its begin comes as usual.
    _cachedEvent = _lastBeginEvent ? _lastBeginEvent : _dragStartEvent;
  }
  // When switching on, the begin now comes from _cachedEvent; a routine left waiting would
  // announce the same drag a second time.
  StopJoystickWait();
}

void InputController::Reset() {
  // Cleared before the raise, so a listener that asks IsPressed() reads false.
  _isPressed = false;
  Pressed(false);
  Toggle(false);
}

bool InputController::IsOtherFinger(const PointerEventData& eventData) const {
  return eventData.pointerId != _pointerId;
}

void InputController::OnPointerDown(PointerEventData& eventData) {
  // The test for a claimed finger is needed because IsOtherFinger is true for every finger while
  // _pointerId is -1; without it no press could claim the gesture.
  if (_pointerId >= 0 && IsOtherFinger(eventData))
    return;
  _pointerId = eventData.pointerId;
  _joystickEnabled = false;
  _lastBeginEvent.reset();
  _dragStartEvent.reset();
  if (_active)
    PointerDown(eventData.pressPosition);
  _isPressed = true;
  Pressed(true);
}

void InputController::OnPointerUp(PointerEventData& eventData) {
  if (IsOtherFinger(eventData))
    return;
  if (!eventData.dragging)
    _pointerId = -1;  // otherwise the drag's end follows and releases the finger
  if (_active)
    PointerUp();
  // A wait still running at the release is ended here, so no DragBegin follows PointerUp.
  StopJoystickWait();
  _isPressed = false;
  Pressed(false);
  _cachedEvent.reset();
}

void InputController::OnInitializePotentialDrag(PointerEventData& eventData) {
  // The controller recognizes drags itself, at a threshold in inches.
  eventData.useDragThreshold = false;
}

void InputController::OnBeginDrag(PointerEventData& eventData) {
  if (IsOtherFinger(eventData))
    return;
  _dragStartEvent = eventData;
  // The wait ends in a later frame, so the callback keeps its own copy of the event and a
  // reference that it tests again. A stopped wait announces nothing.
  const engine::Ref<InputController> self(this);
  CoroutineController::StartCoroutine(WaitForJoystick(self), WaitJoystickCoroutineKey, true,
                                      [self, beginEvent = eventData](bool isStopped) {
                                        if (!isStopped && self)
                                          self->OnJoystickWaitFinished(beginEvent);
                                      });
}

engine::Routine InputController::WaitForJoystick(engine::Ref<InputController> self) {
  // Also ends when the controller is gone, so the routine does not wait forever.
  while (self && !self->_joystickEnabled)
    co_yield nullptr;
}

void InputController::OnJoystickWaitFinished(const PointerEventData& beginEvent) {
  _idle = false;
  // The drag was recognized while events are off; keeping its begin lets DragBegin still come
  // before the first Dragging.
  if (!_active) {
    _cachedEvent = beginEvent;
    return;
  }
  _lastBeginEvent = beginEvent;
  DragBegin(Vector3(beginEvent.pressPosition, 0));
}

void InputController::StopJoystickWait() {
  if (CoroutineController::IsCoroutineRunning(WaitJoystickCoroutineKey))
    CoroutineController::StopCoroutine(WaitJoystickCoroutineKey);
}

void InputController::OnDrag(PointerEventData& eventData) {
  if (IsOtherFinger(eventData))
    return;
  // Measured straight from the press point, not along the path. Once set, the flag survives the
  // finger moving back, until the drag ends or the controller is toggled or disabled.
  if (!_joystickEnabled &&
      glm::distance(eventData.position, eventData.pressPosition) > DragThresholdPixels())
    _joystickEnabled = true;
  if (InputType == InputType::ScaledScreenSpace) {
    ScaledDragging(Vector3(InputDirection(eventData), 0));
    return;
  }
  if (InputType == InputType::LocalJoystick && !_joystickEnabled)
    return;
  const Vector2 direction = InputDirection(eventData);
  const Vector3 world = WorldDirection(direction);
  if (!_active)
    return;
  // Emptied before the raise, so a listener that leads back into OnDrag does not announce the same
  // begin twice.
  if (_cachedEvent) {
    const Vector2 press = _cachedEvent->pressPosition;
    _cachedEvent.reset();
    DragBegin(Vector3(press, 0));
  }
  Dragging(eventData.position, eventData.delta);
  DragInProgress(world, Vector3(direction, 0));
}

void InputController::OnEndDrag(PointerEventData& eventData) {
  if (IsOtherFinger(eventData))
    return;
  // OnPointerUp left the finger claimed while it was dragging, so that this event would pass the
  // filter above.
  _pointerId = -1;
  _joystickEnabled = false;
  _idle = true;
  if (_active)
    DragEnd(eventData);
  else
    _cachedEvent.reset();
}

Vector2 InputController::InputDirection(const PointerEventData& eventData) const {
  switch (InputType) {
    case InputType::LocalJoystick:
      return eventData.position - eventData.pressPosition;
    case InputType::ScreenSpace:
      return eventData.position - _halfScreen;
    case InputType::ScaledScreenSpace:
      // A touch at (540, 480) on a 1080 x 1920 screen gives (0.5, 0.25).
      return eventData.position / ScreenSize();
  }
  return {0, 0};
}

Vector2 InputController::ScreenSize() {
  return Vector2(float(engine::Screen::width()), float(engine::Screen::height()));
}

Vector3 InputController::WorldDirection(Vector2 direction) {
  if (!_mainCamera)
    _mainCamera = engine::Camera::main();
  // Only the yaw is applied, so a tilted camera does not lift the direction off the ground plane,
  // and its length stays that of the input.
  const float yaw = _mainCamera ? _mainCamera->transform().eulerAngles().y : 0.0f;
  return engine::Quat::AngleAxis(yaw, Vector3(0, 1, 0)) * Vector3(direction.x, 0, direction.y);
}

}  // namespace game
