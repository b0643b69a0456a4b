#include "game/minigames/lifting/WeightLiftOpponentController.h"

#include "engine/core/ComponentRegistry.h"

namespace game {

SC_REGISTER_COMPONENT(WeightLiftOpponentController);

float WeightLiftOpponentController::LiftPower() const {
  return _fatFitFactor > 0 ? _fatFitFactor + FitLiftPower : DefaultLiftPower;
}

void WeightLiftOpponentController::StartLifting() {
  // The rival's own crouch can finish after the player's first tap started it: one lift only.
  if (!_playerTapped || _liftStarted)
    return;
  WeightLiftCharacterControllerBase::StartLifting();
  _liftRoutine = StartCoroutine(LiftRoutine());
  _liftStarted = true;
}

void WeightLiftOpponentController::StopLifting() {
  StopAllCoroutines();
  _liftRoutine = {};
}

engine::Routine WeightLiftOpponentController::LiftRoutine() {
  while (true) {
    co_yield engine::WaitForSeconds(LiftCooldown);
    AddLiftStrength();
  }
}

}  // namespace game
