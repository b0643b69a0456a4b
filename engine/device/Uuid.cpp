#include "engine/device/Uuid.h"

#include <array>
#include <cstdint>
#include <random>

namespace engine {

std::string NewUuid() {
  std::random_device device;
  std::array<uint8_t, 16> bytes{};
  for (auto& byte : bytes)
    byte = uint8_t(device());
  bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char Hex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      text += '-';
    text += Hex[bytes[i] >> 4];
    text += Hex[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace engine
