/*
 * Passes a graphic's colour and switches to the field visitor, and looks up its rect and canvas
 * afresh on each call, so a reparented element follows its new hierarchy.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/FieldVisitor.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Fields(FieldVisitor& f) {
  f("_color", _color);
  f("_raycastTarget", _raycastTarget);
  f("_maskable", _maskable);
}

RectTransform& Graphic::rectTransform() {
  return RequireRectTransform(gameObject());
}

Canvas* Graphic::canvas() const {
  return Canvas::Of(gameObject());
}

bool Graphic::Raycast(Vector2 screenPoint) {
  return rectTransform().ContainsScreenPoint(screenPoint);
}

}  // namespace engine
