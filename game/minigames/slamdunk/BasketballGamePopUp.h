#pragma once
// BasketballGamePopUp: the slam-dunk timing popup: a pin sweeping a slider along a row of
// coloured sticks, some of them green; the player's tap (or the end of the sweep) stops it.
//
// Rules:
// - Open: keep the parameters, slider to 0, colour the sticks, start the pin; close when
//   BasketballGameController::LevelCompleted is raised; stop the pin on
//   BasketballAnimationController::Tapped.
// - Sticks, by the leg-length factor f: k green sticks, k = 1 (f <= 0), 2 (0 < f < 0.5),
//   3 (0.5 <= f < 1), 4 (f >= 1), from _greenStartIndex on, colour entry 0; every other stick a
//   random entry from 1 to the last. The zone ends at 7.45, 8.45, 9.45, 10.45 for k = 1..4.
//   Without parameters nothing is coloured (and the zone is left as it was).
// - The pin goes 0 -> 12 over 5 s, linear; at the end StopPin runs with the sweep ended.
// - StopPin (once per opening): stop listening to Tapped, slider non-interactive, in the zone when
//   _greenStartInterval < value < _greenEndInterval (exclusive). Raises PinStopped(true, false)
//   in the zone, else PinStopped(false, false) and, when the sweep ended, PinStopped(false, true).
#include <memory>
#include <vector>

#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/tween/Tween.h"
#include "framework/navigation/PopupView.h"

namespace engine {
class Image;
class Slider;
}  // namespace engine

namespace game {

class BasketballGamePopUpParams;

class BasketballGamePopUp final : public framework::PopupView {
 public:
  static constexpr float PinEndValue = 12;
  static constexpr float PinDuration = 5;

  // (isCorrectPlace, isSliderEnded)
  static inline engine::OwnedEvent<BasketballGamePopUp, bool, bool> PinStopped;

  void Fields(engine::FieldVisitor& f) override;

  using framework::PopupView::Open;
  void Open(std::shared_ptr<framework::PopupParams> popupParams) override;
  void Close() override;

  void SetSticksColors();
  void MovePin();
  void StopPin();

  // Green sticks for a leg-length factor, and the end of their zone.
  static int GreenStickCountFor(float legLenghtFactor);
  static float GreenEndIntervalFor(int greenSticks);
  // The zone test StopPin applies (both bounds exclusive).
  bool IsInGreenZone(float value) const;

  // --- what the runner and the bot read ---
  float PinValue() const;
  float GreenZoneMin() const { return _greenStartInterval; }
  float GreenZoneMax() const { return _greenEndInterval; }
  int GreenStickCount() const { return _greenStickCount; }
  bool IsSliderEnded() const { return _isSliderEnded; }
  bool IsPinMoving() const { return _pinTween.IsActive(); }
  engine::Slider* PinSlider() const { return _slider.get(); }
  const std::vector<engine::Ref<engine::Image>>& Sticks() const { return _sticks; }
  const std::vector<engine::Color>& Colors() const { return _colors; }
  int GreenStartIndex() const { return _greenStartIndex; }

 private:
  void Unsubscribe();
  void CloseSelf();

  engine::Ref<engine::Slider> _slider;
  std::vector<engine::Ref<engine::Image>> _sticks;
  std::vector<engine::Color> _colors;
  int _greenStartIndex = 7;
  float _greenStartInterval = 6.75f;
  float _greenEndInterval = 0;
  int _greenStickCount = 0;
  engine::Tween _pinTween;
  bool _isSliderEnded = false;
  bool _pinStopped = false;
  std::shared_ptr<BasketballGamePopUpParams> _params;
  engine::Subscription _levelCompleted;
  engine::Subscription _tapped;
};

}  // namespace game
