/*
 * Tracks press and hover in two flags, so that a release counts as a click only while both are
 * set. Each change of press state also starts a scale tween.
 */
#include "framework/navigation/KesButton.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/TransformTweens.h"

SC_REGISTER_COMPONENT(framework::KesButton);

namespace framework {

namespace {
constexpr float PressedScale = 0.9f;
constexpr float FeedbackDuration = 0.2f;
}  // namespace

std::string_view KesButton::TypeName() const {
  return engine::ComponentRegistry::NameOf(typeid(*this));
}

void KesButton::OnPointerDown(engine::PointerEventData& eventData) {
  Selectable::OnPointerDown(eventData);
  if (!IsInteractable())
    return;
  isPressed = true;
  ScaleTo(PressedScale);
}

void KesButton::OnPointerUp(engine::PointerEventData& eventData) {
  Selectable::OnPointerUp(eventData);
  if (!isPressed)
    return;
  // Leaving the button already cleared isPressed, so pressing, dragging off, coming back and
  // releasing does not click.
  if (isTargeted)
    Press();
  EndInteraction();
}

void KesButton::OnPointerClick(engine::PointerEventData& eventData) {
  (void)eventData;
}

void KesButton::OnPointerEnter(engine::PointerEventData& eventData) {
  Selectable::OnPointerEnter(eventData);
  isTargeted = true;
}

void KesButton::OnPointerExit(engine::PointerEventData& eventData) {
  Selectable::OnPointerExit(eventData);
  isTargeted = false;
  EndInteraction();
}

void KesButton::EndInteraction() {
  isPressed = false;
  // Also runs when the pointer leaves without a press, where it just tweens towards the normal
  // scale.
  ScaleTo(1);
}

void KesButton::ScaleTo(float scale) {
  // The newer feedback wins over one still running.
  _scaleTween.Kill();
  _scaleTween =
      engine::DOScale(transform(), engine::Vector3(scale, scale, scale), FeedbackDuration);
}

}  // namespace framework
