#include "sdk/outbox/UuidSource.h"

#include <array>
#include <cstdint>

namespace sdk {

UuidSource::UuidSource() {
  std::random_device device;
  std::seed_seq seed{device(), device(), device(), device(),
                     device(), device(), device(), device()};
  _random.seed(seed);
}

std::string UuidSource::Next() {
  std::array<uint8_t, 16> bytes{};
  const uint64_t high = _random();
  const uint64_t low = _random();
  for (int i = 0; i < 8; ++i) {
    bytes[size_t(i)] = uint8_t(high >> (8 * i));
    bytes[size_t(8 + i)] = uint8_t(low >> (8 * i));
  }
  bytes[6] = uint8_t((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = uint8_t((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char Hex[] = "0123456789abcdef";
  std::string text(36, '-');
  size_t at = 0;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10)
      ++at;
    text[at++] = Hex[bytes[i] >> 4];
    text[at++] = Hex[bytes[i] & 0x0F];
  }
  return text;
}

}  // namespace sdk
