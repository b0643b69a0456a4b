/*
 * Runs the timing bar: opening it colours the sticks, sweeps the slider from 0 and subscribes to
 * taps. Either a tap or the end of the sweep leads to StopPin, which judges the slider's value
 * once and reports it through PinStopped. The popup then stays open until the game controller
 * announces the end of the level.
 */
#include "game/minigames/slamdunk/BasketballGamePopUp.h"

#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/minigames/slamdunk/BasketballAnimationController.h"
#include "game/minigames/slamdunk/BasketballGameController.h"
#include "game/minigames/slamdunk/BasketballGamePopUpParams.h"

namespace game {

SC_REGISTER_COMPONENT(BasketballGamePopUp);

void BasketballGamePopUp::Fields(engine::FieldVisitor& f) {
  framework::PopupView::Fields(f);
  f("_slider", _slider);
  f("_sticks", _sticks);
  f("_colors", _colors);
  f("_greenStartIndex", _greenStartIndex);
  f("_greenStartInterval", _greenStartInterval);
}

void BasketballGamePopUp::Open(std::shared_ptr<framework::PopupParams> popupParams) {
  // The cast must come before the pointer is moved into the base call. Parameters of another type
  // give null, and SetSticksColors then keeps the previous colours and green end.
  _params = std::dynamic_pointer_cast<BasketballGamePopUpParams>(popupParams);
  if (!_params)
    engine::Debug::LogError(
        "BasketballGamePopUp: opened without BasketballGamePopUpParams; the sticks stay as they "
        "are");
  PopupView::Open(std::move(popupParams));
  if (engine::Slider* slider = _slider.get()) {
    slider->SetInteractable(true);
    // Reset before MovePin, which starts its sweep from the slider's current value.
    slider->SetValue(0);
  }
  _isSliderEnded = false;
  _pinStopped = false;
  SetSticksColors();
  MovePin();
  Unsubscribe();
  _levelCompleted = BasketballGameController::LevelCompleted.Add([this] {
    _levelCompleted.Remove();
    Close();
  });
  _tapped = BasketballAnimationController::Tapped.Add([this] { StopPin(); });
}

void BasketballGamePopUp::Close() {
  Unsubscribe();
  // Stops the sweep, so it cannot reach its end and report a stop after closing.
  _pinTween.Kill();
  PopupView::Close();
}

void BasketballGamePopUp::Unsubscribe() {
  _levelCompleted.Remove();
  _tapped.Remove();
}

// For example, 0 gives one stick, 0.3 two, 0.5 three and 1 four.
int BasketballGamePopUp::GreenStickCountFor(float legLenghtFactor) {
  if (legLenghtFactor <= 0)
    return 1;
  if (legLenghtFactor < 0.5f)
    return 2;
  if (legLenghtFactor < 1)
    return 3;
  return 4;
}

float BasketballGamePopUp::GreenEndIntervalFor(int greenSticks) {
  constexpr float Ends[] = {7.45f, 8.45f, 9.45f, 10.45f};
  // The clamp keeps the index within 0 to 3; two green sticks pick index 1, which is 8.45.
  return Ends[engine::Mathf::Clamp(greenSticks, 1, 4) - 1];
}

void BasketballGamePopUp::SetSticksColors() {
  if (!_params)
    return;
  _greenStickCount = GreenStickCountFor(_params->PointsToCustomization);
  _greenEndInterval = GreenEndIntervalFor(_greenStickCount);
  const int lastGreen = _greenStartIndex + _greenStickCount - 1;
  for (int i = 0; i < int(_sticks.size()); ++i) {
    engine::Image* stick = _sticks[size_t(i)].get();
    if (!stick)
      continue;
    // With a start index of 3 and two green sticks, lastGreen is 4, so sticks 3 and 4 are green.
    // Colour 0 is reserved for them; the others draw from index 1 on, or keep their colour if
    // there is no second one.
    const bool green = i >= _greenStartIndex && i <= lastGreen;
    if (green && !_colors.empty())
      stick->SetColor(_colors[0]);
    else if (!green && _colors.size() > 1)
      stick->SetColor(_colors[size_t(engine::Random::Range(1, int(_colors.size())))]);
  }
}

void BasketballGamePopUp::MovePin() {
  _pinTween.Kill();
  engine::Ref<engine::Slider> slider = _slider;
  engine::Ref<BasketballGamePopUp> self(this);
  const float from = slider ? slider->value() : 0.0f;
  _pinTween = engine::DOVirtual::Float(from, PinEndValue, PinDuration,
                                       [slider](float value) {
                                         if (slider)
                                           slider->SetValue(value);
                                       })
                  .SetEase(engine::Ease::Linear)
                  .SetTarget(this)
                  .OnComplete([self] {
                    if (!self)
                      return;
                    // Must be set before StopPin, which reads it to tell a finished sweep from a
                    // tap.
                    self->_isSliderEnded = true;
                    self->StopPin();
                  });
}

bool BasketballGamePopUp::IsInGreenZone(float value) const {
  // Both bounds are exclusive: with two green sticks, a value of exactly 8.45 misses.
  return _greenStartInterval < value && value < _greenEndInterval;
}

float BasketballGamePopUp::PinValue() const {
  return _slider ? _slider->value() : 0.0f;
}

void BasketballGamePopUp::StopPin() {
  if (_pinStopped)
    return;
  // Set before the event goes out, so a tap and the end of the sweep cannot both be judged.
  _pinStopped = true;
  _tapped.Remove();
  if (engine::Slider* slider = _slider.get())
    slider->SetInteractable(false);
  if (IsInGreenZone(PinValue())) {
    PinStopped.Invoke(true, false);
  } else {
    // A missed tap sends this report alone; a sweep that ends outside the zone sends a second one
    // with the ended flag.
    PinStopped.Invoke(false, false);
    if (_isSliderEnded)
      PinStopped.Invoke(false, true);
  }
  _pinTween.Kill();
}

}  // namespace game
