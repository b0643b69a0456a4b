/*
 * Computes SHA-256 over data fed in pieces, and builds HMAC and hex output on top of it. Update
 * collects bytes into a 64-byte buffer and Block folds each full buffer into the running state.
 * Finish pads the rest, adds the message length and writes the state out as bytes. Each hash needs
 * a fresh object, as Finish resets neither the state nor the buffer position.
 */
#include "engine/device/Sha256.h"

#include <bit>

namespace engine {
namespace {

constexpr uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

}  // namespace

// Reads the block as sixteen big-endian words whatever the machine's byte order, and stretches
// them to 64, each new word built from four earlier ones.
void Sha256::Block(const uint8_t* block) {
  uint32_t w[64];
  for (int i = 0; i < 16; ++i)
    w[i] = uint32_t(block[4 * i]) << 24 | uint32_t(block[4 * i + 1]) << 16 |
           uint32_t(block[4 * i + 2]) << 8 | uint32_t(block[4 * i + 3]);
  for (int i = 16; i < 64; ++i) {
    const uint32_t s0 = std::rotr(w[i - 15], 7) ^ std::rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const uint32_t s1 = std::rotr(w[i - 2], 17) ^ std::rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // The rounds work on copies, because the old state is added back at the end.
  auto [a, b, c, d, e, f, g, h] = _state;
  for (int i = 0; i < 64; ++i) {
    const uint32_t s1 = std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25);
    const uint32_t choose = (e & f) ^ (~e & g);
    const uint32_t t1 = h + s1 + choose + K[i] + w[i];
    const uint32_t s0 = std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22);
    const uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const uint32_t next[8] = {a, b, c, d, e, f, g, h};
  for (int i = 0; i < 8; ++i)
    _state[i] += next[i];
}

// The buffer is emptied as soon as it fills, so `_buffered` is below 64 between calls and Finish
// has room for its marker byte.
void Sha256::Update(std::string_view bytes) {
  _length += bytes.size();
  for (const char byte : bytes) {
    _buffer[_buffered++] = uint8_t(byte);
    if (_buffered == 64) {
      Block(_buffer.data());
      _buffered = 0;
    }
  }
}

Sha256::Digest Sha256::Finish() {
  const uint64_t bits = _length * 8;
  _buffer[_buffered++] = 0x80;
  // The length needs the last 8 bytes. With 55 bytes buffered the marker makes 56 and everything
  // fits; with 56 it makes 57, so this block is zero-filled and the length goes into another.
  if (_buffered > 56) {
    while (_buffered < 64)
      _buffer[_buffered++] = 0;
    Block(_buffer.data());
    _buffered = 0;
  }
  while (_buffered < 56)
    _buffer[_buffered++] = 0;
  // Big-endian bit count: a 3-byte message gives 24, stored as seven zero bytes and 0x18.
  for (int i = 7; i >= 0; --i)
    _buffer[_buffered++] = uint8_t(bits >> (8 * i));
  Block(_buffer.data());
  Digest digest;
  for (int i = 0; i < 8; ++i)
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = uint8_t(_state[i] >> (24 - 8 * j));
  return digest;
}

Sha256::Digest Sha256::Hash(std::string_view bytes) {
  Sha256 sha;
  sha.Update(bytes);
  return sha.Finish();
}

// The key is brought to exactly one block: a longer one is replaced by its 32-byte digest, a
// shorter one is filled up with zeros. The inner hash covers the message, and the outer hash
// covers the inner digest.
Sha256::Digest Sha256::Hmac(std::string_view key, std::string_view message) {
  std::string block(64, '\0');
  if (key.size() > 64) {
    const Digest hashed = Hash(key);
    std::copy(hashed.begin(), hashed.end(), block.begin());
  } else {
    std::copy(key.begin(), key.end(), block.begin());
  }
  std::string inner = block, outer = block;
  for (size_t i = 0; i < 64; ++i) {
    inner[i] = char(inner[i] ^ 0x36);
    outer[i] = char(outer[i] ^ 0x5c);
  }
  Sha256 innerSha;
  innerSha.Update(inner);
  innerSha.Update(message);
  const Digest innerDigest = innerSha.Finish();
  Sha256 outerSha;
  outerSha.Update(outer);
  outerSha.Update(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), 32));
  return outerSha.Finish();
}

// Writes the high half of each byte first, so 0x3f becomes "3f"; a `count` beyond the digest stops
// at its end.
std::string Sha256::Hex(const Digest& digest, size_t count) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count && i < digest.size(); ++i) {
    text += Digits[digest[i] >> 4];
    text += Digits[digest[i] & 15];
  }
  return text;
}

}  // namespace engine
