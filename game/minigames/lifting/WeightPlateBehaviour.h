#pragma once
// WeightPlateBehaviour: a weight plate the player drags onto a barbell sleeve (an IDraggable).
//
// Rules:
// - Select makes the plate kinematic; a plate on the bar remembers where it was picked, one off
//   the bar turns upright (y Euler 0) over 0.5 s. Drag follows the finger on the camera plane and
//   moves in z by normalized(dir).y x frame time x _zDrag. While selected its y stays within
//   [_startPos.y, _startPos.y + 50]. Deselect raises OnDeselect; off the bar the plate falls under
//   physics, picked from the bar it snaps back.
// - OnAddedToBar(x): not selectable, kinematic, upright over 0.5 s, then spins once about its
//   right axis while sliding to local x (1 s); selectable again when the slide ends. A new call
//   replaces the running animation.
// - OnRemovedFromBar destroys the mirror (at the end of the frame; Pair names it until then).
// - OnSelectionEnd: on the bar it settles at its slot, off the bar it jumps to
//   _remainingWeightPosition; afterwards the collider is off and nothing is selectable.
// - CreateCopy(plate) makes the mirror under the same parent, linked through Pair both ways.
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/flow/IDraggable.h"
#include "game/minigames/lifting/Side.h"

namespace engine {
class Collider;
class Rigidbody;
class TextMesh;
class Transform;
}  // namespace engine

namespace game {

class WeightPlateBehaviour final : public engine::MonoBehaviour, public IDraggable {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Awake() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;

  // IDraggable
  engine::Transform& Transform() override;
  bool IsSelected() const override { return _isSelected; }
  bool IsSelectable() const override { return _isSelectable; }
  void Select() override;
  void Deselect() override;
  void Drag(engine::Vector2 screenPos, engine::Vector2 dir, engine::Vector3 calculatedPos) override;

  static WeightPlateBehaviour* CreateCopy(WeightPlateBehaviour& plate);

  void OnAddedToBar(float position);
  void OnRemovedFromBar();
  void OnSelectionEnd();

  int Weight() const { return _weight; }
  bool AddedToBar() const { return _addedToBar; }
  WeightPlateBehaviour* Pair() const { return _pair.get(); }
  void SetPair(WeightPlateBehaviour* pair) { _pair = pair; }
  game::Side Side() const { return _side; }
  void SetSide(game::Side side) { _side = side; }
  float FinalXPositionBar() const { return _finalXPositionBar; }
  bool SelectedFromBar() const { return _selectedFromBar; }
  engine::Vector3 StartPos() const { return _startPos; }
  float ZDrag() const { return _zDrag; }
  void SetWeight(int weight);
  void SetIsSelectable(bool selectable) { _isSelectable = selectable; }
  engine::Transform* RemainingWeightPosition() const { return _remainingWeightPosition.get(); }
  void SetRemainingWeightPosition(engine::Transform* point) { _remainingWeightPosition = point; }
  engine::Rigidbody* Body() const { return _rb.get(); }
  engine::Collider* PlateCollider() const { return _collider.get(); }
  const std::vector<engine::Ref<engine::TextMesh>>& WeightTexts() const { return _weightTexts; }

 private:
  void SetKinematic(bool kinematic);
  void KillTweens();
  void ShowWeight();

  int _weight = 0;
  float _zDrag = 1;
  std::vector<engine::Ref<engine::TextMesh>> _weightTexts;
  engine::Ref<engine::Transform> _remainingWeightPosition;
  bool _isSelectable = false;
  bool _isSelected = false;
  bool _addedToBar = false;
  engine::Ref<engine::Rigidbody> _rb;
  engine::Ref<engine::Collider> _collider;
  engine::Vector3 _startPos;
  engine::Vector3 _lastPosition;
  bool _selectedFromBar = false;
  float _finalXPositionBar = 0;
  engine::Ref<WeightPlateBehaviour> _pair;
  game::Side _side = game::Side::Left;
  engine::Subscription _selectionEnd;
};

}  // namespace game
