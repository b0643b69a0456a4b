#pragma once
// Gradient: colour keys along 0..1, as authored for a text's colour walk (ColorExtensions).
// GradientColorKey: one key: the colour and where it sits (0..1).
#include <vector>

#include "engine/core/FieldVisitor.h"
#include "engine/math/Color.h"

namespace game {

struct GradientColorKey {
  engine::Color color;
  float time = 0;

  void Fields(engine::FieldVisitor& f) {
    f("color", color);
    f("time", time);
  }
};

struct Gradient {
  // In increasing time order.
  std::vector<GradientColorKey> colorKeys;

  void Fields(engine::FieldVisitor& f) { f("colorKeys", colorKeys); }
};

}  // namespace game
