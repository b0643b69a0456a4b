#include "game/screens/ColorExtensions.h"

#include <algorithm>

#include "engine/tween/DOTween.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"

namespace game {

engine::Color ColorExtensions::Alpha(engine::Color color, float alpha) {
  color.a = alpha;
  return color;
}

engine::Sequence ColorExtensions::DOGradientColor(engine::Text& text, const Gradient& gradient,
                                                  float duration) {
  engine::Sequence sequence = engine::DOTween::Sequence();
  const std::vector<GradientColorKey>& keys = gradient.colorKeys;
  float laidOut = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    const GradientColorKey& key = keys[i];
    if (i == 0 && key.time <= 0) {
      text.SetColor(key.color);
      continue;
    }
    // Keys at 0.25 and 0.75 with a duration of 4 give tweens of 1 s and 3 s. A key placed before
    // its predecessor gets length 0 instead of a negative one.
    const float previous = i == 0 ? 0.0f : keys[i - 1].time;
    // The last key takes the rest, so rounding in the earlier steps never changes the total.
    const float length = i + 1 == keys.size() ? std::max(duration - laidOut, 0.0f)
                                              : std::max((key.time - previous) * duration, 0.0f);
    sequence.Append(engine::DOColor(text, key.color, length).SetEase(engine::Ease::Linear));
    laidOut += length;
  }
  sequence.SetTarget(&text);
  return sequence;
}

}  // namespace game
