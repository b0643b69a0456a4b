#pragma once
// InputController: the scene singleton that turns the UI pointer events of a full-screen
// raycast catcher into the game's touch events: taps, presses and drags.
//
// Events (static; subscribe with Add, keep the Subscription):
//   Pressed(bool)                  true on press, false on release and on Reset; always raised
//   PointerDown(press position)    on press
//   PointerUp()                    on release
//   DragBegin((press x, press y, 0))  when a drag is recognized (see below)
//   Dragging(position, delta)      every drag update that passes the filter
//   ScaledDragging((x / width, y / height, 0))  every drag update in ScaledScreenSpace; always
//   DragInProgress(world direction, (input x, input y, 0))  together with Dragging
//   DragEnd(event)                 when the drag ends
// All but Pressed and ScaledDragging are raised only while the controller is active (Toggle).
//
// Rules:
// - Positions are screen pixels, origin bottom-left. One finger at a time: while a finger is
//   down, the events of other fingers are ignored, up to their release.
// - The catcher is the Image set in the scene, else the Image on the controller's own object;
//   Toggle enables and disables it.
// - The controller clears the event system's drag threshold for its catcher and recognizes a
//   drag itself once the finger is more than Screen::dpi() x InitialInputTreshold pixels from
//   the press. DragBegin comes from the "WaitForJoystick" routine, which looks once per frame
//   after Update, from the frame after the drag began: it follows the drag update that
//   recognized the drag (in that frame at the earliest), never precedes it.
// - In LocalJoystick, drag updates before the drag is recognized raise nothing. The world
//   direction is the input direction (x, 0, y) turned by the yaw of Camera::main() (found on
//   first use; no turn without one). Screen sizes are Screen's.
// - Order: PointerDown, then Pressed(true); Dragging, then DragInProgress; on release
//   PointerUp, Pressed(false), then DragEnd (when the finger had moved).
// - Idle() starts true.
#include <optional>

#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/input/EventInterfaces.h"
#include "engine/input/PointerEventData.h"
#include "engine/math/Math.h"
#include "engine/routines/Routine.h"
#include "framework/runtime/SingletonBehaviour.h"
#include "game/flow/InputType.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

namespace game {

class InputController final : public framework::SingletonBehaviour<InputController>,
                              public engine::IPointerDownHandler,
                              public engine::IPointerUpHandler,
                              public engine::IInitializePotentialDragHandler,
                              public engine::IBeginDragHandler,
                              public engine::IDragHandler,
                              public engine::IEndDragHandler {
 public:
  // Inches a finger must travel from the press point before a drag counts.
  static constexpr float InitialInputTreshold = 0.005f;
  static constexpr const char* WaitJoystickCoroutineKey = "WaitForJoystick";

  static inline engine::OwnedEvent<InputController, bool> Pressed;
  static inline engine::OwnedEvent<InputController, engine::Vector2> PointerDown;
  static inline engine::OwnedEvent<InputController> PointerUp;
  static inline engine::OwnedEvent<InputController, engine::Vector3> DragBegin;
  static inline engine::OwnedEvent<InputController, engine::Vector2, engine::Vector2> Dragging;
  static inline engine::OwnedEvent<InputController, engine::Vector3> ScaledDragging;
  static inline engine::OwnedEvent<InputController, engine::Vector3, engine::Vector3>
      DragInProgress;
  static inline engine::OwnedEvent<InputController, const engine::PointerEventData&> DragEnd;

  // A finger is down on the catcher.
  static bool IsPressed() { return _isPressed; }
  // No drag under way: true after a drag ended, false once a new one is recognized.
  bool Idle() const { return _idle; }
  bool active() const { return _active; }

  // Set in the scene.
  game::InputType InputType = game::InputType::LocalJoystick;

  void Fields(engine::FieldVisitor& f) override;

  // Switches the delivery of events on or off and shows or hides the catcher. Switching on
  // while a finger is down replays the last drag start and makes the next drag update raise
  // DragBegin again.
  void Toggle(bool on);
  // Forgets the finger: IsPressed false, Pressed(false), then Toggle(false).
  void Reset();

  // Pixels the finger must travel before a drag is recognized on this screen.
  static float DragThresholdPixels();

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnInitializePotentialDrag(engine::PointerEventData& eventData) override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

 protected:
  void OnAwake() override;
  void Start() override;
  void OnDisable() override;

 private:
  static engine::Routine WaitForJoystick(engine::Ref<InputController> self);
  void OnJoystickWaitFinished(const engine::PointerEventData& beginEvent);
  void StopJoystickWait();
  // Not the finger that owns the gesture (every finger when none does).
  bool IsOtherFinger(const engine::PointerEventData& eventData) const;
  engine::Vector2 InputDirection(const engine::PointerEventData& eventData) const;
  engine::Vector3 WorldDirection(engine::Vector2 direction);
  static engine::Vector2 ScreenSize();

  static inline bool _isPressed = false;

  engine::Ref<engine::Image> _raycastCatcher;
  engine::Ref<engine::Camera> _mainCamera;  // looked up on first use
  bool _active = true;
  engine::Vector2 _halfScreen{0, 0};
  bool _joystickEnabled = false;
  bool _idle = true;
  int _pointerId = -1;  // the finger that owns the gesture; -1 while none is down
  engine::Vector2 _pressPosition{0, 0};
  std::optional<engine::PointerEventData> _cachedEvent;
  std::optional<engine::PointerEventData> _lastBeginEvent;
  std::optional<engine::PointerEventData> _dragStartEvent;  // this gesture's begin-drag
};

}  // namespace game
