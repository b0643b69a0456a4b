/*
 * Turns a left pointer click into onClick by way of Press, which does nothing and returns false
 * while the button is not interactable.
 */
#include "engine/ui/Button.h"

#include "engine/core/ComponentRegistry.h"

SC_REGISTER_COMPONENT(engine::Button);

namespace engine {

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != PointerEventData::InputButton::Left)
    return;
  Press();
}

bool Button::Press() {
  if (!IsInteractable())
    return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine
