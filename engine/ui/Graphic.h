#pragma once
// Graphic: base of the visible UI elements (Image, Text): a colour and the raycast switches.
//
// Rules:
// - A graphic is hit by raycasts when it is active and enabled, raycastTarget is on, its canvas
//   is drawn (Canvas::isDrawn) and the point falls inside its rect; see GraphicRaycaster.
// - maskable graphics are clipped by the Masks above them (for drawing and for hits); a graphic
//   with maskable off is drawn and hit outside its masks.
// - State only: the desktop renderer reads color(), the rect and the subclass fields.
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Color.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public MonoBehaviour {
 public:
  void Fields(FieldVisitor& f) override;

  Color color() const { return _color; }
  virtual void SetColor(Color color) { _color = color; }
  bool raycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool value) { _raycastTarget = value; }
  bool maskable() const { return _maskable; }
  void SetMaskable(bool value) { _maskable = value; }

  // The element's RectTransform (added on first use when the object has none).
  RectTransform& rectTransform();
  // The nearest canvas above (or on) this object; null outside every canvas.
  Canvas* canvas() const;

  // Hit test at a screen point against this graphic's own rect (masks are the raycaster's
  // concern).
  virtual bool Raycast(Vector2 screenPoint);

 protected:
  Graphic() = default;

 private:
  Color _color = Color::white();
  bool _raycastTarget = true;
  bool _maskable = true;
};

}  // namespace engine
