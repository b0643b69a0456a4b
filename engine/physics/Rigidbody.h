#pragma once
// Rigidbody: puts its object (and the colliders on it and below it) under the physics step.
//
// Rules:
// - The body exists while the component is enabled and its object active; its colliders
//   (this object's and its children's, up to the next Rigidbody) form one compound shape.
// - Dynamic bodies: the step moves them and writes their pose to the Transform. Setting the
//   Transform (or position/rotation) between steps teleports the body.
// - Kinematic bodies (isKinematic) ignore forces and gravity and keep their velocity at zero;
//   they follow their Transform (a teleport) or MovePosition/MoveRotation (a move over the
//   next step that pushes dynamic bodies; the Transform takes the new pose after that step).
// - Forces and velocity changes take effect at the next step; velocity reads what the last step
//   left (or what SetVelocity wrote since).
// - drag/angularDrag slow the body by 1 / (1 + drag * dt) per step.
// - The centre of mass is the Transform's origin; inertia comes from the compound's bounds.
// - Unlike Unity's, this component has the enabled switch: disabling it removes the body (its
//   colliders turn static until it is enabled again).
#include <optional>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Math.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/RigidbodyConstraints.h"

namespace engine {

class PhysicsWorld;

class Rigidbody final : public MonoBehaviour {
 public:
  std::string_view TypeName() const override { return "Rigidbody"; }

  float mass() const { return _mass; }
  void SetMass(float mass);  // values <= 0 are refused (logged)
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool useGravity);
  bool isKinematic() const { return _isKinematic; }
  void SetIsKinematic(bool isKinematic);
  float drag() const { return _drag; }
  void SetDrag(float drag);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  RigidbodyConstraints constraints() const { return _constraints; }
  void SetConstraints(RigidbodyConstraints constraints);

  Vector3 velocity() const { return _velocity; }
  void SetVelocity(const Vector3& velocity);
  Vector3 angularVelocity() const { return _angularVelocity; }  // radians per second
  void SetAngularVelocity(const Vector3& velocity);

  // Where the body is, or where a pending MovePosition/MoveRotation takes it. The setters
  // teleport (the Transform moves now).
  Vector3 position() const;
  void SetPosition(const Vector3& position);
  Quaternion rotation() const;
  void SetRotation(const Quaternion& rotation);

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position,
                          ForceMode mode = ForceMode::Force);
  void MovePosition(const Vector3& position);
  void MoveRotation(const Quaternion& rotation);

  void Sleep();
  void WakeUp();
  bool IsSleeping() const { return _sleeping; }

  void Fields(FieldVisitor& f) override;
  void OnEnable() final;
  void OnDisable() final;

 private:
  friend class PhysicsWorld;

  float _mass = 1;
  float _drag = 0;
  float _angularDrag = 0.05f;
  bool _useGravity = true;
  bool _isKinematic = false;
  RigidbodyConstraints _constraints = RigidbodyConstraints::None;

  // Mirrors of the simulated state and what waits for the next step.
  Vector3 _velocity{0, 0, 0};
  Vector3 _angularVelocity{0, 0, 0};
  bool _velocityChanged = false;
  Vector3 _force{0, 0, 0};          // per unit mass: an acceleration over the step
  Vector3 _impulse{0, 0, 0};        // a velocity change
  Vector3 _torque{0, 0, 0};         // N*m over the step
  Vector3 _torqueImpulse{0, 0, 0};  // N*m*s
  Vector3 _torqueAccel{0, 0, 0};    // rad/s^2, mass-free
  Vector3 _angularChange{0, 0, 0};  // rad/s, mass-free
  std::optional<Vector3> _movePosition;
  std::optional<Quaternion> _moveRotation;
  int _sleepRequest = 0;  // 1 sleep, 2 wake
  bool _sleeping = false;
  PhysicsWorld* _world = nullptr;  // set while registered
};

}  // namespace engine
