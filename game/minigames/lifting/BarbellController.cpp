/*
 * Keeps one list entry per plate pair and derives the slots, the total and the bar text from that
 * list. AddWeight and RemoveWeight change the list, place the plates through SlotX and finish with
 * RecomputeTotal, which tells listeners. Entries are weak in effect: a destroyed plate reads as
 * null, so Prune runs before the list is counted or walked without null checks.
 */
#include "game/minigames/lifting/BarbellController.h"

#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Transform.h"
#include "engine/log/Debug.h"
#include "engine/render/TextMesh.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "game/minigames/lifting/WeightPlateBehaviour.h"
#include "game/minigames/lifting/WeightSelectionOverlay.h"

namespace game {

SC_REGISTER_COMPONENT(BarbellController);

namespace {
constexpr float ThrowJumpPower = 1;
constexpr int ThrowJumps = 1;
constexpr float ThrowDuration = 0.5f;
constexpr float ShakeDuration = 0.2f;
constexpr int ShakeVibrato = 15;
}  // namespace

void BarbellController::Fields(engine::FieldVisitor& f) {
  f("_leftStart", _leftStart);
  f("_rightStart", _rightStart);
  f("_weightText", _weightText);
  f("_startFallPoint", _startFallPoint);
  f("PlayerBarbell", _playerBarbell);
  f("_distanceBetweenWeights", _distanceBetweenWeights);
  f("_maxWeightCount", _maxWeightCount);
}

void BarbellController::OnEnable() {
  // The subscription is held in a member so that OnDisable can remove it; the lambda captures this
  // and must not outlive the enabled bar.
  _selectionEnd = WeightSelectionOverlay::OnWeightSelectionEnd.Add([this] { Throw(); });
}

void BarbellController::OnDisable() {
  _selectionEnd.Remove();
}

void BarbellController::Start() {
  RecomputeTotal();
}

std::vector<WeightPlateBehaviour*> BarbellController::Weights() const {
  std::vector<WeightPlateBehaviour*> plates;
  for (const auto& plate : _weights)
    if (plate)
      plates.push_back(plate.get());
  return plates;
}

float BarbellController::SlotX(Side side, int count) const {
  engine::Transform* start = side == Side::Left ? _leftStart.get() : _rightStart.get();
  // Slots are in the bar's own space, so plates keep them while the bar is thrown or lifted.
  const float reference = start ? transform().InverseTransformPoint(start->position()).x : 0.0f;
  // With 5 slots and a spacing of 0.1, the first pair gets an offset of 0.4 and the fifth 0, so
  // later pairs land closer to the start reference.
  const float offset = _distanceBetweenWeights * float(_maxWeightCount - count);
  return side == Side::Left ? reference - offset : reference + offset;
}

void BarbellController::AddWeight(WeightPlateBehaviour* plate, Side side) {
  // Dead entries go first, otherwise they would count towards the limit and block a free slot.
  Prune();
  if (!plate || int(_weights.size()) >= _maxWeightCount || Holds(*plate))
    return;
  if (!_leftStart || !_rightStart) {
    engine::Debug::LogError(name() + ": BarbellController: the sleeve references are not set");
    return;
  }
  _weights.emplace_back(plate);
  plate->transform().SetParent(&transform());
  plate->SetSide(side);
  WeightPlateBehaviour* mirror = WeightPlateBehaviour::CreateCopy(*plate);
  engine::Transform& own = side == Side::Left ? *_leftStart : *_rightStart;
  engine::Transform& other = side == Side::Left ? *_rightStart : *_leftStart;
  plate->transform().SetPosition(own.position());
  mirror->transform().SetPosition(other.position());
  // The new pair is already in the list, so count includes it and both plates get the same slot
  // number.
  const int count = int(_weights.size());
  plate->OnAddedToBar(SlotX(side, count));
  mirror->OnAddedToBar(SlotX(Opposite(side), count));
  RecomputeTotal();
}

void BarbellController::RemoveWeight(WeightPlateBehaviour* plate) {
  if (!plate)
    return;
  // Either plate of the pair finds the entry, since Find also compares against the plate's
  // partner.
  const auto placed = Find(*plate);
  if (placed == _weights.end())
    return;  // not on this bar
  _weights.erase(placed);
  plate->transform().SetParent(transform().parent());
  Prune();
  // Numbering restarts at 1 in list order, closing the gap: after the first of three pairs is
  // removed, the other two move to slots 1 and 2.
  int count = 0;
  for (const auto& entry : _weights) {
    ++count;
    entry->OnAddedToBar(SlotX(entry->Side(), count));
    if (WeightPlateBehaviour* mirror = entry->Pair())
      mirror->OnAddedToBar(SlotX(mirror->Side(), count));
  }
  RecomputeTotal();
}

void BarbellController::RecomputeTotal() {
  Prune();
  int total = 0;
  for (const auto& entry : _weights)
    total += entry->Weight() * 2;
  // Stored before the event is raised, so a listener that asks for TotalWeight gets the new value.
  // Pairs of 10 and 25 give 70.
  _totalWeight = total;
  if (_weightText)
    _weightText->SetText(std::to_string(total) + " LB");
  OnWeightChanged.Invoke(total);
}

std::vector<engine::Ref<WeightPlateBehaviour>>::iterator BarbellController::Find(
    const WeightPlateBehaviour& plate) {
  const WeightPlateBehaviour* pair = plate.Pair();
  return std::find_if(_weights.begin(), _weights.end(), [&](const auto& entry) {
    // The null check on pair matters: without it, a plate that has no partner would match an entry
    // whose plate was destroyed.
    return entry.get() == &plate || (pair && entry.get() == pair);
  });
}

bool BarbellController::Holds(const WeightPlateBehaviour& plate) {
  return Find(plate) != _weights.end();
}

void BarbellController::Prune() {
  std::erase_if(_weights, [](const auto& entry) { return !entry; });
}

void BarbellController::Throw() {
  if (!_startFallPoint) {
    engine::Debug::LogWarning(name() + ": BarbellController: no start fall point to throw to");
    return;
  }
  engine::DOJump(transform(), _startFallPoint->position(), ThrowJumpPower, ThrowJumps,
                 ThrowDuration);
}

void BarbellController::Shake() {
  // A jump still running would keep writing the position that the shake also drives, so it is
  // ended first and the bar shakes from where it is.
  engine::DOTween::Kill(transform());
  engine::DOShakePosition(transform(), ShakeDuration, engine::Vector3(0.1f, 0, 0), ShakeVibrato, 0,
                          false, true);
}

}  // namespace game
