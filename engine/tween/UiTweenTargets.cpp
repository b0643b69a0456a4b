/*
 * Moves values between UI elements and the tween core, switching on the tween kind. Read packs an
 * element's current state into a Vector4, and Write takes a Vector4 in the same layout and puts it
 * back through the element's setters. Kinds with a single number use the x component, whatever
 * property they drive. Both recover the element from the untyped subject pointer, so the kind and
 * the stored pointer type must agree.
 */
#include "engine/tween/UiTweenTargets.h"

#include "engine/tween/TweenFlags.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui_targets {
namespace {

// The static_cast from void* checks nothing: subject must have been stored as exactly a Graphic*,
// not as a pointer to a derived class.
Graphic& GraphicOf(const tween_detail::Core& core) {
  return *static_cast<Graphic*>(core.subject);
}
Image& ImageOf(const tween_detail::Core& core) {
  return *static_cast<Image*>(core.subject);
}
RectTransform& RectOf(const tween_detail::Core& core) {
  return *static_cast<RectTransform*>(core.subject);
}

}  // namespace

Vector4 Read(const tween_detail::Core& core) {
  switch (core.kind) {
    case TweenKind::ImageColor:
    case TweenKind::TextColor: {
      const Color c = GraphicOf(core).color();
      return Vector4(c.r, c.g, c.b, c.a);
    }
    case TweenKind::ImageFade:
    case TweenKind::TextFade:
      return Vector4(GraphicOf(core).color().a, 0, 0, 0);
    case TweenKind::ImageFill:
      return Vector4(ImageOf(core).fillAmount(), 0, 0, 0);
    case TweenKind::AnchorPos:
      return Vector4(RectOf(core).anchoredPosition(), 0, 0);
    case TweenKind::AnchorPosX:
      return Vector4(RectOf(core).anchoredPosition().x, 0, 0, 0);
    case TweenKind::AnchorPosY:
      return Vector4(RectOf(core).anchoredPosition().y, 0, 0, 0);
    default:
      return Vector4(0.0f);
  }
}

void Write(const tween_detail::Core& core, const Vector4& value) {
  const bool snap = core.flags & tween_detail::flags::kSnapping;
  // Rounding happens for any snapping tween, but only the anchored-position cases use the result;
  // (10.6, 3.2) is written as (11, 3).
  const Vector4 snapped = snap ? glm::round(value) : value;
  switch (core.kind) {
    case TweenKind::ImageColor:
    case TweenKind::TextColor:
      GraphicOf(core).SetColor(Color(value.x, value.y, value.z, value.w));
      return;
    case TweenKind::ImageFade:
    case TweenKind::TextFade: {
      // Colour is read back at each write so that another change to r, g or b during the fade
      // survives.
      Color c = GraphicOf(core).color();
      c.a = value.x;
      GraphicOf(core).SetColor(c);
      return;
    }
    case TweenKind::ImageFill:
      ImageOf(core).SetFillAmount(value.x);
      return;
    case TweenKind::AnchorPos:
      RectOf(core).SetAnchoredPosition(Vector2(snapped));
      return;
    case TweenKind::AnchorPosX: {
      Vector2 p = RectOf(core).anchoredPosition();
      p.x = snapped.x;
      RectOf(core).SetAnchoredPosition(p);
      return;
    }
    case TweenKind::AnchorPosY: {
      Vector2 p = RectOf(core).anchoredPosition();
      // The y coordinate travels in the x component, matching what Read returns for this kind.
      p.y = snapped.x;
      RectOf(core).SetAnchoredPosition(p);
      return;
    }
    default:
      return;
  }
}

}  // namespace engine::ui_targets
