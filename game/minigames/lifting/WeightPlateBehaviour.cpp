#include "game/minigames/lifting/WeightPlateBehaviour.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/TextMesh.h"
#include "engine/time/Time.h"
#include "engine/tween/DOTween.h"
#include "engine/tween/TransformTweens.h"
#include "game/minigames/lifting/WeightSelectionOverlay.h"

namespace game {

SC_REGISTER_COMPONENT(WeightPlateBehaviour);

namespace {
constexpr float UprightDuration = 0.5f;
constexpr float SlideDuration = 1;
constexpr float SettleSpinDuration = 0.5f;
constexpr float RemainingJumpPower = 2;
constexpr int RemainingJumps = 1;
constexpr float RemainingJumpDuration = 1.5f;
constexpr float MaxLift = 50;  // how far above its resting height a dragged plate may go
const engine::Vector3 Upright{0, 0, 0};
const engine::Vector3 FullTurn{360, 0, 0};

// Unity's Vector2.normalized: a vector too short to point anywhere stays zero.
engine::Vector2 Normalized(engine::Vector2 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y);
  return length > 1e-5f ? v / length : engine::Vector2(0, 0);
}
}  // namespace

void WeightPlateBehaviour::Fields(engine::FieldVisitor& f) {
  f("_weight", _weight);
  f("_zDrag", _zDrag);
  f("_weightTexts", _weightTexts);
  f("_remainingWeightPosition", _remainingWeightPosition);
  f("IsSelectable", _isSelectable);
  f("_rb", _rb);
  f("_collider", _collider);
}

void WeightPlateBehaviour::Awake() {
  // The height at wake-up becomes the floor that Update clamps a dragged plate to.
  _startPos = transform().position();
  if (!_rb)
    _rb = GetComponent<engine::Rigidbody>();
  if (!_collider)
    _collider = GetComponentInChildren<engine::Collider>(true);
  ShowWeight();
}

void WeightPlateBehaviour::OnEnable() {
  _selectionEnd = WeightSelectionOverlay::OnWeightSelectionEnd.Add([this] { OnSelectionEnd(); });
}

void WeightPlateBehaviour::OnDisable() {
  _selectionEnd.Remove();
}

void WeightPlateBehaviour::Update() {
  if (!_isSelected)
    return;
  engine::Vector3 position = transform().position();
  // For a resting height of 1.5, a drag to y = 60 is pulled back to 51.5 and a drag to y = 0.2 is
  // lifted to 1.5.
  const float clamped = std::clamp(position.y, _startPos.y, _startPos.y + MaxLift);
  if (clamped != position.y) {
    position.y = clamped;
    transform().SetPosition(position);
  }
}

engine::Transform& WeightPlateBehaviour::Transform() {
  return transform();
}

void WeightPlateBehaviour::Select() {
  _isSelected = true;
  SetKinematic(true);
  if (_addedToBar) {
    _lastPosition = transform().position();
    _selectedFromBar = true;
    return;
  }
  // Only the y angle is replaced; x and z keep the values they have when the plate is picked up.
  engine::Vector3 euler = transform().eulerAngles();
  euler.y = 0;
  engine::DORotate(transform(), euler, UprightDuration);
}

void WeightPlateBehaviour::Deselect() {
  _isSelected = false;
  // A sleeve trigger may put the plate on the bar from here.
  RaiseOnDeselect();
  if (!_addedToBar)
    SetKinematic(false);
  else if (_selectedFromBar)
    transform().SetPosition(_lastPosition);
  _selectedFromBar = false;
}

void WeightPlateBehaviour::Drag(engine::Vector2 screenPos, engine::Vector2 dir,
                                engine::Vector3 calculatedPos) {
  (void)screenPos;
  // Normalizing makes the z speed depend on the drag's direction, not its length: dir (3, 4) gives
  // 0.8, so a 0.02 s frame with _zDrag 1 adds 0.016. The z of calculatedPos is not used.
  const float z = transform().position().z + Normalized(dir).y * engine::Time::deltaTime() * _zDrag;
  transform().SetPosition(engine::Vector3(calculatedPos.x, calculatedPos.y, z));
}

WeightPlateBehaviour* WeightPlateBehaviour::CreateCopy(WeightPlateBehaviour& plate) {
  engine::GameObject& copyObject =
      engine::Object::Instantiate(plate.gameObject(), plate.transform().parent());
  auto* copy = copyObject.GetComponent<WeightPlateBehaviour>();
  copy->SetWeight(plate._weight);
  copy->_zDrag = plate._zDrag;
  // The copy takes the original's resting position, so both plates are clamped to the same height
  // range.
  copy->_startPos = plate._startPos;
  copy->_pair = &plate;
  plate._pair = copy;
  copy->_side = Opposite(plate._side);
  return copy;
}

void WeightPlateBehaviour::OnAddedToBar(float position) {
  // Blocks a new pick until the slide's completion callback sets it back, 1.5 s later (0.5 s
  // upright plus 1 s slide).
  _isSelectable = false;
  _finalXPositionBar = position;
  SetKinematic(true);
  _addedToBar = true;
  // A re-slot replaces the animation still running from the last placement.
  KillTweens();
  engine::DOLocalRotate(transform(), Upright, UprightDuration).OnComplete([this, position] {
    // The spin and the slide start together and last equally long, so the full turn ends as the
    // plate reaches its slot. LocalAxisAdd adds the 360 degrees to the current rotation; as a
    // plain target it would equal the upright pose and show no turn.
    engine::DOLocalRotate(transform(), FullTurn, SlideDuration, engine::RotateMode::LocalAxisAdd);
    engine::DOLocalMoveX(transform(), position, SlideDuration).OnComplete([this] {
      _isSelectable = true;
    });
  });
}

void WeightPlateBehaviour::OnRemovedFromBar() {
  _addedToBar = false;
  _selectedFromBar = false;
  // Pair keeps naming the mirror until the end of the frame, so RemoveWeight still finds the pair
  // when the plate taken off is the mirror itself.
  if (WeightPlateBehaviour* mirror = _pair.get())
    engine::Object::Destroy(&mirror->gameObject());
}

void WeightPlateBehaviour::OnSelectionEnd() {
  // Must come first: a placement slide left running would finish later and make the plate
  // selectable again.
  KillTweens();
  if (_addedToBar) {
    // The killed slide may have stopped part way, so the local x is written directly; y and z are
    // kept.
    engine::Vector3 local = transform().localPosition();
    local.x = _finalXPositionBar;
    transform().SetLocalPosition(local);
    engine::DOLocalRotate(transform(), Upright, UprightDuration).OnComplete([this] {
      engine::DOLocalRotate(transform(), FullTurn, SettleSpinDuration,
                            engine::RotateMode::LocalAxisAdd);
    });
  } else if (_remainingWeightPosition) {
    engine::DOJump(transform(), _remainingWeightPosition->position(), RemainingJumpPower,
                   RemainingJumps, RemainingJumpDuration);
  }
  if (_collider)
    _collider->SetEnabled(false);
  _isSelectable = false;
  SetKinematic(true);
}

void WeightPlateBehaviour::SetWeight(int weight) {
  _weight = weight;
  ShowWeight();
}

void WeightPlateBehaviour::SetKinematic(bool kinematic) {
  engine::Rigidbody* body = _rb.get();
  // Nothing happens when the body is already in the wanted mode, which also avoids rejoining the
  // physics world without need.
  if (!body || body->isKinematic() == kinematic)
    return;
  body->SetIsKinematic(kinematic);
  // The physics world leaves a body that was kinematic when it joined out of the simulation
  // after the switch; joining it again makes it fall.
  if (!kinematic && body->enabled()) {
    body->SetEnabled(false);
    body->SetEnabled(true);
  }
}

void WeightPlateBehaviour::KillTweens() {
  engine::DOTween::Kill(transform());
}

void WeightPlateBehaviour::ShowWeight() {
  for (const auto& text : _weightTexts)
    if (text)
      text->SetText(std::to_string(_weight));
}

}  // namespace game
