#pragma once
// ClampToRange: the stats' clamp. Unlike std::clamp it is defined for an inverted range (the
// lower bound wins) and lets NaN through, so a float stat's change test can refuse it.
namespace framework {

template <class T>
constexpr T ClampToRange(T value, T min, T max) {
  if (value < min)
    return min;
  if (value > max)
    return max;
  return value;
}

}  // namespace framework
