/*
 * Does arithmetic on numbers held as a float prefix and an int power of ten. The + - * / operators
 * settle the zero and far-apart cases themselves and hand the rest to AddInternal or
 * MultiplyInternal. Those two work in float, find the result's power with log10 and build the
 * answer through the (prefix, power) constructor, which restores normal form. Powers are summed in
 * 64 bits and saturated on the way back to int. Conversions to and from plain numbers go to
 * Extensions.
 */
#include "game/screens/ScientificFloat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "game/screens/Extensions.h"

namespace game {

namespace {

// Largest gap in powers at which both operands still count. Scaling a normal prefix by 10^30 stays
// below 1E+31, well inside float range, and beyond the gap the smaller operand lies far under
// float's seven or so digits.
constexpr int MaxPowerDifference = 30;
constexpr float FloatLimit = 3.4028235e38f;

// C# int arithmetic would wrap; a saturated power keeps huge values huge.
int SaturatePower(int64_t power) {
  return int(
      std::clamp<int64_t>(power, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// log10 truncated toward zero; 0 where the logarithm is not finite (0, infinity, NaN).
int TruncatedLog10(float value) {
  const float log = std::log10(value);
  if (!std::isfinite(log))
    return 0;
  return int(log);
}

float PowerOfTen(int64_t exponent) {
  return std::pow(10.0f, float(exponent));
}

int64_t PowerDistance(int a, int b) {
  return std::abs(int64_t(a) - int64_t(b));
}

}  // namespace

ScientificFloat::ScientificFloat(float prefix, int power) {
  if (prefix == 0)
    return;
  float magnitude = std::fabs(prefix);
  int64_t normalizedPower = power;
  if (magnitude >= 10 || magnitude < 1) {
    const int k = TruncatedLog10(magnitude);
    normalizedPower += k;
    magnitude /= PowerOfTen(k);
  }
  if (magnitude < 1)
    throw std::invalid_argument("Prefix of a scientific expression should be higher than 1!");
  _power = SaturatePower(normalizedPower);
  _prefix = std::signbit(prefix) ? -magnitude : magnitude;
}

ScientificFloat::ScientificFloat(float value) : ScientificFloat(Extensions::Scientify(value)) {}

ScientificFloat::ScientificFloat(double value) : ScientificFloat(Extensions::Scientify(value)) {}

// The sign travels apart from the magnitude so that signed and unsigned 64-bit values share one
// path: -128 arrives as 128 with negative set.
ScientificFloat ScientificFloat::FromInteger(uint64_t magnitude, bool negative) {
  return Extensions::ScientifyInteger(magnitude, negative);
}

ScientificFloat ScientificFloat::MaxValue() {
  return {9.99999f, std::numeric_limits<int>::max()};
}

ScientificFloat ScientificFloat::MinValue() {
  return {9.99999f, std::numeric_limits<int>::min()};
}

void ScientificFloat::SetPrefix(float prefix) {
  if (prefix == _prefix)
    return;
  _prefix = prefix;
  PropertyChanged.Invoke();
}

void ScientificFloat::SetPower(int power) {
  if (power == _power)
    return;
  _power = power;
  PropertyChanged.Invoke();
}

// The result refers to an argument, so one taken from a temporary must not be kept past the full
// expression.
const ScientificFloat& ScientificFloat::Max(const ScientificFloat& a, const ScientificFloat& b) {
  return a > b ? a : b;
}

const ScientificFloat& ScientificFloat::Min(const ScientificFloat& a, const ScientificFloat& b) {
  return a > b ? b : a;
}

bool ScientificFloat::Equals(const ScientificFloat* a, const ScientificFloat* b) {
  if (!a || !b)
    return a == b;
  return *a == *b;
}

std::string ScientificFloat::ToString() const {
  char buffer[32];
  // to_chars writes no terminator, so the text is cut at result.ptr; 32 bytes hold the shortest
  // form of any float.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, _prefix);
  std::string text(buffer, result.ptr);
  text += _power >= 0 ? "E+" : "E";
  text += std::to_string(_power);
  return text;
}

ScientificFloat::operator double() const {
  return Extensions::ToDouble(*this);
}

ScientificFloat::operator uint64_t() const {
  const double value = Extensions::ToDouble(*this);
  // Written as a negation so that NaN, which fails every ordering test, also ends up here.
  if (!(value > 0))
    return 0;
  // 2^64 is exactly representable; anything at or above it does not fit.
  if (value >= 18446744073709551616.0)
    return std::numeric_limits<uint64_t>::max();
  return uint64_t(value);
}

float ScientificFloat::ClampPrefix(float prefix) {
  // 9.99 is already in normal form, so the constructor takes it as it is, while infinity has no
  // finite logarithm to scale by.
  if (prefix >= FloatLimit)
    return 9.99f;
  if (prefix <= -FloatLimit)
    return -9.99f;
  return prefix;
}

// Brings both prefixes to the lower power m, adds them and normalizes the sum. 5E+3 + 7E+3: m = 3,
// the sum is 12, e = 1, giving 1.2 with power 4.
ScientificFloat ScientificFloat::AddInternal(float aPrefix, float bPrefix, int aPower, int bPower) {
  const int m = std::min(aPower, bPower);
  const float pa = ClampPrefix(PowerOfTen(int64_t(aPower) - m) * aPrefix);
  const float pb = ClampPrefix(PowerOfTen(int64_t(bPower) - m) * bPrefix);
  const float sum = pa + pb;
  if (sum == 0)
    return {};
  double d = std::log10(std::fabs(double(sum)));
  if (!std::isfinite(d))
    d = 0;
  // Rounds down rather than toward zero so that a sum below 1 is scaled up to at least 1: 2E+0 -
  // 1.5E+0 leaves 0.5, e = -1, and the result is 5E-1.
  if (d < 0)
    d = std::floor(d);
  const int e = int(d);
  return {ClampPrefix(sum / PowerOfTen(e)), SaturatePower(int64_t(m) + e)};
}

ScientificFloat ScientificFloat::MultiplyInternal(float aPrefix, float bPrefix, int aPower,
                                                  int64_t bPower) {
  // Normal prefixes multiply to a magnitude from 1 up to 100, so k is 0 or 1: 4E+2 x 5E+3 gives
  // 20, then 2 with power 2 + 3 + 1 = 6.
  const float product = aPrefix * bPrefix;
  const int k = TruncatedLog10(std::fabs(product));
  return {ClampPrefix(product / PowerOfTen(k)), SaturatePower(aPower + bPower + k)};
}

ScientificFloat operator+(const ScientificFloat& a, const ScientificFloat& b) {
  if (PowerDistance(a._power, b._power) <= MaxPowerDifference)
    return ScientificFloat::AddInternal(a._prefix, b._prefix, a._power, b._power);
  return a > b ? a : b;
}

ScientificFloat operator-(const ScientificFloat& a, const ScientificFloat& b) {
  const int64_t distance = PowerDistance(a._power, b._power);
  if (a >= b && distance > MaxPowerDifference)
    return a;
  if (distance <= MaxPowerDifference || !(a < b))
    return ScientificFloat::AddInternal(a._prefix, -b._prefix, a._power, b._power);
  // Here b's power leads by more than 30, so a is dropped: 2E+1 - 5E+40 gives -5E+40.
  return {-b._prefix, b._power};
}

ScientificFloat operator*(const ScientificFloat& a, const ScientificFloat& b) {
  if (a._prefix == 0 || b._prefix == 0)
    return {};
  return ScientificFloat::MultiplyInternal(a._prefix, b._prefix, a._power, b._power);
}

ScientificFloat operator/(const ScientificFloat& a, const ScientificFloat& b) {
  if (a._prefix == 0)
    return {};
  if (b._prefix == 0)
    throw std::domain_error("Attempted to divide by zero.");
  // Division multiplies by the reciprocal, written as 10 / prefix with one power less: for 6E+5 /
  // 4E+2, 6 x 2.5 = 15 and the power is 5 - 3 + 1 = 3, giving 1.5E+3.
  int64_t power = -int64_t(b._power) - 1;
  if (a._power == std::numeric_limits<int>::max() && b._power < 0)
    power = -1;
  return ScientificFloat::MultiplyInternal(a._prefix, 10 / b._prefix, a._power, power);
}

ScientificFloat operator%(const ScientificFloat& a, const ScientificFloat& b) {
  ScientificFloat quotient = a / b;
  if (quotient.Power() < 0)
    quotient.SetPrefix(0);
  else
    quotient.SetPrefix(std::trunc(quotient.Prefix()));
  return a - b * quotient;
}

bool operator==(const ScientificFloat& a, const ScientificFloat& b) {
  if (&a == &b)
    return true;
  // Zeros are equal whatever their powers, since SetPrefix(0) leaves the old power in place.
  if (a._prefix == 0 && b._prefix == 0)
    return true;
  return a._power == b._power && a._prefix == b._prefix;
}

bool operator>(const ScientificFloat& a, const ScientificFloat& b) {
  return a._power > b._power || (a._power == b._power && a._prefix > b._prefix);
}

bool operator<(const ScientificFloat& a, const ScientificFloat& b) {
  return a._power < b._power || (a._power == b._power && a._prefix < b._prefix);
}

bool operator>=(const ScientificFloat& a, const ScientificFloat& b) {
  return a == b || a > b;
}

bool operator<=(const ScientificFloat& a, const ScientificFloat& b) {
  return a == b || a < b;
}

}  // namespace game
