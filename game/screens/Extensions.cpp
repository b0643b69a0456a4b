/*
 * Converts numbers and text to a prefix with a power of ten and writes such values in short form.
 * Floating-point input passes through printf exponent text and integers through their exact
 * digits; both keep seven significant digits. Digit-string parsing answers bad input with zero,
 * while the exponent forms throw. For display, Beautify scales the value, FormatRounded writes the
 * digits and PresentationPostFix supplies the suffix from the power.
 */
#include "game/screens/Extensions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/math/Random.h"

namespace game {

namespace {

constexpr const char* FormatError = "Input string was not in a correct format.";
// Beyond this many decimals a single-precision prefix has nothing left to round.
constexpr int64_t MaxRoundingDigits = 15;

// Succeeds only when the whole text is one number in range, so "1.5x" and empty text fail.
// std::from_chars rejects a leading plus, hence its removal. After a failure the output may
// already hold a partly read number.
bool ParseFloat(std::string_view text, float& value) {
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// Follows ParseFloat's rules; dropping the plus is what lets the "+04" of exponent text through.
bool ParseInt(std::string_view text, int& value) {
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  return result.ec == std::errc() && result.ptr == end && !text.empty();
}

// Splits exponent text ("1.234500E+04") into the constructor's prefix and power.
ScientificFloat FromExponentText(std::string_view text) {
  // printf writes infinity and NaN as "INF" and "NAN", which hold no 'E', so both end in the
  // throw.
  const size_t e = text.find('E');
  float prefix = 0;
  int power = 0;
  if (e == std::string_view::npos || !ParseFloat(text.substr(0, e), prefix) ||
      !ParseInt(text.substr(e + 1), power))
    throw std::invalid_argument(FormatError);
  return {prefix, power};
}

// printf settles any carry itself: 9999999.9 becomes "1.000000E+07", so the prefix stays below 10.
std::string ExponentText(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6E", value);
  return buffer;
}

// Adds one to a digit string; true when it grew a digit ("999" -> "1000").
bool IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return false;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
  return true;
}

std::string GroupThousands(const std::string& digits) {
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits still to be written number a multiple of three:
    // "1234567" gets one before the 2 and one before the 5.
    if (i > 0 && (digits.size() - i) % 3 == 0)
      grouped += ',';
    grouped += digits[i];
  }
  return grouped;
}

// .NET's number formatting: 15 significant digits, then rounded half away from zero to
// `decimals`; trailing fraction zeros are dropped ("0.##"), a value that rounds to 0 has no sign.
std::string FormatRounded(double value, int decimals, bool grouping) {
  if (std::isnan(value))
    return "NaN";
  if (std::isinf(value))
    return value > 0 ? "Infinity" : "-Infinity";
  const bool negative = value < 0;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  const std::string_view text(buffer);
  const size_t e = text.find('e');
  // Joins the digits without their point: 1234.5 prints as "1.23450000000000e+03" and gives
  // "123450000000000" with point = 4.
  std::string digits = std::string(1, text[0]) + std::string(text.substr(2, e - 2));
  int point = std::atoi(buffer + e + 1) + 1;  // digits before the decimal point
  // Values below 1 get leading zeros so that one digit stands before the point: 0.05 has point =
  // -1, takes two zeros and becomes "005..." with point = 1.
  if (point < 1) {
    digits.insert(0, size_t(1 - point), '0');
    point = 1;
  }
  const size_t keep = size_t(point) + size_t(decimals);
  // Pads so that the digit just past the kept ones, read next, exists.
  if (digits.size() < keep + 1)
    digits.append(keep + 1 - digits.size(), '0');
  // The first dropped digit alone decides. For 999.5 with no decimals, "999" is kept, the 5 rounds
  // it to "1000", and point moves from 3 to 4.
  const bool roundUp = digits[keep] >= '5';
  digits.resize(keep);
  if (roundUp && IncrementDigits(digits))
    ++point;
  std::string whole = digits.substr(0, size_t(point));
  std::string fraction = digits.substr(size_t(point));
  // Strips leading zeros but leaves one digit, even when every digit is zero.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  while (!fraction.empty() && fraction.back() == '0')
    fraction.pop_back();
  std::string result = grouping ? GroupThousands(whole) : whole;
  if (!fraction.empty())
    result += "." + fraction;
  if (negative && result != "0")
    result.insert(result.begin(), '-');
  return result;
}

// Math.Round(value, digits): to even at the last digit.
double RoundToEven(double value, int digits) {
  // std::nearbyint takes ties to even in the default rounding mode: 0.0625 at three digits becomes
  // 62.5, then 62, then 0.062.
  const double scale = std::pow(10.0, digits);
  return std::nearbyint(value * scale) / scale;
}

// Widening before std::abs keeps the lowest int from overflowing. The power caps the decimals:
// 1.2345 with power 2 is rounded at two places even when five are asked for.
int64_t RoundingDigits(const ScientificFloat& value, int digits) {
  return std::min<int64_t>(digits, std::abs(int64_t(value.Power())));
}

}  // namespace

ScientificFloat Extensions::Scientify(float value) {
  if (std::fabs(value) <= 1e-45f)
    return {};
  return FromExponentText(ExponentText(double(value)));
}

ScientificFloat Extensions::Scientify(double value) {
  if (std::fabs(value) <= 5e-324)
    return {};
  return FromExponentText(ExponentText(value));
}

ScientificFloat Extensions::ScientifyInteger(uint64_t magnitude, bool negative) {
  if (magnitude == 0)
    return {};
  std::string digits = std::to_string(magnitude);
  int power = int(digits.size()) - 1;
  constexpr size_t Significant = 7;  // one before the point, six after
  if (digits.size() > Significant) {
    const bool roundUp = digits[Significant] >= '5';
    digits.resize(Significant);
    // A carry through all nines adds a digit: 99999996 is cut to "9999999", rounds to "10000000",
    // is cut back to seven digits, and its power rises from 7 to 8.
    if (roundUp && IncrementDigits(digits)) {
      digits.resize(Significant);
      ++power;
    }
  }
  // A single digit gives text such as "5.", which std::from_chars still reads whole.
  std::string text = digits.substr(0, 1) + "." + digits.substr(1);
  if (negative)
    text.insert(text.begin(), '-');
  float prefix = 0;
  ParseFloat(text, prefix);
  return {prefix, power};
}

ScientificFloat Extensions::ParseScientificFloat(std::string_view text) {
  // The last character is kept, so "000" shrinks to "0" and not to empty text.
  while (text.size() > 1 && text.front() == '0')
    text.remove_prefix(1);
  const int length = int(text.size());
  float value = 0;
  if (!ParseFloat(text.substr(0, std::min<size_t>(6, text.size())), value) ||
      (value == 0 && length == 1))
    return {};
  // Brings the digits read to one before the point: "1234" is divided by 10^3 to give 1.234 with
  // power 3, while longer texts divide their six digits by 10^5.
  const int shift = std::min(5, std::max(length - 1, 0));
  return {value / std::pow(10.0f, float(shift)), length - 1};
}

ScientificFloat Extensions::ParseScientificFloatString(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  const size_t e = lower.find('e');
  if (e == std::string::npos)
    throw std::invalid_argument(FormatError);
  const std::string_view rest = std::string_view(lower).substr(e + 1);
  float prefix = 0;
  int power = 0;
  // The power ends at a second 'e', so "1.5e3e4" reads as 1.5 with power 3.
  if (!ParseFloat(std::string_view(lower).substr(0, e), prefix) ||
      !ParseInt(rest.substr(0, rest.find('e')), power))
    throw std::invalid_argument(FormatError);
  if (prefix == 0 && power == 0)
    return {};
  return {prefix, power};
}

ScientificFloat Extensions::Random(const ScientificFloat& value, float min, float max) {
  // With min 0.1 and max 0.2 the factor lies between 0.9 and 1.2.
  return value * ScientificFloat(engine::Random::Range(1 - min, max + 1));
}

ScientificFloat& Extensions::Round(ScientificFloat& value, int digits) {
  const int64_t k = RoundingDigits(value, digits);
  if (k <= MaxRoundingDigits) {
    const double scale = std::pow(10.0, double(k));
    value.SetPrefix(float(std::nearbyint(double(value.Prefix()) * scale) / scale));
  }
  return value;
}

ScientificFloat& Extensions::FloorToInt(ScientificFloat& value, int digits) {
  const int64_t k = RoundingDigits(value, digits);
  if (k <= MaxRoundingDigits) {
    const double scale = std::pow(10.0, double(k));
    // Floors toward negative infinity, so a prefix of -1.25 at one decimal becomes -1.3.
    value.SetPrefix(float(std::floor(double(value.Prefix()) * scale) / scale));
  }
  return value;
}

double Extensions::ToDouble(const ScientificFloat& value) {
  // A large power makes std::pow infinite, and infinity times a zero prefix would be NaN, so zero
  // leaves early.
  if (value.Prefix() == 0)
    return 0;
  return std::pow(10.0, double(value.Power())) * double(value.Prefix());
}

std::string Extensions::Beautify(const ScientificFloat& data, int decimalPlaces) {
  if (data.Power() < 3)
    return FormatRounded(ToDouble(data), 0, true);
  // Power 4 with prefix 1.2345 gives 12.345. Rounding to three places first clears
  // single-precision noise, so two decimals yield "12.35k".
  const double group = std::pow(10.0, data.Power() % 3) * double(data.Prefix());
  return FormatRounded(RoundToEven(group, 3), std::max(decimalPlaces, 0), false) +
         PresentationPostFix(data.Power());
}

std::string Extensions::PresentationPostFix(int power) {
  static const char* const Named[] = {"", "k", "m", "b", "t"};
  const int n = power / 3;
  if (n < 5)
    return n >= 0 ? Named[n] : "";
  // Two letters from "aa"; more only once "zz" is used up.
  int64_t index = n - 5;
  // Letters are collected last first and reversed on return. Power 15 gives index 0 and "aa",
  // power 93 gives index 26 and "ba", and index 676 is the first with three letters, "aaa".
  std::string letters;
  letters += char('a' + index % 26);
  index /= 26;
  letters += char('a' + index % 26);
  for (index /= 26; index > 0; index = (index - 1) / 26)
    letters += char('a' + (index - 1) % 26);
  return {letters.rbegin(), letters.rend()};
}

}  // namespace game
