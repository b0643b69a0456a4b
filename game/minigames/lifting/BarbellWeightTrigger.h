#pragma once
// BarbellWeightTrigger: the trigger volume over one sleeve. A selected plate released inside it is
// added to the bar on that side; a selected plate dragged out of it is taken off the bar.
#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "game/minigames/lifting/Side.h"

namespace game {

class BarbellController;
class WeightPlateBehaviour;

class BarbellWeightTrigger final : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;
  void OnDisable() override;

  WeightPlateBehaviour* CurrentPlate() const { return _currentPlate.get(); }
  game::Side Side() const { return _side; }
  BarbellController* Barbell() const { return _barbellController.get(); }

 private:
  void OnPlateDeselected();
  void Forget();

  engine::Ref<BarbellController> _barbellController;
  game::Side _side = game::Side::Left;
  engine::Ref<WeightPlateBehaviour> _currentPlate;
  engine::Subscription _deselect;
};

}  // namespace game
