/*
 * Tracks the last selected plate to enter the volume. Entering subscribes to that plate's deselect
 * event, and being let go there turns the tracked plate into weight on the bar. Leaving, disabling
 * or another selected plate entering ends the tracking through Forget, which drops the plate and
 * its subscription together.
 */
#include "game/minigames/lifting/BarbellWeightTrigger.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/physics/Collider.h"
#include "game/minigames/lifting/BarbellController.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"

namespace game {

SC_REGISTER_COMPONENT(BarbellWeightTrigger);

namespace {
WeightPlateBehaviour* PlateOf(engine::Collider& collider) {
  return collider.GetComponentInParent<WeightPlateBehaviour>();
}
}  // namespace

void BarbellWeightTrigger::Fields(engine::FieldVisitor& f) {
  f("_barbellController", _barbellController);
  f("_side", _side);
}

void BarbellWeightTrigger::OnTriggerEnter(engine::Collider& other) {
  WeightPlateBehaviour* plate = PlateOf(other);
  if (!plate || !plate->IsSelected())
    return;
  Forget();
  _currentPlate = plate;
  _deselect = plate->OnDeselect.Add([this] { OnPlateDeselected(); });
}

void BarbellWeightTrigger::OnTriggerExit(engine::Collider& other) {
  WeightPlateBehaviour* plate = PlateOf(other);
  if (!plate || !plate->IsSelected())
    return;
  BarbellController* barbell = _barbellController.get();
  // The parent test leaves alone a plate that hangs on some other bar and is merely dragged
  // through this volume.
  if (barbell && plate->AddedToBar() && plate->transform().parent() == &barbell->transform()) {
    plate->OnRemovedFromBar();
    barbell->RemoveWeight(plate);
  }
  // Another plate leaving must not end the tracking of the current one.
  if (plate == _currentPlate.get())
    Forget();
}

void BarbellWeightTrigger::OnDisable() {
  Forget();
}

void BarbellWeightTrigger::OnPlateDeselected() {
  // Read before Forget, which sets _currentPlate to null.
  WeightPlateBehaviour* plate = _currentPlate.get();
  Forget();
  // A plate picked from the bar and let go over a sleeve goes back to its slot instead.
  if (plate && !plate->AddedToBar() && _barbellController)
    _barbellController->AddWeight(plate, _side);
}

void BarbellWeightTrigger::Forget() {
  _deselect.Remove();
  _currentPlate = nullptr;
}

}  // namespace game
