#pragma once
// WeightSelectionOverlay: the gauge of the player's bar load against their maximum, with the start
// button that ends weight selection.
//
// Rules:
// - Open: base behaviour; the dimming image stops catching touches (and shows only with
//   ShowBackgroundImage); the first BarbellController
//   with PlayerBarbell is followed (none in the scene: the overlay closes at once); MaxWeight =
//   LevelWeight + ceil(FatFitFactor x 20); gauge 0.
// - A weight change w tweens the gauge to inverse-lerp(0, MaxWeight, w) over 0.5 s (out-back); a
//   gauge already there whose load grew shakes the indicator (1 s, strength 10, vibrato 10,
//   randomness 90).
// - Start button: close, then raise OnWeightSelectionEnd. Close stops listening; gauge 0.
#include <memory>

#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/tween/Tween.h"
#include "framework/navigation/OverlayView.h"

namespace engine {
class Button;
class Image;
class Slider;
class Transform;
}  // namespace engine

namespace game {

class BarbellController;
class WeightSelectionOverlayParams;

class WeightSelectionOverlay final : public framework::OverlayView {
 public:
  static inline engine::OwnedEvent<WeightSelectionOverlay> OnWeightSelectionEnd;

  void Fields(engine::FieldVisitor& f) override;

  using framework::OverlayView::Open;
  void Open(std::shared_ptr<framework::OverlayParams> overlayParams) override;
  void Close() override;
  void OnOpened() override;

  engine::Button* StartButton() const { return _startButton.get(); }
  int MaxWeight() const { return _maxWeight; }
  engine::Slider* Gauge() const { return _slider.get(); }
  engine::Image* BackgroundBlacken() const { return _backgroundBlacken.get(); }
  engine::Transform* Indicator() const { return _indicator.get(); }
  BarbellController* PlayerBarbell() const { return _playerBarbell.get(); }

 private:
  void OnWeightChanged(int weight);
  void OnStartClicked();
  void StopListening();
  // Closes through the overlay manager when it shows this view, so the manager lets go of it.
  void CloseSelf();

  engine::Ref<engine::Slider> _slider;
  engine::Ref<engine::Transform> _indicator;
  engine::Ref<engine::Image> _backgroundBlacken;
  engine::Ref<engine::Button> _startButton;
  engine::Ref<BarbellController> _playerBarbell;
  int _maxWeight = 0;
  int _lastWeight = 0;
  std::shared_ptr<WeightSelectionOverlayParams> _params;
  engine::Tween _gaugeTween;
  engine::Tween _shakeTween;
  engine::Subscription _weightChanged;
  engine::Subscription _startClicked;
};

}  // namespace game
