/*
 * Splits a number into sign and unsigned magnitude, then builds the text with integer arithmetic
 * only. Both overloads meet in Format, which passes small values to Grouped and larger ones to
 * Scaled.
 */
#include "game/screens/KiloFormatter.h"

namespace game {

namespace {
constexpr uint64_t Thousand = 1000;
constexpr uint64_t ShortFrom = 10000;
constexpr uint64_t Million = 1000000;
constexpr uint64_t Billion = 1000000000;
constexpr uint64_t Trillion = 1000000000000;

// Magnitude of a signed value without overflowing at its most negative value.
template <class T>
uint64_t MagnitudeOf(T num) {
  return num < 0 ? uint64_t(0) - uint64_t(num) : uint64_t(num);
}
}  // namespace

std::string KiloFormatter::KiloFormat(int num) {
  return Format(MagnitudeOf(num), num < 0, false);
}

std::string KiloFormatter::KiloFormat(long long num) {
  return Format(MagnitudeOf(num), num < 0, true);
}

std::string KiloFormatter::Format(uint64_t magnitude, bool negative, bool withTrillions) {
  if (magnitude < ShortFrom)
    return Grouped(magnitude, negative);
  const std::string sign = negative ? "-" : "";
  // Units are tested from the largest down, since a trillion would also pass the billion test.
  if (withTrillions && magnitude >= Trillion)
    return sign + Scaled(magnitude, Trillion, 'T');
  if (magnitude >= Billion)
    return sign + Scaled(magnitude, Billion, 'B');
  if (magnitude >= Million)
    return sign + Scaled(magnitude, Million, 'M');
  return sign + Scaled(magnitude, Thousand, 'K');
}

std::string KiloFormatter::Grouped(uint64_t magnitude, bool negative) {
  std::string digits = std::to_string(magnitude);
  std::string text;
  // Length of the leading group: 1234 has 4 digits, so 1 leads and gives "1.234". For 123 the
  // remainder is 0 and 3 is used, otherwise the text would begin with a separator.
  const size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
  text.append(digits, 0, lead);
  for (size_t at = lead; at < digits.size(); at += 3)
    text.append(".").append(digits, at, 3);
  return negative ? "-" + text : text;
}

std::string KiloFormatter::Scaled(uint64_t magnitude, uint64_t unit, char suffix) {
  // Whole tenths of the unit: integer division truncates exactly where floating point could
  // round 10.099K up to 10.1K.
  const uint64_t tenths = magnitude / (unit / 10);
  // 12345 in thousands is 123 tenths and reads "12.3K"; 20000 is 200 tenths and reads "20K".
  std::string text = std::to_string(tenths / 10);
  if (tenths % 10 != 0)
    text.append(".").append(std::to_string(tenths % 10));
  text.push_back(suffix);
  return text;
}

}  // namespace game
