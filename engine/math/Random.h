#pragma once
// Random: the one seedable random source of the game, with Unity's ranges.
// Range(int, int) excludes the upper bound; Range(float, float) and value include both bounds.
// A reversed int range is swapped, and min == max returns min, as in Unity.
#include <cstdint>

namespace engine {

class Random {
 public:
  struct State {
    uint32_t s0, s1, s2, s3;
  };

  static void InitState(uint32_t seed);
  static State state();
  static void SetState(State state);

  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static uint32_t NextUInt();
};

}  // namespace engine
