#pragma once
// RectTransform: the 2D layout of a UI element (anchors, pivot, anchored position, size), kept in
// a component next to the object's Transform.
//
// How it relates to the Transform:
// - The Transform stays the one source of the element's pose: its localPosition is where the
//   pivot sits in the parent's local space; rotation and scale act as usual. Tweens that move the
//   Transform therefore move the element, and anchoredPosition() reads the result.
// - anchoredPosition is the pivot's offset from the anchor reference point: the point of the
//   anchor rectangle (anchorMin..anchorMax inside the parent's rect) at the pivot's fraction.
//   SetAnchoredPosition writes the Transform's local x and y (z is kept).
// - Size: rect().size = (anchorMax - anchorMin) * parent size + sizeDelta. The parent's rect is
//   that of the parent's RectTransform; without one the parent rect is empty (anchors then add
//   nothing). A root canvas sets its own sizeDelta to the screen size (see Canvas).
// - Changing anchors, pivot or sizeDelta keeps the anchored position of this element and of
//   every RectTransform below it (as Unity does), rewriting their local positions.
//
// Coordinates: UI space is screen pixels, origin bottom-left, +y up; a root canvas maps its
// world space 1:1 onto the screen, so world corners are screen points.
#include <array>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Math.h"

namespace engine {

// Rect: Unity's rectangle: position of the lower-left corner and size.
struct Rect {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges included; a rect with negative size contains nothing.
  bool Contains(Vector2 point) const {
    return point.x >= x && point.y >= y && point.x <= x + width && point.y <= y + height;
  }
  bool operator==(const Rect&) const = default;
};

class RectTransform final : public Component {
 public:
  // Authored fields: anchors, pivot and sizeDelta; the position is the Transform's (with the
  // default centred anchors and pivots, localPosition equals anchoredPosition).
  void Fields(FieldVisitor& f) override;

  Vector2 anchorMin() const { return _anchorMin; }
  void SetAnchorMin(Vector2 value);
  Vector2 anchorMax() const { return _anchorMax; }
  void SetAnchorMax(Vector2 value);
  Vector2 pivot() const { return _pivot; }
  void SetPivot(Vector2 value);
  Vector2 sizeDelta() const { return _sizeDelta; }
  void SetSizeDelta(Vector2 value);
  // Both anchors at once (one relayout).
  void SetAnchors(Vector2 min, Vector2 max);

  Vector2 anchoredPosition() const;
  void SetAnchoredPosition(Vector2 value);
  // Unity's SetSizeWithCurrentAnchors: sizeDelta chosen so that rect() gets this width/height.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // The rectangle in this element's own local space (the pivot at the origin).
  Rect rect() const;
  // The four corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vector3, 4> GetWorldCorners() const;
  // The screen-space bounding box of the world corners.
  Rect screenRect() const;
  // Whether a screen point falls on the element (rotation and scale respected; a collapsed
  // element, e.g. scaled to 0, contains nothing).
  bool ContainsScreenPoint(Vector2 screenPoint) const;
  // The screen point in this element's local space; false when the transform is collapsed.
  bool ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const;

  // The RectTransform of the parent object, or null.
  RectTransform* parentRect() const;

 private:
  // Anchor reference point in the parent's local space.
  Vector2 AnchorReference() const;
  Rect ParentRect() const;
  // Applies `change` while keeping the anchored positions of this subtree's rect transforms.
  template <class Change>
  void Relayout(Change change);

  Vector2 _anchorMin{0.5f, 0.5f};
  Vector2 _anchorMax{0.5f, 0.5f};
  Vector2 _pivot{0.5f, 0.5f};
  Vector2 _sizeDelta{100, 100};
};

// The object's RectTransform, added when missing.
RectTransform& RequireRectTransform(GameObject& object);

}  // namespace engine
