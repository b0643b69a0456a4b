/*
 * Awake gathers the items, and the first request for food freezes and sorts them into a queue that
 * later requests consume from the front. Heights are read only at that moment, so items moved
 * afterwards keep their place in the order.
 */
#include "game/minigames/eating/FoodPileController.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/minigames/eating/FoodBehaviour.h"

namespace game {

SC_REGISTER_COMPONENT(FoodPileController);

void FoodPileController::Awake() {
  _foodBehaviours.clear();
  for (FoodBehaviour* food : gameObject().GetComponentsInChildren<FoodBehaviour>(true))
    _foodBehaviours.emplace_back(food);
}

void FoodPileController::BuildQueue() {
  std::vector<FoodBehaviour*> items;
  for (const engine::Ref<FoodBehaviour>& food : _foodBehaviours)
    if (FoodBehaviour* item = food.get()) {
      item->SetKinematic();
      items.push_back(item);
    }
  // Ascending, then reversed: the highest first; equal heights end up in reverse child order.
  std::stable_sort(items.begin(), items.end(), [](FoodBehaviour* a, FoodBehaviour* b) {
    return a->transform().position().y < b->transform().position().y;
  });
  // For children A, B, C at heights 1.0, 1.2 and 1.2 the sort gives A, B, C and the reversal C, B,
  // A.
  std::reverse(items.begin(), items.end());
  for (FoodBehaviour* item : items)
    _foodQueue.emplace_back(item);
  // Set even when no item was found, so an empty pile is not rebuilt on each call.
  _isSet = true;
}

std::pair<int, FoodBehaviour*> FoodPileController::GiveNextFood() {
  if (!_isSet)
    BuildQueue();
  while (!_foodQueue.empty() && !_foodQueue.front())
    _foodQueue.pop_front();
  if (_foodQueue.empty())
    return {0, nullptr};
  // Taken before the pop, so three live items are handed out with counts 3, 2, 1.
  const int count = int(_foodQueue.size());
  FoodBehaviour* item = _foodQueue.front().get();
  _foodQueue.pop_front();
  return {count, item};
}

int FoodPileController::Remaining() const {
  if (!_isSet)
    return int(std::count_if(_foodBehaviours.begin(), _foodBehaviours.end(),
                             [](const engine::Ref<FoodBehaviour>& food) { return bool(food); }));
  return int(std::count_if(_foodQueue.begin(), _foodQueue.end(),
                           [](const engine::Ref<FoodBehaviour>& food) { return bool(food); }));
}

}  // namespace game
