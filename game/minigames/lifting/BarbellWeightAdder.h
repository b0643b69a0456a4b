#pragma once
// BarbellWeightAdder: loads the rival's barbell with plates drawn at random for a level weight.
//
// Rules:
// - SetRandomWeights(levelWeight): target T = random whole number in [0, levelWeight / 3)
//   (integer division; 0 when levelWeight < 6). Up to 5 attempts, while the chosen sum < T: up
//   to 5 picks of a template whose weight fits the remainder (ListExtensions::GetRandomElement),
//   stopping when the sum reaches T. Each chosen plate is instantiated, added on the left and
//   settled at once (OnSelectionEnd). T = 0 loads nothing.
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class BarbellController;
class WeightPlateBehaviour;

class BarbellWeightAdder final : public engine::MonoBehaviour {
 public:
  // One plate template and its weight: `plate` (an object of the level) or, when that is not
  // set, `prefab` (a template path such as "Props/Plate_10").
  struct WeightEntry {
    engine::Ref<WeightPlateBehaviour> plate;
    std::string prefab;
    int weight = 0;
    void Fields(engine::FieldVisitor& f);
    const WeightPlateBehaviour* Template() const;
  };

  void Fields(engine::FieldVisitor& f) override;

  void SetRandomWeights(int levelWeight);

  // The weights of the plates chosen for `target`, without placing anything (draws randomly).
  std::vector<int> ChooseWeights(int target) const;
  // The target drawn for `levelWeight`.
  static int DrawTarget(int levelWeight);

  BarbellController* Barbell() const { return _barbellController.get(); }
  void SetBarbell(BarbellController* barbell) { _barbellController = barbell; }
  const std::vector<WeightEntry>& Weights() const { return _weights; }
  void SetWeights(std::vector<WeightEntry> weights) { _weights = std::move(weights); }

 private:
  std::vector<int> ChooseIndices(int target) const;

  engine::Ref<BarbellController> _barbellController;
  std::vector<WeightEntry> _weights;
};

}  // namespace game
