/*
 * Turns the hand's interaction callbacks into events for listeners, and lets the pile that owns
 * the item freeze it. The two grab methods are registered by name so that authored interaction
 * events can call them.
 */
#include "game/minigames/eating/FoodBehaviour.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/GameObject.h"
#include "engine/ik/InteractionObject.h"
#include "engine/ik/MethodRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

SC_REGISTER_COMPONENT(FoodBehaviour);
SC_REGISTER_METHOD(game::FoodBehaviour, GrabFoodObject);
SC_REGISTER_METHOD(game::FoodBehaviour, OnGrabComplete);

void FoodBehaviour::Fields(engine::FieldVisitor& f) {
  f("_interactionObject", _interactionObject);
  f("_foodObject", _foodObject);
  f("_foodType", _foodType);
}

void FoodBehaviour::Awake() {
  _rb = GetComponent<engine::Rigidbody>();
  _collider = GetComponentInChildren<engine::Collider>(true);
}

void FoodBehaviour::GrabFoodObject() {
  // Listeners are told before the model is hidden, so during the event the item's own model has
  // not yet been switched off here.
  FoodOnHand.Invoke(_foodType);
  if (engine::GameObject* model = _foodObject.get())
    model->SetActive(false);
}

void FoodBehaviour::OnGrabComplete() {
  FoodTaken.Invoke();
}

void FoodBehaviour::SetKinematic() {
  engine::Rigidbody* body = _rb.get();
  // Without a body the method stops here, which leaves the collider enabled too.
  if (!body)
    return;
  body->SetIsKinematic(true);
  if (engine::Collider* collider = _collider.get())
    collider->SetEnabled(false);
}

void FoodBehaviour::OnFoodEaten() {
  if (engine::GameObject* model = _foodObject.get())
    model->SetActive(false);
}

}  // namespace game
