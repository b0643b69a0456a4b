#pragma once
// FoodPileController: one eater's pile of food items, handed out from the top down.
//
// Rules:
// - Awake collects the FoodBehaviours among its children (inactive ones too).
// - The first GiveNextFood freezes every item (SetKinematic), orders them by world height,
//   highest first, and queues them. Every call returns (items queued before this call, the
//   item taken); an empty queue gives (0, null). Destroyed items are skipped.
#include <deque>
#include <utility>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"

namespace game {

class FoodBehaviour;

class FoodPileController final : public engine::MonoBehaviour {
 public:
  void Awake() override;

  std::pair<int, FoodBehaviour*> GiveNextFood();

  // Items still queued (all of them before the first call).
  int Remaining() const;
  const std::vector<engine::Ref<FoodBehaviour>>& Foods() const { return _foodBehaviours; }

 private:
  void BuildQueue();

  std::vector<engine::Ref<FoodBehaviour>> _foodBehaviours;
  std::deque<engine::Ref<FoodBehaviour>> _foodQueue;
  bool _isSet = false;
};

}  // namespace game
