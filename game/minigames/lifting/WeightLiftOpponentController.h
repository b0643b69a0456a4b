#pragma once
// WeightLiftOpponentController: the rival's lift, driven by its own routine once the player has
// tapped.
//
// Rules:
// - StartLifting does nothing until PlayerTapped is set (the player's first tap sets it and
//   calls StartLifting again); then it takes the bar limits and starts the lift routine, once.
// - The routine waits LiftCooldown seconds (game time) and adds lift power x 0.025 strength,
//   forever: power = f + 25 for a fit body (tripled fat/fit f > 0), else 30.
// - StopLifting stops the routine; the bar keeps following its strength (it drains).
#include "engine/routines/Routine.h"
#include "game/minigames/lifting/WeightLiftCharacterControllerBase.h"

namespace game {

class WeightLiftOpponentController final : public WeightLiftCharacterControllerBase {
 public:
  static constexpr float LiftCooldown = 0.4f;
  static constexpr float FitLiftPower = 25;
  static constexpr float DefaultLiftPower = 30;

  bool PlayerTapped() const { return _playerTapped; }
  void SetPlayerTapped(bool tapped) { _playerTapped = tapped; }

  void StartLifting() override;
  void StopLifting() override;
  bool IsPlayer() const override { return false; }
  float LiftPower() const override;

  bool IsLiftRoutineRunning() const { return bool(_liftRoutine); }

 private:
  engine::Routine LiftRoutine();

  bool _playerTapped = false;
  engine::Coroutine _liftRoutine;
};

}  // namespace game
