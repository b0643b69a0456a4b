#pragma once
// GradientSampler: the colour of a Gradient at a point of 0..1, blended linearly between the
// neighbouring keys (clamped to the first and last key; white without keys).
#include "engine/math/Color.h"
#include "game/screens/Gradient.h"

namespace game {

class GradientSampler {
 public:
  GradientSampler() = delete;

  static engine::Color Evaluate(const Gradient& gradient, float time);
};

}  // namespace game
