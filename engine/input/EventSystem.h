#pragma once
// EventSystem: routes each pointer's events to the UI under it, as Unity's event system with its
// touch input module. One per Engine, owned by its PointerInput; EventSystem::current() is the
// current engine's.
//
// Routing, per pointer (positions in screen pixels):
// - The target is the topmost raycast hit (GraphicRaycaster::RaycastAll), or none.
// - Enter/exit: when the target changes, OnPointerExit goes to the objects left (the old target
//   and its parents below the first common ancestor, deepest first), then OnPointerEnter to the
//   ones entered (the new target and its parents below that ancestor, deepest first). A finger
//   enters at its press and exits after its release; finger 0 also hovers while up (mouse).
// - Press: OnPointerDown to the first object up from the target that handles it; when none does,
//   the press goes to the first click handler (pointerPress). The first drag handler up from the
//   target becomes pointerDrag and gets OnInitializePotentialDrag.
// - Drag: once the pointer has moved pixelDragThreshold (10) pixels from the press position
//   (or at once when a handler cleared useDragThreshold), OnBeginDrag, then OnDrag on each
//   frame the pointer moves. When the drag handler is not the press handler, the press handler
//   gets OnPointerUp and loses the click.
// - Release: OnPointerUp to the press handler; OnPointerClick to it if the click handler up
//   from the current target is the same object and the press is still eligibleForClick; then
//   OnEndDrag to the drag handler if dragging; then exit.
// - Cancel: as a release without the click.
// - Presses within 0.3 s (unscaled) on the same handler count up clickCount.
// - A disabled event system (SetEnabled(false)) routes nothing; pointers down at that moment
//   are released first (without a click).
// - Handlers may activate, deactivate or destroy anything; later events of the same step skip
//   the objects that are gone.
#include <memory>
#include <vector>

#include "engine/input/PointerEventData.h"
#include "engine/input/RaycastResult.h"

namespace engine {

class GameObject;

class EventSystem {
 public:
  static constexpr int DefaultDragThreshold = 10;

  EventSystem() = default;
  ~EventSystem() = default;
  EventSystem(const EventSystem&) = delete;
  EventSystem& operator=(const EventSystem&) = delete;

  // The current engine's event system; null without an engine.
  static EventSystem* current();

  int pixelDragThreshold() const { return _pixelDragThreshold; }
  void SetPixelDragThreshold(int pixels) { _pixelDragThreshold = pixels; }
  bool enabled() const { return _enabled; }
  void SetEnabled(bool enabled);

  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;
  // Whether the pointer (-1: any pointer down or hovering) is over a UI element.
  bool IsPointerOverGameObject(int pointerId = -1) const;
  // The pointer's data once it has been seen (kept after release for click counting); null for
  // an unknown pointer. The pointer stays at its address for the event system's life.
  const PointerEventData* pointerData(int pointerId) const;
  bool IsPressed(int pointerId) const;

  // Raw pointer steps, in order (PointerInput calls these).
  void Press(int pointerId, Vector2 position, double unscaledTime);
  void Move(int pointerId, Vector2 position);
  void Release(int pointerId, Vector2 position);
  void Cancel(int pointerId);

 private:
  PointerEventData& Data(int pointerId);
  void UpdateRaycast(PointerEventData& data);
  static std::vector<Ref<GameObject>> Chain(GameObject* from, GameObject* stop);
  void ExitAndEnter(PointerEventData& data, GameObject* newTarget);
  void ProcessDrag(PointerEventData& data);
  void Finish(int pointerId, Vector2 position, bool allowClick);

  int _pixelDragThreshold = DefaultDragThreshold;
  bool _enabled = true;
  std::vector<std::unique_ptr<PointerEventData>> _pointers;
  std::vector<int> _pressed;  // ids of pointers that are down
};

}  // namespace engine
