#pragma once
// Math: the engine's vector, quaternion and matrix types (glm) and Unity-style helpers.
//
//   Vector2/3/4, Quaternion, Matrix4x4   glm types; Quaternion(w, x, y, z)
//   Mathf                                 scalar helpers (Clamp, Lerp, MoveTowards...)
//   Quat                                  rotations in degrees (Euler, ToEuler, AngleAxis...)
//
// Rules:
// - Space is Unity's: +X right, +Y up, +Z forward. Angles are degrees at this API.
// - Euler angles use Unity's order: the rotation applies Z first, then X, then Y
//   (q = Y * X * Z). ToEuler returns each angle in [0, 360).
// - Lerp-style helpers clamp t to [0, 1]; the Unclamped variants do not.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
using Matrix4x4 = glm::mat4;

// Mathf: Unity's scalar helpers.
struct Mathf {
  static constexpr float PI = 3.14159265358979323846f;
  static constexpr float Deg2Rad = PI / 180.0f;
  static constexpr float Rad2Deg = 180.0f / PI;
  static constexpr float Epsilon = 1.401298e-45f;

  static float Clamp(float value, float min, float max);
  static int Clamp(int value, int min, int max);
  static float Clamp01(float value);
  // Nearest int, halves to even (the default floating-point rounding mode), as Unity rounds.
  static int RoundToInt(double value);
  static float Lerp(float a, float b, float t);
  static float LerpUnclamped(float a, float b, float t);
  // Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
  static float InverseLerp(float a, float b, float value);
  // Equal within a small relative tolerance, as Unity's Mathf.Approximately.
  static bool Approximately(float a, float b);
  // Moves `current` towards `target` by at most `maxDelta` (never past it).
  static float MoveTowards(float current, float target, float maxDelta);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDelta);
  // Shortest difference between two angles in degrees, in [-180, 180].
  static float DeltaAngle(float current, float target);
  static float Repeat(float t, float length);
};

// Quat: rotations by degrees and Unity's Euler convention.
struct Quat {
  static Quaternion Identity() { return Quaternion(1, 0, 0, 0); }
  static Quaternion Euler(const Vector3& degrees);
  static Quaternion Euler(float x, float y, float z) { return Euler(Vector3(x, y, z)); }
  static Vector3 ToEuler(const Quaternion& rotation);
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as possible.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);  // t clamped
  static Quaternion Inverse(const Quaternion& rotation);
  // Angle in degrees between two rotations (0 when equal, whatever the quaternion sign).
  static float Angle(const Quaternion& a, const Quaternion& b);
};

}  // namespace engine
