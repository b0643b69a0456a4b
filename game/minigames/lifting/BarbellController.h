#pragma once
// BarbellController: one barbell; holds the placed plate pairs, mirrors every plate onto the other
// sleeve and shows the total on the bar.
//
// Rules:
// - AddWeight puts the plate on `side` and a copy of it on the other sleeve; a bar already holding
//   _maxWeightCount pairs (or this plate) ignores the call. RemoveWeight drops the pair (named by
//   either plate) and re-slots the rest in order; a plate that is not on this bar is left alone.
//   Both recompute the total: TotalWeight = sum of weight x 2 over the pairs, the bar text reads
//   "{0} LB", OnWeightChanged(total) is raised.
// - Slot x for n pairs (after the change), m = _maxWeightCount, s = _distanceBetweenWeights:
//   left = _leftStart.x - s (m - n), right = _rightStart.x + s (m - n), in the bar's local space
//   (plates are children of the bar and keep their slots while it is thrown or lifted).
// - Throw jumps the bar to _startFallPoint (power 1, one jump, 0.5 s); it runs on
//   WeightSelectionOverlay::OnWeightSelectionEnd while the bar is enabled. Shake kills the bar's
//   tweens and shakes its position (0.2 s, strength (0.1, 0, 0), vibrato 15, randomness 0).
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/minigames/lifting/Side.h"

namespace engine {
class TextMesh;
class Transform;
}  // namespace engine

namespace game {

class WeightPlateBehaviour;

class BarbellController final : public engine::MonoBehaviour {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  int TotalWeight() const { return _totalWeight; }
  bool PlayerBarbell() const { return _playerBarbell; }
  engine::OwnedEvent<BarbellController, int> OnWeightChanged;

  void AddWeight(WeightPlateBehaviour* plate, Side side);
  void RemoveWeight(WeightPlateBehaviour* plate);
  void Throw();
  void Shake();

  // The placed plates, one per pair (the plate that was put on, not its mirror).
  std::vector<WeightPlateBehaviour*> Weights() const;
  // Slot x on `side` for a bar holding `count` pairs.
  float SlotX(Side side, int count) const;
  int MaxWeightCount() const { return _maxWeightCount; }
  float DistanceBetweenWeights() const { return _distanceBetweenWeights; }
  engine::Transform* LeftStart() const { return _leftStart.get(); }
  engine::Transform* RightStart() const { return _rightStart.get(); }
  engine::Transform* StartFallPoint() const { return _startFallPoint.get(); }
  void SetStartFallPoint(engine::Transform* point) { _startFallPoint = point; }
  engine::TextMesh* WeightText() const { return _weightText.get(); }
  void SetPlayerBarbell(bool playerBarbell) { _playerBarbell = playerBarbell; }

 private:
  void RecomputeTotal();
  // The entry of the pair `plate` belongs to (as the placed plate or as its mirror).
  std::vector<engine::Ref<WeightPlateBehaviour>>::iterator Find(const WeightPlateBehaviour& plate);
  bool Holds(const WeightPlateBehaviour& plate);
  void Prune();

  engine::Ref<engine::Transform> _leftStart;
  engine::Ref<engine::Transform> _rightStart;
  engine::Ref<engine::TextMesh> _weightText;
  engine::Ref<engine::Transform> _startFallPoint;
  bool _playerBarbell = false;
  float _distanceBetweenWeights = 0.1f;
  int _maxWeightCount = 5;
  int _totalWeight = 0;
  std::vector<engine::Ref<WeightPlateBehaviour>> _weights;
  engine::Subscription _selectionEnd;
};

}  // namespace game
