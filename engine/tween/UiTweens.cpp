/*
 * Builds UI tweens by packing the end value into a Vector4 and passing it to Make, which creates
 * the tween in the current TweenManager. The kind chosen here decides how ui_targets later casts
 * the subject pointer and which components it reads. Colours fill four components, positions two,
 * and single values x alone.
 */
#include "engine/tween/UiTweens.h"

#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// The subject loses its type here, so callers must pass the pointer type that belongs to the kind:
// Graphic* for colour and fade, Image* for fill, RectTransform* for anchored position. The target
// goes in separately as an Object.
Tween Make(Object& target, void* subject, TweenKind kind, Vector4 end, float duration,
           bool snapping = false) {
  TweenManager* manager = TweenManager::current();
  // Without a current manager the caller gets a default-constructed Tween and nothing is
  // scheduled.
  if (!manager)
    return Tween();
  Tween tween = manager->Create(kind, duration, subject, &target);
  manager->ExtraOf(tween).end = end;
  if (snapping)
    tween.SetSnapping(true);
  return tween;
}

Vector4 V4(const Color& c) {
  return Vector4(c.r, c.g, c.b, c.a);
}

}  // namespace

Tween DOColor(Graphic& target, Color endValue, float duration) {
  return Make(target, &target, TweenKind::ImageColor, V4(endValue), duration);
}
Tween DOFade(Graphic& target, float endValue, float duration) {
  return Make(target, &target, TweenKind::ImageFade, Vector4(endValue, 0, 0, 0), duration);
}
// Forwarding as Graphic& makes the stored subject a Graphic*, which is what the colour kinds cast
// back to.
Tween DOColor(Image& target, Color endValue, float duration) {
  return DOColor(static_cast<Graphic&>(target), endValue, duration);
}
Tween DOFade(Image& target, float endValue, float duration) {
  return DOFade(static_cast<Graphic&>(target), endValue, duration);
}
Tween DOColor(Text& target, Color endValue, float duration) {
  // The cast must come before the conversion to void*, because a base pointer may differ in
  // address from the derived one.
  return Make(target, static_cast<Graphic*>(&target), TweenKind::TextColor, V4(endValue), duration);
}
Tween DOFade(Text& target, float endValue, float duration) {
  return Make(target, static_cast<Graphic*>(&target), TweenKind::TextFade,
              Vector4(endValue, 0, 0, 0), duration);
}
Tween DOFillAmount(Image& target, float endValue, float duration) {
  return Make(target, &target, TweenKind::ImageFill, Vector4(endValue, 0, 0, 0), duration);
}

Tween DOAnchorPos(RectTransform& target, Vector2 endValue, float duration, bool snapping) {
  return Make(target, &target, TweenKind::AnchorPos, Vector4(endValue, 0, 0), duration, snapping);
}
Tween DOAnchorPosX(RectTransform& target, float endValue, float duration, bool snapping) {
  return Make(target, &target, TweenKind::AnchorPosX, Vector4(endValue, 0, 0, 0), duration,
              snapping);
}
Tween DOAnchorPosY(RectTransform& target, float endValue, float duration, bool snapping) {
  // The y target sits in the x component, where Write looks for it.
  return Make(target, &target, TweenKind::AnchorPosY, Vector4(endValue, 0, 0, 0), duration,
              snapping);
}

}  // namespace engine
