#pragma once
// KesButton: a button with press feedback: it shrinks to 0.9 while held and clicks on release,
// not on the toolkit's click.
//
// Rules:
// - Pointer down on an interactable button presses it (isPressed) and tweens the scale to 0.9
//   over 0.2 s.
// - Pointer up while pressed and still over the button (isTargeted) raises the click (Press:
//   onClick, if still interactable); a pressed release always ends the interaction.
// - The toolkit's pointer click is ignored: a click is raised only from pointer up.
// - Pointer exit (dragging off) ends the interaction: releasing outside never clicks.
// - Ending the interaction clears isPressed and tweens the scale back to 1 over 0.2 s.
#include <string_view>

#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"

namespace framework {

class KesButton : public engine::Button {
 public:
  std::string_view TypeName() const override;

  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;

  bool isTargeted = false;
  bool isPressed = false;

 private:
  void EndInteraction();
  void ScaleTo(float scale);

  engine::Tween _scaleTween;
};

}  // namespace framework
