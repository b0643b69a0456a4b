/*
 * Runs the body sliders against a shared point budget and reports accepted values through static
 * events. Open resets the sliders and the accepted fractions and arms the frame check; Update then
 * totals the sliders each frame and either accepts them or puts the last accepted ones back. The
 * budget comes from the parameters kept at opening. Close disarms the check before it tells
 * listeners that customization is done.
 */
#include "game/characters/CharCustomizationPopUp.h"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

SC_REGISTER_COMPONENT(game::CharCustomizationPopUp);

namespace game {

namespace {

// A slider's value as a fraction of its maximum (0 for a slider without range).
float Fraction(const engine::Slider& slider) {
  const float maximum = slider.maxValue();
  return maximum != 0 ? slider.value() / maximum : 0.0f;
}

}  // namespace

void CharCustomizationPopUp::Fields(engine::FieldVisitor& f) {
  PopupView::Fields(f);
  f("_fatFitSlider", _fatFitSlider);
  f("_armLenghtSlider", _armLenghtSlider);
  f("_legLenghtSlider", _legLenghtSlider);
  f("_skillPointsText", _skillPointsText);
  f("_skillPoints", _skillPoints);
}

std::string CharCustomizationPopUp::FormatPoints(float points) {
  if (points == 0)
    points = 0;  // no "-0"
  char buffer[32];
  // The result is not null-terminated, so the string is built from the written range.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, points);
  return std::string(buffer, result.ptr);
}

int CharCustomizationPopUp::PointsToCustomization() const {
  return _params ? _params->PointsToCustomization : 0;
}

void CharCustomizationPopUp::Open(std::shared_ptr<framework::PopupParams> popupParams) {
  // The cast has to come before popupParams is moved into the base call below.
  _params = std::dynamic_pointer_cast<CharCustomizationPopUpParams>(popupParams);
  if (!_params)
    engine::Debug::LogError(
        "CharCustomizationPopUp: opened without CharCustomizationPopUpParams; no points to "
        "spend");
  PopupView::Open(std::move(popupParams));
  _missingLogged = false;
  // Zero fractions match the centred sliders, so an over-budget first move returns to the centre.
  _legLenghtFactor = 0;
  _armLenghtFactor = 0;
  _fatFitFactor = 0;
  _points = 0;
  for (engine::Slider* slider : {FatFitSlider(), ArmLenghtSlider(), LegLenghtSlider()})
    if (slider)
      slider->SetValue(0);
  if (engine::Text* label = _skillPointsText.get())
    label->SetText(_skillPoints + std::to_string(PointsToCustomization()));
  _isOpen = true;
}

void CharCustomizationPopUp::Close() {
  // Cleared first, so no later Update raises value events once the listeners have finished.
  _isOpen = false;
  CharCustomizationDone.Invoke();
  PopupView::Close();
}

void CharCustomizationPopUp::Update() {
  if (!_isOpen)
    return;
  if (!HasControls()) {
    if (!_missingLogged)
      engine::Debug::LogError(
          "CharCustomizationPopUp: a slider or the skill points text is missing");
    _missingLogged = true;
    return;
  }
  CheckPointLimit();
}

bool CharCustomizationPopUp::HasControls() const {
  return _fatFitSlider && _armLenghtSlider && _legLenghtSlider && _skillPointsText;
}

// With a budget of 3 and accepted sliders at 1, 1 and 1, dragging one to 1.5 gives 3.5, so all
// three return to their accepted values. A total exactly on the budget is accepted.
void CharCustomizationPopUp::CheckPointLimit() {
  engine::Slider& fatFit = *_fatFitSlider;
  engine::Slider& arm = *_armLenghtSlider;
  engine::Slider& leg = *_legLenghtSlider;
  const float fatFitValue = fatFit.value();
  const float armValue = arm.value();
  const float legValue = leg.value();
  // Absolute values make a move to either side of zero cost points.
  _points = std::fabs(fatFitValue) + std::fabs(armValue) + std::fabs(legValue);
  if (_points > float(PointsToCustomization())) {
    // Over budget: the last accepted values come back; the frame after sees them.
    fatFit.SetValue(_fatFitFactor * fatFit.maxValue());
    arm.SetValue(_armLenghtFactor * arm.maxValue());
    leg.SetValue(_legLenghtFactor * leg.maxValue());
    return;
  }
  ShowPoints(float(PointsToCustomization()) - _points);
  // Stored only after the budget check, so a restore always lands on an affordable combination.
  _fatFitFactor = Fraction(fatFit);
  _armLenghtFactor = Fraction(arm);
  _legLenghtFactor = Fraction(leg);
  LegLenghtValueChanged.Invoke(legValue);
  ArmLenghtValueChanged.Invoke(armValue);
  FatFitValueChanged.Invoke(fatFitValue);
}

void CharCustomizationPopUp::ShowPoints(float points) {
  _skillPointsText->SetText(_skillPoints + FormatPoints(points));
}

}  // namespace game
