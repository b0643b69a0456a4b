#pragma once
// ScientificFloat: a number far beyond float range, kept as prefix x 10^power.
//
// Normal form: zero is (0, 0); any other value has 1 <= |prefix| < 10 with the sign on the
// prefix. The (prefix, power) constructor enforces it and throws std::invalid_argument
// ("Prefix of a scientific expression should be higher than 1!") for a prefix that cannot reach
// it; SetPrefix / SetPower store what they are given.
//
// Rules:
// - A value type: a copy is a new number with no PropertyChanged subscribers; assignment copies
//   the number, keeps the target's subscribers and raises nothing.
// - PropertyChanged is raised by SetPrefix / SetPower when the value really changes.
// - Arithmetic works on single-precision prefixes; sums and differences of operands more than 30
//   powers apart give the larger operand unchanged. Powers saturate at the int range instead of
//   wrapping. Division by a zero value throws std::domain_error ("Attempted to divide by zero.").
// - Comparisons look at powers first, then prefixes, without normalizing signs: -5E+3 > 2E+1.
// - Implicit conversions from float, double and any integer go through Extensions::Scientify.
#include <concepts>
#include <cstdint>
#include <string>

#include "engine/core/OwnedEvent.h"

namespace game {

class ScientificFloat {
 public:
  ScientificFloat() = default;
  ScientificFloat(float prefix, int power);
  ScientificFloat(float value);   // NOLINT: implicit, as the numeric conversions it stands for
  ScientificFloat(double value);  // NOLINT
  template <std::integral T>
  requires(!std::same_as<T, bool>) ScientificFloat(T value);  // NOLINT

  ScientificFloat(const ScientificFloat& other) : _prefix(other._prefix), _power(other._power) {}
  ScientificFloat& operator=(const ScientificFloat& other) {
    _prefix = other._prefix;
    _power = other._power;
    return *this;
  }

  static ScientificFloat Zero() { return {}; }
  static ScientificFloat MaxValue();
  static ScientificFloat MinValue();  // the smallest positive value

  float Prefix() const { return _prefix; }
  void SetPrefix(float prefix);
  int Power() const { return _power; }
  void SetPower(int power);

  engine::OwnedEvent<ScientificFloat> PropertyChanged;

  // The objects themselves: Max gives a when a > b, else b; Min gives b when a > b, else a.
  static const ScientificFloat& Max(const ScientificFloat& a, const ScientificFloat& b);
  static const ScientificFloat& Min(const ScientificFloat& a, const ScientificFloat& b);

  // C#'s reference comparison with missing values: two nulls are equal, one null is not.
  static bool Equals(const ScientificFloat* a, const ScientificFloat* b);

  // "1.5E+3", "2E-4": the prefix's shortest text, then "E+" or "E", then the power.
  std::string ToString() const;

  explicit operator double() const;
  // Saturating: NaN and negative values give 0, values past the range the maximum.
  explicit operator uint64_t() const;

  friend ScientificFloat operator+(const ScientificFloat& a, const ScientificFloat& b);
  friend ScientificFloat operator-(const ScientificFloat& a, const ScientificFloat& b);
  friend ScientificFloat operator*(const ScientificFloat& a, const ScientificFloat& b);
  friend ScientificFloat operator/(const ScientificFloat& a, const ScientificFloat& b);
  friend ScientificFloat operator%(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator==(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator>(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator<(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator>=(const ScientificFloat& a, const ScientificFloat& b);
  friend bool operator<=(const ScientificFloat& a, const ScientificFloat& b);

  // +/-infinity and values at or past float's limit become +/-9.99.
  static float ClampPrefix(float prefix);
  static const ScientificFloat& NoOverflow(const ScientificFloat& value) { return value; }

 private:
  static ScientificFloat AddInternal(float aPrefix, float bPrefix, int aPower, int bPower);
  static ScientificFloat MultiplyInternal(float aPrefix, float bPrefix, int aPower, int64_t bPower);
  static ScientificFloat FromInteger(uint64_t magnitude, bool negative);

  float _prefix = 0;
  int _power = 0;
};

template <std::integral T>
requires(!std::same_as<T, bool>) ScientificFloat::ScientificFloat(T value) {
  if constexpr (std::is_signed_v<T>) {
    const bool negative = value < 0;
    const uint64_t magnitude =
        negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    *this = FromInteger(magnitude, negative);
  } else {
    *this = FromInteger(static_cast<uint64_t>(value), false);
  }
}

}  // namespace game
