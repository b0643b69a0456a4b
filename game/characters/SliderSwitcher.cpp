/*
 * Mirrors a slider's signed value onto two fill images. Slider events and the initial call in
 * OnEnable both go through OnValueChanged, which computes one fill amount and enables the image
 * matching the sign.
 */
#include "game/characters/SliderSwitcher.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

SC_REGISTER_COMPONENT(game::SliderSwitcher);

namespace game {

void SliderSwitcher::Fields(engine::FieldVisitor& f) {
  f("_leftFill", _leftFill);
  f("_rightFill", _rightFill);
  f("_slider", _slider);
}

void SliderSwitcher::OnEnable() {
  engine::Slider* slider = _slider.get();
  if (!slider)
    return;
  _listener = slider->onValueChanged.Add([this](float value) { OnValueChanged(value); });
  OnValueChanged(slider->value());
}

void SliderSwitcher::OnDisable() {
  _listener.Remove();
}

void SliderSwitcher::OnValueChanged(float value) {
  const engine::Slider* slider = _slider.get();
  const float maximum = slider ? slider->maxValue() : 1.0f;
  // With a maximum of 2, a value of -0.5 gives 0.25, shown on the left. A zero maximum gives 0
  // instead of a division by zero.
  _fillAmount = maximum != 0 ? std::fabs(value) / maximum : 0.0f;
  if (engine::Image* right = _rightFill.get()) {
    // At exactly 0 both tests fail, so neither image is shown.
    right->SetEnabled(value > 0);
    right->SetFillAmount(_fillAmount);
  }
  if (engine::Image* left = _leftFill.get()) {
    left->SetEnabled(value < 0);
    left->SetFillAmount(_fillAmount);
  }
}

}  // namespace game
