/*
 * Draws a target from the level weight, picks template indices towards it, then instantiates each
 * template and hands it to the barbell, which makes the mirror plate. Choosing works on indices
 * alone and touches no objects, so ChooseWeights can share it with the loading path.
 */
#include "game/minigames/lifting/BarbellWeightAdder.h"

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/log/Debug.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"
#include "framework/runtime/ListExtensions.h"
#include "game/minigames/lifting/BarbellController.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"

namespace game {

SC_REGISTER_COMPONENT(BarbellWeightAdder);

namespace {
constexpr int MaxAttempts = 5;
constexpr int MaxPlates = 5;
}  // namespace

void BarbellWeightAdder::WeightEntry::Fields(engine::FieldVisitor& f) {
  f("plate", plate);
  f("prefab", prefab);
  f("weight", weight);
}

// A level object takes precedence over the prefab path; null means that neither is set or that
// loading found nothing.
const WeightPlateBehaviour* BarbellWeightAdder::WeightEntry::Template() const {
  if (plate)
    return plate.get();
  if (prefab.empty())
    return nullptr;
  return engine::Resources::Load<WeightPlateBehaviour>(prefab);
}

void BarbellWeightAdder::Fields(engine::FieldVisitor& f) {
  f("_barbellController", _barbellController);
  f("_weights", _weights);
}

int BarbellWeightAdder::DrawTarget(int levelWeight) {
  // A level weight of 100 gives a bound of 33, so the target lies between 0 and 32.
  const int bound = levelWeight / 3;
  return bound > 0 ? engine::Random::Range(0, bound) : 0;
}

std::vector<int> BarbellWeightAdder::ChooseIndices(int target) const {
  std::vector<int> chosen;
  if (_weights.empty())
    return chosen;
  int sum = 0;
  // Each attempt starts over, and the last one is kept even if it falls short: with only 5-weight
  // templates and a target of 30, every attempt ends at 25 and that is returned.
  for (int attempt = 0; attempt < MaxAttempts && sum < target; ++attempt) {
    chosen.clear();
    sum = 0;
    int remaining = target;
    for (int pick = 0; pick < MaxPlates; ++pick) {
      const WeightEntry& entry = framework::ListExtensions::GetRandomElement(
          _weights, [remaining](const WeightEntry& e) { return e.weight <= remaining; });
      // The index comes from pointer distance, which relies on GetRandomElement returning a
      // reference into _weights itself and not to a copy.
      chosen.push_back(int(&entry - _weights.data()));
      sum += entry.weight;
      if (sum >= target)
        break;
      remaining -= entry.weight;
    }
  }
  return chosen;
}

// Makes its own random draw, so the result does not predict what a later SetRandomWeights will
// load.
std::vector<int> BarbellWeightAdder::ChooseWeights(int target) const {
  std::vector<int> weights;
  for (int index : ChooseIndices(target))
    weights.push_back(_weights[size_t(index)].weight);
  return weights;
}

void BarbellWeightAdder::SetRandomWeights(int levelWeight) {
  const int target = DrawTarget(levelWeight);
  // Checked before the barbell and the templates, so a zero target logs no error even when those
  // are not set.
  if (target <= 0)
    return;
  BarbellController* barbell = _barbellController.get();
  if (!barbell) {
    engine::Debug::LogError(name() + ": BarbellWeightAdder: no barbell to load");
    return;
  }
  if (_weights.empty()) {
    engine::Debug::LogError(name() + ": BarbellWeightAdder: no plate templates");
    return;
  }
  for (int index : ChooseIndices(target)) {
    const WeightPlateBehaviour* source = _weights[size_t(index)].Template();
    if (!source) {
      engine::Debug::LogError(name() + ": BarbellWeightAdder: plate template " +
                              std::to_string(index) + " is missing");
      // Only this plate is skipped; the rest still load, and the bar ends up lighter than the
      // chosen sum.
      continue;
    }
    engine::GameObject& copyObject = engine::Object::Instantiate(source->gameObject());
    // Templates kept in the level are inactive; the loaded plate must live.
    copyObject.SetActive(true);
    auto* copy = copyObject.GetComponent<WeightPlateBehaviour>();
    barbell->AddWeight(copy, Side::Left);
    copy->OnSelectionEnd();
    // The mirror is made inside the selection-end event, too late to hear it: settle it here, or
    // it would slide on and end up selectable on the rival's bar.
    if (WeightPlateBehaviour* mirror = copy->Pair())
      mirror->OnSelectionEnd();
  }
}

}  // namespace game
