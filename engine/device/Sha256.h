#pragma once
// Sha256: the SHA-256 digest and HMAC-SHA-256 (FIPS 180-4, RFC 2104), for deriving ids.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Sha256 {
 public:
  using Digest = std::array<uint8_t, 32>;

  void Update(std::string_view bytes);
  Digest Finish();  // the object is spent afterwards

  static Digest Hash(std::string_view bytes);
  static Digest Hmac(std::string_view key, std::string_view message);
  // Lower-case hex of the first `count` bytes.
  static std::string Hex(const Digest& digest, size_t count = 32);

 private:
  void Block(const uint8_t* block);

  std::array<uint32_t, 8> _state = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                    0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<uint8_t, 64> _buffer{};
  size_t _buffered = 0;
  uint64_t _length = 0;
};

}  // namespace engine
