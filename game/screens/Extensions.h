#pragma once
// Extensions: conversions, parsing, rounding, random scaling and short display of ScientificFloat.
//
// Conversions (Scientify):
// - float and double go through their exponent text with six decimals ("1.234500E+004"): the
//   part before the "E" is the prefix, the part after the power. |v| <= 1e-45 (float) or
//   <= 5e-324 (double) gives zero; infinity and NaN have no such text and throw
//   std::invalid_argument.
// - Integers take the decimal route: the same six-decimal exponent form, rounded half away from
//   zero on the exact digits, so no precision is lost before the prefix is cut.
//
// Parsing:
// - ParseScientificFloat reads a digit string: the first six characters are the prefix digits,
//   the length gives the power ("123456789" -> 1.23456E+8); leading zeros are skipped; text that
//   does not parse gives zero.
// - ParseScientificFloatString reads "<prefix>e<power>" in any case ("1.5E+3"); text that does
//   not parse throws std::invalid_argument.
//
// Rounding: Round and FloorToInt change the given object's prefix (raising PropertyChanged) at
// min(digits, |power|) decimals and return that same object.
//
// Display: Beautify writes values below 1000 as grouped integers ("999", "-1,234" for
// unnormalized prefixes) and larger ones as up to `decimalPlaces` decimals of the thousands
// group plus a suffix: k, m, b, t, then aa, ab, ... az, ba, ... (more letters past "zz").
#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/screens/ScientificFloat.h"

namespace game {

class Extensions {
 public:
  Extensions() = delete;

  static ScientificFloat Scientify(float value);
  static ScientificFloat Scientify(double value);
  template <std::integral T>
  requires(!std::same_as<T, bool>) static ScientificFloat Scientify(T value) {
    return ScientificFloat(value);
  }
  // The decimal route for an integer of the given magnitude and sign.
  static ScientificFloat ScientifyInteger(uint64_t magnitude, bool negative);

  static ScientificFloat ParseScientificFloat(std::string_view text);
  static ScientificFloat ParseScientificFloatString(std::string_view text);

  // value x a random float in [1 - min, max + 1] (engine::Random).
  static ScientificFloat Random(const ScientificFloat& value, float min, float max);
  static ScientificFloat& Round(ScientificFloat& value, int digits);
  static ScientificFloat& FloorToInt(ScientificFloat& value, int digits);
  static double ToDouble(const ScientificFloat& value);

  static std::string Beautify(const ScientificFloat& data, int decimalPlaces);

 private:
  static std::string PresentationPostFix(int power);
};

}  // namespace game
