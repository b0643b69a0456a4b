/*
 * Walks the colour keys in order and blends within the first segment whose end is not before the
 * requested time, so the keys must be sorted by ascending time.
 */
#include "game/minigames/eating/GradientSampler.h"

#include <vector>

namespace game {

engine::Color GradientSampler::Evaluate(const Gradient& gradient, float time) {
  const std::vector<GradientColorKey>& keys = gradient.colorKeys;
  if (keys.empty())
    return engine::Color(1, 1, 1, 1);
  if (time <= keys.front().time)
    return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    const GradientColorKey& a = keys[i - 1];
    const GradientColorKey& b = keys[i];
    if (time <= b.time) {
      const float span = b.time - a.time;
      // Here time is past a.time, so keys at 0.2 and 0.6 with time 0.3 give t = 0.25.
      const float t = span > 0 ? (time - a.time) / span : 1.0f;
      return engine::Color::Lerp(a.color, b.color, t);
    }
  }
  return keys.back().color;
}

}  // namespace game
