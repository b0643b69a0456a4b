#pragma once
// UI shortcuts: colour and alpha of graphics (Image, Text), an image's fill amount and a
// RectTransform's anchored position. The element is the target: destroying it kills its tweens.
// They are tween kinds of the ui module, made through the tween core's TweenAdapter.
//
// Rules:
// - DOFade tweens alpha only; the colour channels are read and kept every frame.
// - Anchored-position tweens write through RectTransform::SetAnchoredPosition; snapping rounds
//   them to whole units. Axis versions keep the other coordinate as it is each frame.
// - Colours, alphas and fills are never snapped.
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Image;
class Text;
class RectTransform;

Tween DOColor(Graphic& target, Color endValue, float duration);
Tween DOFade(Graphic& target, float endValue, float duration);
Tween DOColor(Image& target, Color endValue, float duration);
Tween DOFade(Image& target, float endValue, float duration);
Tween DOColor(Text& target, Color endValue, float duration);
Tween DOFade(Text& target, float endValue, float duration);
Tween DOFillAmount(Image& target, float endValue, float duration);

Tween DOAnchorPos(RectTransform& target, Vector2 endValue, float duration, bool snapping = false);
Tween DOAnchorPosX(RectTransform& target, float endValue, float duration, bool snapping = false);
Tween DOAnchorPosY(RectTransform& target, float endValue, float duration, bool snapping = false);

}  // namespace engine
