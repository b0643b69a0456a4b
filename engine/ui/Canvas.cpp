#include "engine/ui/Canvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/ui/RectTransform.h"

SC_REGISTER_COMPONENT(engine::Canvas);

namespace engine {

namespace {

Vector2 screenSize = Canvas::ReferenceResolution;
Vector2 logicalSize = Canvas::ReferenceResolution;

// Starts at the parent because Of would otherwise return the canvas on the object itself.
Canvas* ParentCanvas(const GameObject& object) {
  const Transform* parent = object.transform().parent();
  return parent ? Canvas::Of(parent->gameObject()) : nullptr;
}

}  // namespace

void Canvas::Fields(FieldVisitor& f) {
  f("_sortingOrder", _sortingOrder);
  f("_overrideSorting", _overrideSorting);
  f("_renderMode", _renderMode);
}

void Canvas::OnEnable() {
  FitToScreen();
}

Canvas* Canvas::Of(const GameObject& object) {
  for (const GameObject* at = &object; at;) {
    if (Canvas* canvas = at->GetComponent<Canvas>())
      return canvas;
    const Transform* parent = at->transform().parent();
    at = parent ? &parent->gameObject() : nullptr;
  }
  return nullptr;
}

bool Canvas::isRootCanvas() const {
  return ParentCanvas(gameObject()) == nullptr;
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  while (Canvas* parent = ParentCanvas(root->gameObject()))
    root = parent;
  return *root;
}

bool Canvas::isDrawn() const {
  if (!isActiveAndEnabled())
    return false;
  for (const Canvas* canvas = ParentCanvas(gameObject()); canvas;
       canvas = ParentCanvas(canvas->gameObject()))
    if (!canvas->enabled())
      return false;
  return true;
}

void Canvas::SetRenderMode(RenderMode mode) {
  _renderMode = mode;
  FitToScreen();
}

bool Canvas::isWorldSpace() const {
  const Canvas* root = this;
  while (const Canvas* parent = ParentCanvas(root->gameObject()))
    root = parent;
  return root->_renderMode == RenderMode::WorldSpace;
}

Canvas& Canvas::sortingCanvas() {
  Canvas* canvas = this;
  // Stops at the first overriding canvas or at the root: for root A, plain B and plain C nested in
  // turn, C sorts as A, but as B once B overrides.
  while (!canvas->_overrideSorting) {
    Canvas* parent = ParentCanvas(canvas->gameObject());
    if (!parent)
      break;
    canvas = parent;
  }
  return *canvas;
}

Vector2 Canvas::ScreenSize() {
  return screenSize;
}

Vector2 Canvas::LogicalSize() {
  return logicalSize;
}

Vector2 Canvas::LogicalSizeFor(Vector2 surface) {
  const Vector2 reference = ReferenceResolution;
  if (!(surface.x > 0 && surface.y > 0))
    return reference;
  // Cross-multiplied so the reference aspect itself gives the reference exactly.
  if (surface.x * reference.y <= surface.y * reference.x)
    return {reference.x, surface.y * reference.x / surface.x};
  return {surface.x * reference.y / surface.y, reference.y};
}

void Canvas::SetScreenSize(Vector2 screen, Vector2 logical) {
  screenSize = screen;
  logicalSize = logical;
  if (!Engine::currentOrNull())
    return;
  for (Canvas* canvas : FindObjectsOfType<Canvas>(true))
    canvas->FitToScreen();
}

void Canvas::FitToScreen() {
  if (!enabled() || !isRootCanvas() || _renderMode == RenderMode::WorldSpace)
    return;
  RectTransform& rect = RequireRectTransform(gameObject());
  rect.SetSizeDelta(logicalSize);
  // The scaler owns a root canvas's scale, as Unity's does; an equal one is left untouched.
  const Vector3 scale(screenSize / logicalSize, 1);
  if (transform().localScale() != scale)
    transform().SetLocalScale(scale);
  const float z = transform().position().z;
  transform().SetPosition(Vector3(screenSize * rect.pivot(), z));
}

}  // namespace engine
