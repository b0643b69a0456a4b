/*
 * Keeps a body's settings and gathers what the next physics step has to apply. Setters, forces and
 * velocity changes write fields that PhysicsWorld, a friend class, picks up when it syncs, while
 * position and rotation setters move the Transform at once. Dynamic bodies take forces and
 * velocities; kinematic ones drop those calls and queue a target pose through MovePosition and
 * MoveRotation instead.
 */
#include "engine/physics/Rigidbody.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/log/Debug.h"
#include "engine/physics/PhysicsWorld.h"

SC_REGISTER_COMPONENT(engine::Rigidbody);

namespace engine {

void Rigidbody::SetMass(float mass) {
  // Written as a negated test so that NaN is refused along with zero and negatives; AddForce
  // divides by this value.
  if (!(mass > 0)) {
    Debug::LogError("Rigidbody: mass " + std::to_string(mass) + " of '" + name() +
                    "' is not positive; keeping " + std::to_string(_mass));
    return;
  }
  _mass = mass;
}

void Rigidbody::SetUseGravity(bool useGravity) {
  _useGravity = useGravity;
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
  if (_isKinematic == isKinematic)
    return;
  _isKinematic = isKinematic;
  // Switching either way starts from rest, and the flag tells the world to take over the zeros.
  _velocity = _angularVelocity = Vector3(0, 0, 0);
  _velocityChanged = true;
  // Queued targets belong to kinematic bodies; left in place, position() and rotation() would go
  // on reporting them instead of the Transform.
  if (!isKinematic) {
    _movePosition.reset();
    _moveRotation.reset();
  }
}

void Rigidbody::SetDrag(float drag) {
  _drag = drag < 0 ? 0 : drag;
}

void Rigidbody::SetAngularDrag(float drag) {
  _angularDrag = drag < 0 ? 0 : drag;
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
  _constraints = constraints;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
  if (_isKinematic)
    return;
  _velocity = velocity;
  _velocityChanged = true;
  _sleepRequest = 2;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
  if (_isKinematic)
    return;
  _angularVelocity = velocity;
  _velocityChanged = true;
  _sleepRequest = 2;
}

Vector3 Rigidbody::position() const {
  return _movePosition ? *_movePosition : transform().position();
}

void Rigidbody::SetPosition(const Vector3& position) {
  _movePosition.reset();
  transform().SetPosition(position);
}

Quaternion Rigidbody::rotation() const {
  return _moveRotation ? *_moveRotation : transform().rotation();
}

void Rigidbody::SetRotation(const Quaternion& rotation) {
  _moveRotation.reset();
  transform().SetRotation(rotation);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (_isKinematic)
    return;
  switch (mode) {
    case ForceMode::Force:
      // Divided on arrival, so a force of 10 on a mass of 2 adds 5, and a later SetMass does not
      // rescale it.
      _force += force / _mass;
      break;
    case ForceMode::Acceleration:
      _force += force;
      break;
    case ForceMode::Impulse:
      _impulse += force / _mass;
      break;
    case ForceMode::VelocityChange:
      _impulse += force;
      break;
  }
  _sleepRequest = 2;
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (_isKinematic)
    return;
  switch (mode) {
    // Torque stays undivided, unlike force, because this class holds no inertia; each mode
    // therefore needs its own sum.
    case ForceMode::Force:
      _torque += torque;
      break;
    case ForceMode::Acceleration:
      _torqueAccel += torque;
      break;
    case ForceMode::Impulse:
      _torqueImpulse += torque;
      break;
    case ForceMode::VelocityChange:
      _angularChange += torque;
      break;
  }
  _sleepRequest = 2;
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  AddForce(force, mode);
  // The lever arm runs from the Transform's origin: a force of (0, 0, 10) applied one unit along x
  // gives a torque of (0, -10, 0).
  AddTorque(glm::cross(position - transform().position(), force), mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
  if (!_isKinematic) {
    SetPosition(position);
    return;
  }
  _movePosition = position;
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
  if (!_isKinematic) {
    SetRotation(rotation);
    return;
  }
  _moveRotation = glm::normalize(rotation);
}

void Rigidbody::Sleep() {
  // The last request before the step wins, so a later force or velocity call turns this into a
  // wake.
  _sleepRequest = 1;
  _velocity = _angularVelocity = Vector3(0, 0, 0);
  _velocityChanged = true;
  _sleeping = true;
}

void Rigidbody::WakeUp() {
  _sleepRequest = 2;
  _sleeping = false;
}

void Rigidbody::Fields(FieldVisitor& f) {
  f("_mass", _mass);
  f("_drag", _drag);
  f("_angularDrag", _angularDrag);
  f("_useGravity", _useGravity);
  f("_isKinematic", _isKinematic);
  f("_constraints", _constraints);
}

void Rigidbody::OnEnable() {
  PhysicsWorld::Register(*this, _world);
}

void Rigidbody::OnDisable() {
  PhysicsWorld::Unregister(*this, _world);
}

}  // namespace engine
