/*
 * Turns raw pointer steps into handler calls on UI objects. Press, Move and Finish each store the
 * new position, raycast there and compare the hit with what the pointer was over or had pressed.
 * That state lives in one PointerEventData per pointer, which handlers also receive, while
 * _pressed lists the pointers that are down. Release and Cancel both end in Finish and differ in
 * whether a click may follow. Handlers run in the middle of these steps, so targets are held as
 * Refs and state is read again after calls.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>

#include "engine/input/ExecuteEvents.h"
#include "engine/input/PointerInput.h"
#include "engine/ui/GraphicRaycaster.h"

namespace engine {

namespace {

constexpr double kDoubleClickTime = 0.3;

GameObject* ParentOf(GameObject* object) {
  Transform* parent = object ? object->transform().parent() : nullptr;
  return parent ? &parent->gameObject() : nullptr;
}

// Either object can itself be the result: for a panel and its own child this returns the panel.
// Objects under separate roots give null.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
  for (GameObject* x = a; x; x = ParentOf(x))
    for (GameObject* y = b; y; y = ParentOf(y))
      if (x == y)
        return x;
  return nullptr;
}

bool ShouldStartDrag(const PointerEventData& data, int threshold) {
  if (!data.useDragThreshold)
    return true;
  // Measured from the press position, so slow movement adds up over several frames. With a
  // threshold of 10, a move of (6, 8) gives 100 >= 100 and starts the drag.
  const Vector2 moved = data.pressPosition - data.position;
  return glm::dot(moved, moved) >= float(threshold) * float(threshold);
}

}  // namespace

EventSystem* EventSystem::current() {
  PointerInput* input = PointerInput::currentOrNull();
  return input ? &input->eventSystem() : nullptr;
}

void EventSystem::SetEnabled(bool enabled) {
  if (enabled == _enabled)
    return;
  if (!enabled) {
    // Cancel erases from _pressed, so the loop walks a copy.
    for (int id : std::vector<int>(_pressed))
      Cancel(id);
    // A pointer that hovers without being down is not in _pressed and still needs its exit events.
    for (auto& data : _pointers)
      ExitAndEnter(*data, nullptr);
  }
  _enabled = enabled;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
  return GraphicRaycaster::RaycastAll(screenPoint);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  for (const auto& data : _pointers)
    if ((pointerId < 0 || data->pointerId == pointerId) && data->pointerEnter)
      return true;
  return false;
}

const PointerEventData* EventSystem::pointerData(int pointerId) const {
  for (const auto& data : _pointers)
    if (data->pointerId == pointerId)
      return data.get();
  return nullptr;
}

bool EventSystem::IsPressed(int pointerId) const {
  return std::find(_pressed.begin(), _pressed.end(), pointerId) != _pressed.end();
}

// Creates the data at first sight of an id. Each one is allocated separately, so a reference held
// by a caller stays valid when a handler's call adds another pointer and the vector grows.
PointerEventData& EventSystem::Data(int pointerId) {
  for (auto& data : _pointers)
    if (data->pointerId == pointerId)
      return *data;
  auto& made = _pointers.emplace_back(std::make_unique<PointerEventData>());
  made->pointerId = pointerId;
  return *made;
}

void EventSystem::UpdateRaycast(PointerEventData& data) {
  std::vector<RaycastResult> hits = RaycastAll(data.position);
  // Without a hit the result is reset, so the object from the previous raycast does not linger as
  // the target.
  data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : std::move(hits.front());
}

// Handlers may destroy objects, so the chains are taken as Refs before any handler runs.
std::vector<Ref<GameObject>> EventSystem::Chain(GameObject* from, GameObject* stop) {
  std::vector<Ref<GameObject>> chain;
  // `stop` itself is left out; with a null `stop` the chain runs up to the root.
  for (GameObject* object = from; object && object != stop; object = ParentOf(object))
    chain.emplace_back(object);
  return chain;
}

void EventSystem::ExitAndEnter(PointerEventData& data, GameObject* newTarget) {
  GameObject* old = data.pointerEnter.get();
  // With no old and no new target there may still be work: the old target can have been destroyed
  // while its parents are still in `hovered` and are owed an exit.
  if (old == newTarget && (old || data.hovered.empty()))
    return;
  // Exit handlers run before the target is stored and may destroy it, so it is held as a Ref from
  // here on.
  const Ref<GameObject> target = newTarget;
  // Moving between two buttons of one panel makes the panel the common ancestor: one button exits,
  // the other enters and the panel hears nothing.
  GameObject* common = (old && newTarget) ? CommonRoot(old, newTarget) : nullptr;
  std::vector<Ref<GameObject>> leaving = Chain(old, common);
  if (!common) {
    // Everything hovered goes, including objects no longer above the old target.
    for (const Ref<GameObject>& object : data.hovered)
      if (object && std::find(leaving.begin(), leaving.end(), object) == leaving.end())
        leaving.push_back(object);
  }
  const std::vector<Ref<GameObject>> entering = Chain(newTarget, common);
  for (const Ref<GameObject>& object : leaving) {
    std::erase(data.hovered, object);
    ExecuteEvents::Execute<IPointerExitHandler>(object.get(), data,
                                                &IPointerExitHandler::OnPointerExit);
  }
  std::erase_if(data.hovered, [](const Ref<GameObject>& object) { return !object; });
  // Set between the two loops: exit handlers still see the old target in pointerEnter, enter
  // handlers the new one.
  data.pointerEnter = target;
  for (const Ref<GameObject>& object : entering) {
    if (!object)
      continue;
    data.hovered.push_back(object);
    ExecuteEvents::Execute<IPointerEnterHandler>(object.get(), data,
                                                 &IPointerEnterHandler::OnPointerEnter);
  }
}

void EventSystem::Press(int pointerId, Vector2 position, double unscaledTime) {
  if (!_enabled || IsPressed(pointerId))
    return;
  PointerEventData& data = Data(pointerId);
  data.position = position;
  data.delta = {0, 0};
  UpdateRaycast(data);
  const Ref<GameObject> over = data.pointerCurrentRaycast.gameObject;
  data.eligibleForClick = true;
  data.dragging = false;
  // Reset at each press, before OnInitializePotentialDrag below, which is where a drag handler can
  // clear it for this gesture.
  data.useDragThreshold = true;
  data.pressPosition = position;
  data.pointerPressRaycast = data.pointerCurrentRaycast;
  _pressed.push_back(pointerId);
  if (data.pointerEnter.get() != over)
    ExitAndEnter(data, over);

  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      over.get(), data, &IPointerDownHandler::OnPointerDown);
  if (!pressed)
    pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
  // The gap runs from press to press, and lastPress outlives the release. Presses on one handler
  // at 1.0, 1.2 and 1.4 s count 1, 2, 3, since clickTime moves along with each; a press that finds
  // no handler starts again at 1.
  const bool again = pressed && data.lastPress.get() == pressed &&
                     unscaledTime - data.clickTime < kDoubleClickTime;
  data.clickCount = again ? data.clickCount + 1 : 1;
  data.clickTime = unscaledTime;
  data.pointerPress = pressed;
  data.lastPress = pressed;
  data.rawPointerPress = over;

  data.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(over);
  if (GameObject* drag = data.pointerDrag.get())
    ExecuteEvents::Execute<IInitializePotentialDragHandler>(
        drag, data, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void EventSystem::Move(int pointerId, Vector2 position) {
  if (!_enabled)
    return;
  const bool down = IsPressed(pointerId);
  // Only pointer 0 can hover; other pointers are ignored while they are up.
  if (!down && pointerId != 0)
    return;
  PointerEventData& data = Data(pointerId);
  data.delta = position - data.position;
  data.position = position;
  UpdateRaycast(data);
  GameObject* over = data.pointerCurrentRaycast.gameObject.get();
  if (data.pointerEnter.get() != over)
    ExitAndEnter(data, over);
  // Checked again because an enter or exit handler may have cancelled the pointer.
  if (down && IsPressed(pointerId))
    ProcessDrag(data);
}

void EventSystem::ProcessDrag(PointerEventData& data) {
  if (!data.IsPointerMoving() || !data.pointerDrag)
    return;
  if (!data.dragging && ShouldStartDrag(data, _pixelDragThreshold)) {
    ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.get(), data,
                                              &IBeginDragHandler::OnBeginDrag);
    data.dragging = true;
  }
  if (!data.dragging)
    return;
  // If one object handles both press and drag, it keeps the press, and Finish later sends its
  // OnPointerUp and possibly a click.
  if (data.pointerPress.get() != data.pointerDrag.get()) {
    // The drag takes the gesture over: the press ends without a click.
    ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data,
                                              &IPointerUpHandler::OnPointerUp);
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.get(), data, &IDragHandler::OnDrag);
}

void EventSystem::Release(int pointerId, Vector2 position) {
  if (!_enabled || !IsPressed(pointerId))
    return;
  Finish(pointerId, position, true);
}

void EventSystem::Cancel(int pointerId) {
  if (!IsPressed(pointerId))
    return;
  // Reuses the last known position, so handlers see a delta of zero.
  Finish(pointerId, Data(pointerId).position, false);
}

void EventSystem::Finish(int pointerId, Vector2 position, bool allowClick) {
  PointerEventData& data = Data(pointerId);
  data.delta = position - data.position;
  data.position = position;
  UpdateRaycast(data);
  const Ref<GameObject> over = data.pointerCurrentRaycast.gameObject;

  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.get(), data,
                                            &IPointerUpHandler::OnPointerUp);
  // Looked up from the object under the pointer now, so pressing one button and releasing over
  // another clicks neither.
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over.get());
  // Read after OnPointerUp, whose handler may have destroyed the object; the click is then
  // dropped.
  GameObject* pressed = data.pointerPress.get();
  if (allowClick && pressed && pressed == clickHandler && data.eligibleForClick)
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, data,
                                                 &IPointerClickHandler::OnPointerClick);
  // The press is cleared before OnEndDrag goes out, while lastPress, clickTime and clickCount stay
  // for the next Press to compare with.
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  if (data.pointerDrag && data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.get(), data,
                                            &IEndDragHandler::OnEndDrag);
  data.dragging = false;
  data.pointerDrag = nullptr;
  std::erase(_pressed, pointerId);
  // A finger that lifts leaves whatever it was over.
  ExitAndEnter(data, nullptr);
}

}  // namespace engine
