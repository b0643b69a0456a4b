#pragma once
// Button: raises onClick when clicked.
//
// Rules:
// - A click is a left press and release on the button (the event system's click: released over
//   the same handler that took the press, without a drag taking it over) while the button is
//   interactable, active and enabled. Press, slide off and release elsewhere is no click.
// - Press() raises onClick under the same conditions; derived buttons that replace the click
//   handling call it (e.g. from OnPointerUp).
#include "engine/core/OwnedEvent.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  OwnedEvent<Button> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
  // Raises onClick when the button is interactable; returns whether it did.
  bool Press();
};

}  // namespace engine
