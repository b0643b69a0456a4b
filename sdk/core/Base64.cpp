#include "sdk/core/Base64.h"

#include <array>
#include <cstdint>

namespace sdk {
namespace {

constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> Base64Values() {
  std::array<int8_t, 256> values{};
  for (auto& v : values)
    v = -1;
  for (int i = 0; i < 64; ++i)
    values[static_cast<uint8_t>(kBase64Alphabet[i])] = int8_t(i);
  return values;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    const uint32_t n = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                       uint8_t(bytes[i + 2]);
    for (int shift = 18; shift >= 0; shift -= 6)
      out += kBase64Alphabet[(n >> shift) & 63];
  }
  const size_t rest = bytes.size() - i;
  if (rest == 0)
    return out;
  uint32_t n = uint32_t(uint8_t(bytes[i])) << 16;
  if (rest == 2)
    n |= uint32_t(uint8_t(bytes[i + 1])) << 8;
  out += kBase64Alphabet[(n >> 18) & 63];
  out += kBase64Alphabet[(n >> 12) & 63];
  out += rest == 2 ? kBase64Alphabet[(n >> 6) & 63] : '=';
  out += '=';
  return out;
}

std::optional<std::string> Base64::Decode(std::string_view text) {
  static constexpr auto values = Base64Values();
  if (text.size() % 4 != 0)
    return std::nullopt;
  std::string out;
  out.reserve(text.size() / 4 * 3);
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=') : 0;
    if (pad == 1 && text[i + 2] == '=')
      return std::nullopt;
    uint32_t n = 0;
    for (int k = 0; k < 4 - pad; ++k) {
      const int8_t v = values[uint8_t(text[i + k])];
      if (v < 0)
        return std::nullopt;
      n |= uint32_t(v) << (18 - 6 * k);
    }
    out += char(n >> 16);
    if (pad < 2)
      out += char((n >> 8) & 0xff);
    if (pad < 1)
      out += char(n & 0xff);
  }
  return out;
}

}  // namespace sdk
