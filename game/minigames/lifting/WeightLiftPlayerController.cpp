/*
 * Turns the player's pointer presses into lift strength. StartLifting subscribes to the shared
 * pointer event, OnTap drops presses that fall inside the cooldown and hands the rest to
 * AddLiftStrength, and StopLifting ends the subscription. The selection-end subscription is
 * separate: it lives from OnEnable to OnDisable, so it works before any lift has started.
 */
#include "game/minigames/lifting/WeightLiftPlayerController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "game/flow/InputController.h"
#include "game/flow/TutorialController.h"
#include "game/minigames/lifting/WeightSelectionOverlay.h"

namespace game {

SC_REGISTER_COMPONENT(WeightLiftPlayerController);

namespace {
// Frame clocks add up 1/60 s steps with rounding: a tap exactly one cooldown later must count.
constexpr double kTapTimeTolerance = 1e-4;
}  // namespace

void WeightLiftPlayerController::Fields(engine::FieldVisitor& f) {
  WeightLiftCharacterControllerBase::Fields(f);
  f("_tapCooldown", _tapCooldown);
}

void WeightLiftPlayerController::OnEnable() {
  _weightSelectionEnd =
      WeightSelectionOverlay::OnWeightSelectionEnd.Add([this] { OnWeightSelectionEnd(); });
}

void WeightLiftPlayerController::OnDisable() {
  _weightSelectionEnd.Remove();
  _pointerDown.Remove();
}

float WeightLiftPlayerController::LiftPower() const {
  return _fatFitFactor > 0 ? _fatFitFactor + FitLiftPower : DefaultLiftPower;
}

void WeightLiftPlayerController::StartLifting() {
  WeightLiftCharacterControllerBase::StartLifting();
  if (TutorialController* tutorials = TutorialController::Instance())
    tutorials->Play(TutorialType::Tap, nullptr, "Tap to Lift", 1);
  _pointerDown = InputController::PointerDown.Add([this](engine::Vector2) { OnTap(); });
}

void WeightLiftPlayerController::StopLifting() {
  _pointerDown.Remove();
  // Cleared so that the next accepted tap counts as a first tap again.
  _liftStarted = false;
}

void WeightLiftPlayerController::OnTap() {
  const double now = engine::Time::timeAsDouble();
  // With a cooldown of 0.3 s and the last accepted tap at 10.0, a tap at 10.29995 counts; one at
  // 10.25 is dropped and leaves _lastTap at 10.0.
  if (now - _lastTap < double(_tapCooldown) - kTapTimeTolerance)
    return;
  _lastTap = now;
  if (!_liftStarted) {
    // Listeners run while _liftStarted is still false and before this tap's strength is added.
    OnFirstTap.Invoke();
    _liftStarted = true;
  }
  AddLiftStrength();
}

void WeightLiftPlayerController::OnWeightSelectionEnd() {
  engine::Transform& self = transform();
  if (engine::Transform* parent = self.parent())
    self.SetParent(parent->parent(), true);
  self.SetEulerAngles({0, -180, 0});
}

}  // namespace game
