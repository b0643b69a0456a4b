#pragma once
// ColorExtensions: colour helpers for the screens.
//
// Rules:
// - Alpha: the colour with its alpha replaced, the channels kept.
// - DOGradientColor: a sequence (target: the text) that walks the text's colour through the
//   gradient's keys with linear colour tweens. A first key at time <= 0 is set at once; every
//   other key i lasts (t[i] - t[i-1]) x duration (t[-1] = 0), except the last, which lasts what
//   is left of `duration` (never less than 0). No keys: an empty sequence.
#include "engine/math/Color.h"
#include "engine/tween/Sequence.h"
#include "game/screens/Gradient.h"

namespace engine {
class Text;
}

namespace game {

class ColorExtensions {
 public:
  ColorExtensions() = delete;

  static engine::Color Alpha(engine::Color color, float alpha);
  static engine::Sequence DOGradientColor(engine::Text& text, const Gradient& gradient,
                                          float duration);
};

}  // namespace game
