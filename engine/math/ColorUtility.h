#pragma once
// ColorUtility: colours from HTML-style text.
// TryParseHex reads "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (alpha 1 when not given); anything
// else is refused and `color` is left as it was.
#include <string_view>

#include "engine/math/Color.h"

namespace engine {

class ColorUtility {
 public:
  static bool TryParseHex(std::string_view text, Color& color) {
    if (text.empty() || text.front() != '#')
      return false;
    const std::string_view hex = text.substr(1);
    const size_t digits = (hex.size() == 3 || hex.size() == 4) ? 1 : 2;
    if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8)
      return false;
    float channels[4] = {0, 0, 0, 1};
    for (size_t i = 0; i * digits < hex.size(); ++i) {
      int value = 0;
      for (size_t d = 0; d < digits; ++d) {
        const int digit = HexDigit(hex[i * digits + d]);
        if (digit < 0)
          return false;
        value = value * 16 + digit;
      }
      channels[i] = float(digits == 1 ? value * 17 : value) / 255.0f;
    }
    color = {channels[0], channels[1], channels[2], channels[3]};
    return true;
  }

 private:
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9')
      return c - '0';
    if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
    return -1;
  }
};

}  // namespace engine
