#include "app/headless/BotRandom.h"

namespace app {

// Mixed with a constant so that seed n does not mirror the game's Random seeded with n.
BotRandom::BotRandom(uint32_t seed) : _generator(seed ^ 0x9E3779B9u) {}

float BotRandom::Value() {
  return float(_generator() >> 8) * (1.0f / 16777216.0f);
}

float BotRandom::Range(float minInclusive, float maxExclusive) {
  return minInclusive + (maxExclusive - minInclusive) * Value();
}

int BotRandom::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive)
    return minInclusive;
  const uint32_t span = uint32_t(maxExclusive - minInclusive);
  return minInclusive + int(_generator() % span);
}

bool BotRandom::Chance(float probability) {
  return Value() < probability;
}

}  // namespace app
