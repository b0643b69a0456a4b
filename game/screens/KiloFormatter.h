#pragma once
// KiloFormatter: short number texts for coin counters ("9.999", "12.3K", "1.5M", "2.1B").
//
// Rules:
// - |n| below 10000: the number with thousands grouped by "." ("9.999", "-1.234").
// - From 10000 up: one decimal, truncated (never rounded up), dropped when it is 0, and the
//   unit: K from 10^4, M from 10^6, B from 10^9; the long overload adds T from 10^12 (the int
//   overload stays at B).
// - n <= -10000 reads "-" followed by the text of -n; the most negative values are exact too.
#include <cstdint>
#include <string>

namespace game {

class KiloFormatter {
 public:
  KiloFormatter() = delete;

  static std::string KiloFormat(int num);
  static std::string KiloFormat(long long num);

 private:
  static std::string Format(uint64_t magnitude, bool negative, bool withTrillions);
  static std::string Grouped(uint64_t magnitude, bool negative);
  static std::string Scaled(uint64_t magnitude, uint64_t unit, char suffix);
};

}  // namespace game
