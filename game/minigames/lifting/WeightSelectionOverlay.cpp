/*
 * Shows how close the player's bar load is to their maximum and ends weight selection when the
 * start button is pressed. Open computes the maximum, subscribes to the player barbell and the
 * button, and resets the gauge; each weight change then replaces the running gauge tween with one
 * that starts from the value now shown. The start button closes the view and raises the static
 * OnWeightSelectionEnd, which other components subscribe to. Both Open and Close drop the
 * subscriptions, so reopening never doubles them.
 */
#include "game/minigames/lifting/WeightSelectionOverlay.h"

#include <cmath>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/math/Math.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "framework/navigation/Nav.h"
#include "framework/navigation/OverlayManager.h"
#include "game/minigames/lifting/BarbellController.h"
#include "game/minigames/lifting/WeightSelectionOverlayParams.h"

namespace game {

SC_REGISTER_COMPONENT(WeightSelectionOverlay);

namespace {
constexpr float FatFitWeight = 20;  // pounds of maximum per unit of the (tripled) fat/fit factor
constexpr float GaugeDuration = 0.5f;
constexpr float PinnedTolerance = 0.01f;
constexpr float ShakeDuration = 1;
constexpr float ShakeStrength = 10;
constexpr int ShakeVibrato = 10;
constexpr float ShakeRandomness = 90;
}  // namespace

void WeightSelectionOverlay::Fields(engine::FieldVisitor& f) {
  framework::OverlayView::Fields(f);
  f("_slider", _slider);
  f("_indicator", _indicator);
  f("_backgroundBlacken", _backgroundBlacken);
  f("_startButton", _startButton);
}

void WeightSelectionOverlay::Open(std::shared_ptr<framework::OverlayParams> overlayParams) {
  framework::OverlayView::Open(overlayParams);
  _params = std::dynamic_pointer_cast<WeightSelectionOverlayParams>(overlayParams);
  // The plates behind the overlay must stay draggable.
  if (_backgroundBlacken) {
    _backgroundBlacken->SetRaycastTarget(false);
    // When the dimming image sits on the overlay's own object, that object is left alone, because
    // switching it off would hide the whole overlay.
    if (overlayParams && &_backgroundBlacken->gameObject() != &gameObject())
      _backgroundBlacken->gameObject().SetActive(overlayParams->ShowBackgroundImage);
  }
  StopListening();
  const std::vector<BarbellController*> barbells =
      engine::Object::FindObjectsOfType<BarbellController>();
  if (barbells.empty()) {
    engine::Debug::LogWarning(name() + ": WeightSelectionOverlay: no barbell in the scene");
    // Nothing to show: gone within this call, without the opening animation's round trip.
    if (OverlayParams) {
      // The parameters are shared with the caller, so the animation flag is changed on a copy. The
      // copy holds only the base fields; _params still points to the full object.
      OverlayParams = std::make_shared<framework::OverlayParams>(*OverlayParams);
      OverlayParams->AnimationEnabled = false;
    }
    CloseSelf();
    return;
  }
  _playerBarbell = nullptr;
  for (BarbellController* barbell : barbells) {
    if (barbell->PlayerBarbell()) {
      _playerBarbell = barbell;
      break;
    }
  }
  // LevelWeight 100 with a factor of 1.26 gives 100 + ceil(25.2) = 126. Without matching
  // parameters the maximum is 0, which OnWeightChanged treats as a special case.
  _maxWeight =
      _params ? _params->LevelWeight + int(std::ceil(_params->FatFitFactor * FatFitWeight)) : 0;
  _lastWeight = 0;
  if (_playerBarbell)
    _weightChanged = _playerBarbell->OnWeightChanged.Add([this](int w) { OnWeightChanged(w); });
  else
    engine::Debug::LogWarning(name() + ": WeightSelectionOverlay: no player barbell");
  if (_startButton)
    _startClicked = _startButton->onClick.Add([this] { OnStartClicked(); });
  _gaugeTween.Kill();
  if (_slider)
    _slider->SetValue(0);
}

void WeightSelectionOverlay::OnOpened() {
  // Closed again while opening (no barbell): there is nothing to announce.
  if (!gameObject().activeSelf())
    return;
  framework::OverlayView::OnOpened();
}

void WeightSelectionOverlay::Close() {
  StopListening();
  // Killed before the reset, or the tween's next step would overwrite the 0.
  _gaugeTween.Kill();
  if (_slider)
    _slider->SetValue(0);
  framework::OverlayView::Close();
}

void WeightSelectionOverlay::OnWeightChanged(int weight) {
  if (!_slider)
    return;
  const float from = _slider->value();
  // With a maximum of 200, a load of 50 gives 0.25, and loads above 200 stay at 1. Without a
  // maximum there is no scale, so any positive load fills the gauge.
  const float to = _maxWeight > 0 ? engine::Mathf::InverseLerp(0, float(_maxWeight), float(weight))
                                  : (weight > 0 ? 1.0f : 0.0f);
  _gaugeTween.Kill();
  // The callback holds its own slider reference instead of this overlay and checks it before each
  // write, so it does not depend on the view still existing.
  engine::Ref<engine::Slider> slider = _slider;
  _gaugeTween = engine::DOVirtual::Float(from, to, GaugeDuration,
                                         [slider](float value) {
                                           if (slider)
                                             slider->SetValue(value);
                                         })
                    .SetEase(engine::Ease::OutBack)
                    .SetTarget(_slider.get());
  // Typical case: the maximum is 200 and the load goes from 200 to 220, so the gauge is at 1 and
  // has nowhere to go. The start value is the one on screen, so weight added while the gauge is
  // still climbing usually does not shake it.
  if (std::fabs(from - to) < PinnedTolerance && weight > _lastWeight && _indicator) {
    // A shake cut short would leave the marker off its place; finish it first.
    _shakeTween.Kill(true);
    _shakeTween = engine::DOShakePosition(*_indicator, ShakeDuration, ShakeStrength, ShakeVibrato,
                                          ShakeRandomness, false, true);
  }
  _lastWeight = weight;
}

void WeightSelectionOverlay::OnStartClicked() {
  CloseSelf();
  OnWeightSelectionEnd.Invoke();
}

void WeightSelectionOverlay::StopListening() {
  _weightChanged.Remove();
  _startClicked.Remove();
}

void WeightSelectionOverlay::CloseSelf() {
  // With no manager, or with another view active, the overlay closes itself directly.
  framework::OverlayManager* manager = framework::Nav::Overlay();
  if (manager && manager->ActiveView() == this)
    manager->Close();
  else
    CloseOverlay();
}

}  // namespace game
