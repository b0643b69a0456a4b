#pragma once
// ForceMode: how Rigidbody::AddForce and AddTorque apply their vector (Unity's values).
//   Force           continuous, uses the mass: N (applied over the next step)
//   Acceleration    continuous, ignores the mass: m/s^2
//   Impulse         instant, uses the mass: N*s
//   VelocityChange  instant, ignores the mass: m/s
namespace engine {

enum class ForceMode { Force = 0, Impulse = 1, VelocityChange = 2, Acceleration = 5 };

}  // namespace engine
