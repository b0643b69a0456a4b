#pragma once
// FoodBehaviour: one food item of a pile (or the water bottle) that a hand reaches for through
// the item's interaction object.
//
// Rules:
// - Awake finds the rigid body on this object and the first collider among its children.
// - GrabFoodObject (the hand closes on it): raises FoodOnHand(type) and hides _foodObject.
//   OnGrabComplete raises FoodTaken. Both are entry points of authored interaction events.
// - SetKinematic makes the rigid body kinematic and switches the collider off; nothing without a
//   rigid body. OnFoodEaten hides _foodObject.
#include "engine/core/MonoBehaviour.h"
#include "engine/core/OwnedEvent.h"
#include "engine/core/Ref.h"
#include "game/minigames/eating/FoodType.h"

namespace engine {
class Collider;
class GameObject;
class InteractionObject;
class Rigidbody;
}  // namespace engine

namespace game {

class FoodBehaviour final : public engine::MonoBehaviour {
 public:
  engine::OwnedEvent<FoodBehaviour> FoodTaken;
  engine::OwnedEvent<FoodBehaviour, FoodType> FoodOnHand;

  void Fields(engine::FieldVisitor& f) override;
  void Awake() override;

  engine::InteractionObject* InteractionObject() const { return _interactionObject.get(); }
  FoodType GetFoodType() const { return _foodType; }
  engine::GameObject* FoodObject() const { return _foodObject.get(); }
  engine::Rigidbody* Body() const { return _rb.get(); }
  engine::Collider* ItemCollider() const { return _collider.get(); }

  void GrabFoodObject();
  void OnGrabComplete();
  void SetKinematic();
  void OnFoodEaten();

 private:
  engine::Ref<engine::InteractionObject> _interactionObject;
  engine::Ref<engine::GameObject> _foodObject;
  FoodType _foodType = FoodType::Burger;
  engine::Ref<engine::Rigidbody> _rb;
  engine::Ref<engine::Collider> _collider;
};

}  // namespace game
