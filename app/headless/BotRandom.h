#pragma once
// BotRandom: the autoplay bot's own seeded random source, apart from the game's engine::Random,
// so the bot's choices never shift the game's draws. Same seed, same sequence, on every platform
// (std::mt19937 is fully specified; the conversions below are our own).
#include <cstdint>
#include <random>

namespace app {

class BotRandom {
 public:
  explicit BotRandom(uint32_t seed);

  float Value();  // [0, 1)
  float Range(float minInclusive, float maxExclusive);
  int Range(int minInclusive, int maxExclusive);  // an empty range gives minInclusive
  bool Chance(float probability);

 private:
  std::mt19937 _generator;
};

}  // namespace app
