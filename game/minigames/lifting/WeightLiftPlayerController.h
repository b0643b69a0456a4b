#pragma once
// WeightLiftPlayerController: the player's lift, driven by taps.
//
// Rules:
// - StartLifting takes the bar limits, plays the tap hint ("Tap to Lift") and listens to
//   InputController::PointerDown; StopLifting stops listening and ends the lift.
// - A tap less than _tapCooldown seconds (game time) after the last accepted one is ignored.
//   The first accepted tap raises OnFirstTap and starts the lift; every accepted tap adds
//   lift power x 0.025 strength: power = f + 20 for a fit body (tripled fat/fit f > 0), else 25.
// - At the end of weight selection the player object leaves its turntable for its grandparent
//   and faces Euler (0, -180, 0).
#include "engine/core/OwnedEvent.h"
#include "engine/math/Math.h"
#include "game/minigames/lifting/WeightLiftCharacterControllerBase.h"

namespace game {

class WeightLiftPlayerController final : public WeightLiftCharacterControllerBase {
 public:
  static constexpr float FitLiftPower = 20;
  static constexpr float DefaultLiftPower = 25;

  engine::OwnedEvent<WeightLiftPlayerController> OnFirstTap;

  void Fields(engine::FieldVisitor& f) override;
  void OnEnable() override;
  void OnDisable() override;

  void StartLifting() override;
  void StopLifting() override;
  bool IsPlayer() const override { return true; }
  float LiftPower() const override;

  float TapCooldown() const { return _tapCooldown; }
  // Listening to taps.
  bool ListensToTaps() const { return _pointerDown.connected(); }

 private:
  void OnTap();
  void OnWeightSelectionEnd();

  float _tapCooldown = 0.3f;
  double _lastTap = -1e9;  // game time of the last accepted tap
  engine::Subscription _pointerDown;
  engine::Subscription _weightSelectionEnd;
};

}  // namespace game
