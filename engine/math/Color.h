/*
 * Provides a colour value whose arithmetic runs per channel, alpha included, and can be evaluated
 * at compile time. Lerp limits t and passes the work to LerpUnclamped; results are not brought
 * back into range, so a caller that needs [0, 1] must clamp them.
 */
#pragma once
// Color: Unity's RGBA colour, four floats in [0, 1] (not clamped; tweens may overshoot).
#include <cmath>

namespace engine {

struct Color {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 1;

  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1.0f)
      : r(red), g(green), b(blue), a(alpha) {}

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  // Unity's own yellow, which is slightly warmer than pure (1, 1, 0).
  static constexpr Color yellow() { return {1, 0.921568632f, 0.0156862754f, 1}; }
  static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  // t clamped to [0, 1], as Unity's Color.Lerp.
  static constexpr Color Lerp(const Color& from, const Color& to, float t) {
    return LerpUnclamped(from, to, t < 0 ? 0 : (t > 1 ? 1 : t));
  }
  static constexpr Color LerpUnclamped(const Color& from, const Color& to, float t) {
    // With t outside [0, 1] a channel runs past its end: from 0.2 to 0.6 at t = 1.5 gives 0.8.
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
  }

  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  // Compares floats exactly, so colours that differ only by rounding are unequal.
  constexpr bool operator==(const Color& o) const = default;
};

}  // namespace engine
