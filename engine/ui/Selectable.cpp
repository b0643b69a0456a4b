/*
 * Records whether the pointer is inside or down, and derives the visual state from that on demand.
 * The handlers only set flags, whether or not the control is interactable.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/FieldVisitor.h"

namespace engine {

void Selectable::Fields(FieldVisitor& f) {
  f("_interactable", _interactable);
  f("_targetGraphic", _targetGraphic);
}

void Selectable::OnDisable() {
  // Otherwise a control disabled during a press could still read as pressed when enabled again.
  _isPointerInside = false;
  _isPointerDown = false;
}

bool Selectable::IsInteractable() const {
  return _interactable && isActiveAndEnabled();
}

// The order sets priority: disabled beats pressed, and pressed beats highlighted, so a press
// dragged outside remains pressed.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable())
    return SelectionState::Disabled;
  if (_isPointerDown)
    return SelectionState::Pressed;
  if (_isPointerInside)
    return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button == PointerEventData::InputButton::Left)
    _isPointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button == PointerEventData::InputButton::Left)
    _isPointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData& eventData) {
  (void)eventData;
  _isPointerInside = true;
}

void Selectable::OnPointerExit(PointerEventData& eventData) {
  (void)eventData;
  _isPointerInside = false;
}

}  // namespace engine
