#include "engine/ui/UiTweens.h"

#include "engine/tween/TweenAdapter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

Vector4 ReadGraphicColor(const Graphic& graphic) {
  const Color c = graphic.color();
  return Vector4(c.r, c.g, c.b, c.a);
}
void WriteGraphicColor(Graphic& graphic, const Vector4& v) {
  graphic.SetColor(Color(v.x, v.y, v.z, v.w));
}

Vector4 ReadGraphicAlpha(const Graphic& graphic) {
  return Vector4(graphic.color().a, 0, 0, 0);
}
void WriteGraphicAlpha(Graphic& graphic, const Vector4& v) {
  Color c = graphic.color();
  c.a = v.x;
  graphic.SetColor(c);
}

Vector4 ReadImageFill(const Image& image) {
  return Vector4(image.fillAmount(), 0, 0, 0);
}
void WriteImageFill(Image& image, const Vector4& v) {
  image.SetFillAmount(v.x);
}

Vector4 ReadAnchorPos(const RectTransform& rect) {
  return Vector4(rect.anchoredPosition(), 0, 0);
}
void WriteAnchorPos(RectTransform& rect, const Vector4& v) {
  rect.SetAnchoredPosition(Vector2(v));
}

// One coordinate of the anchored position; the other is kept as it is each frame.
template <int Axis>
Vector4 ReadAnchorAxis(const RectTransform& rect) {
  return Vector4(rect.anchoredPosition()[Axis], 0, 0, 0);
}
template <int Axis>
void WriteAnchorAxis(RectTransform& rect, const Vector4& v) {
  Vector2 p = rect.anchoredPosition();
  p[Axis] = v.x;
  rect.SetAnchoredPosition(p);
}

constexpr auto kGraphicColor = AdapterOf<Graphic, ReadGraphicColor, WriteGraphicColor>();
constexpr auto kGraphicAlpha = AdapterOf<Graphic, ReadGraphicAlpha, WriteGraphicAlpha>();
constexpr auto kImageFill = AdapterOf<Image, ReadImageFill, WriteImageFill>();
constexpr auto kAnchorPos = AdapterOf<RectTransform, ReadAnchorPos, WriteAnchorPos>(true);
constexpr auto kAnchorPosX = AdapterOf<RectTransform, ReadAnchorAxis<0>, WriteAnchorAxis<0>>(true);
constexpr auto kAnchorPosY = AdapterOf<RectTransform, ReadAnchorAxis<1>, WriteAnchorAxis<1>>(true);

Vector4 ColorValue(const Color& c) {
  return Vector4(c.r, c.g, c.b, c.a);
}

Tween AnchorTween(const TweenAdapterOf<RectTransform>& adapter, RectTransform& target,
                  const Vector4& end, float duration, bool snapping) {
  Tween tween = TweenOf(adapter, target, target, end, duration);
  if (snapping)
    tween.SetSnapping(true);
  return tween;
}

}  // namespace

Tween DOColor(Graphic& target, Color endValue, float duration) {
  return TweenOf(kGraphicColor, target, target, ColorValue(endValue), duration);
}
Tween DOFade(Graphic& target, float endValue, float duration) {
  return TweenOf(kGraphicAlpha, target, target, Vector4(endValue, 0, 0, 0), duration);
}
Tween DOColor(Image& target, Color endValue, float duration) {
  return DOColor(static_cast<Graphic&>(target), endValue, duration);
}
Tween DOFade(Image& target, float endValue, float duration) {
  return DOFade(static_cast<Graphic&>(target), endValue, duration);
}
Tween DOColor(Text& target, Color endValue, float duration) {
  return DOColor(static_cast<Graphic&>(target), endValue, duration);
}
Tween DOFade(Text& target, float endValue, float duration) {
  return DOFade(static_cast<Graphic&>(target), endValue, duration);
}
Tween DOFillAmount(Image& target, float endValue, float duration) {
  return TweenOf(kImageFill, target, target, Vector4(endValue, 0, 0, 0), duration);
}

Tween DOAnchorPos(RectTransform& target, Vector2 endValue, float duration, bool snapping) {
  return AnchorTween(kAnchorPos, target, Vector4(endValue, 0, 0), duration, snapping);
}
Tween DOAnchorPosX(RectTransform& target, float endValue, float duration, bool snapping) {
  return AnchorTween(kAnchorPosX, target, Vector4(endValue, 0, 0, 0), duration, snapping);
}
Tween DOAnchorPosY(RectTransform& target, float endValue, float duration, bool snapping) {
  return AnchorTween(kAnchorPosY, target, Vector4(endValue, 0, 0, 0), duration, snapping);
}

}  // namespace engine
