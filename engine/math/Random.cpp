/*
 * Keeps one process-wide generator state that every draw advances through NextUInt, so the order
 * of calls decides what each caller gets. The state can be read and put back to replay a sequence.
 * Nothing locks it.
 */
#include "engine/math/Random.h"

#include <utility>

namespace engine {
namespace {

// xorshift128, seeded like Unity's: a 32-bit seed spread with the Mersenne-Twister initializer.
Random::State Seeded(uint32_t seed) {
  Random::State s;
  s.s0 = seed;
  // The added 1 keeps seed 0 from giving an all-zero state, from which xorshift could never leave
  // zero.
  s.s1 = s.s0 * 1812433253u + 1u;
  s.s2 = s.s1 * 1812433253u + 1u;
  s.s3 = s.s2 * 1812433253u + 1u;
  return s;
}

Random::State& state() {
  static Random::State s = Seeded(0x5eed1234u);
  return s;
}

}  // namespace

void Random::InitState(uint32_t seed) {
  ::engine::state() = Seeded(seed);
}
Random::State Random::state() {
  return ::engine::state();
}
void Random::SetState(State s) {
  ::engine::state() = s;
}

uint32_t Random::NextUInt() {
  State& s = ::engine::state();
  uint32_t t = s.s0 ^ (s.s0 << 11);
  s.s0 = s.s1;
  s.s1 = s.s2;
  s.s2 = s.s3;
  s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
  return s.s3;
}

int Random::Range(int minInclusive, int maxExclusive) {
  if (minInclusive == maxExclusive)
    return minInclusive;
  if (minInclusive > maxExclusive)
    std::swap(minInclusive, maxExclusive);
  // Widened to 64 bits because the full int range spans 4294967295, which overflows int.
  const uint64_t span = uint64_t(int64_t(maxExclusive) - int64_t(minInclusive));
  return int(int64_t(minInclusive) + int64_t(NextUInt() % span));
}

float Random::value() {
  // Keeps 23 bits and divides by their maximum, so both 0 and 1 can occur.
  return float(NextUInt() & 0x7FFFFFu) / float(0x7FFFFFu);
}

float Random::Range(float minInclusive, float maxInclusive) {
  const float t = value();
  return minInclusive + (maxInclusive - minInclusive) * t;
}

}  // namespace engine
