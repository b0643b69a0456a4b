/*
 * Computes UI rectangles from anchors, pivot and size delta, and maps screen points into local
 * space. Nothing is cached: rect() asks the parent's rect(), which climbs until an object's parent
 * has no RectTransform, and positions are read from the Transform relative to AnchorReference().
 * The layout setters go through Relayout(), which rewrites local positions in the whole subtree.
 * Hit tests invert the world matrix and compare in local space.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldVisitor.h"

SC_REGISTER_COMPONENT(engine::RectTransform);

namespace engine {

namespace {

void CollectRects(Transform& transform, std::vector<std::pair<RectTransform*, Vector2>>& out) {
  if (auto* rect = transform.gameObject().GetComponent<RectTransform>())
    out.emplace_back(rect, rect->anchoredPosition());
  // The walk goes on through objects without a RectTransform, so rects deeper down are collected
  // too.
  for (int i = 0; i < transform.childCount(); ++i)
    CollectRects(transform.GetChild(i), out);
}

}  // namespace

void RectTransform::Fields(FieldVisitor& f) {
  f("_anchorMin", _anchorMin);
  f("_anchorMax", _anchorMax);
  f("_pivot", _pivot);
  f("_sizeDelta", _sizeDelta);
}

template <class Change>
void RectTransform::Relayout(Change change) {
  std::vector<std::pair<RectTransform*, Vector2>> kept;
  CollectRects(transform(), kept);
  // The anchored positions must be read before this call, because they are derived from the very
  // fields it changes. If a parent grows from 100 to 200 wide around a centred pivot, a child
  // anchored at its left edge with offset 10 moves from local x -40 to -90.
  change();
  for (auto& [rect, anchored] : kept)
    rect->SetAnchoredPosition(anchored);
}

void RectTransform::SetAnchorMin(Vector2 value) {
  Relayout([&] { _anchorMin = value; });
}

void RectTransform::SetAnchorMax(Vector2 value) {
  Relayout([&] { _anchorMax = value; });
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
  Relayout([&] {
    _anchorMin = min;
    _anchorMax = max;
  });
}

void RectTransform::SetPivot(Vector2 value) {
  Relayout([&] { _pivot = value; });
}

void RectTransform::SetSizeDelta(Vector2 value) {
  Relayout([&] { _sizeDelta = value; });
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  if (axis != 0 && axis != 1)
    return;
  Vector2 delta = _sizeDelta;
  // Inverts the size formula of rect(): with a parent 800 wide, anchors 0.25 to 0.75 and a wanted
  // width of 500, delta is 500 - 400 = 100. The other axis keeps its delta.
  delta[axis] = size - ParentRect().size()[axis] * (_anchorMax[axis] - _anchorMin[axis]);
  SetSizeDelta(delta);
}

Vector2 RectTransform::anchoredPosition() const {
  return Vector2(transform().localPosition()) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
  const Vector2 local = AnchorReference() + value;
  const float z = transform().localPosition().z;
  transform().SetLocalPosition(Vector3(local, z));
}

RectTransform* RectTransform::parentRect() const {
  Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

Rect RectTransform::ParentRect() const {
  const RectTransform* parent = parentRect();
  return parent ? parent->rect() : Rect{};
}

Vector2 RectTransform::AnchorReference() const {
  const Rect parent = ParentRect();
  const Vector2 low = parent.min() + parent.size() * _anchorMin;
  const Vector2 high = parent.min() + parent.size() * _anchorMax;
  // With a parent spanning -400 to 400 and anchors 0.25 to 0.75, low is -200 and high is 200, so
  // pivot 0.5 gives 0. When both anchors coincide, the pivot has no effect here.
  return low + (high - low) * _pivot;
}

Rect RectTransform::rect() const {
  const Vector2 size = ParentRect().size() * (_anchorMax - _anchorMin) + _sizeDelta;
  return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
  const Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y + r.height, 0}),
          t.TransformPoint({r.x + r.width, r.y, 0})};
}

Rect RectTransform::screenRect() const {
  const auto corners = GetWorldCorners();
  Vector2 low(corners[0]);
  Vector2 high(corners[0]);
  for (const Vector3& corner : corners) {
    low = glm::min(low, Vector2(corner));
    high = glm::max(high, Vector2(corner));
  }
  return {low.x, low.y, high.x - low.x, high.y - low.y};
}

bool RectTransform::ScreenPointToLocal(Vector2 screenPoint, Vector2& local) const {
  // Screen space overlay: the screen point looks straight down -z, so only the matrix's x/y
  // rows matter; solving them also covers scale and rotation about z.
  const Matrix4x4 m = transform().localToWorldMatrix();
  const float a = m[0][0], b = m[1][0], c = m[0][1], d = m[1][1];
  // Cramer's rule on the 2x2 part, after removing the translation in m[3]. At scale 2 and
  // translation 100, screen x 110 gives px 10, det 4 and local x 2 * 10 / 4 = 5. A determinant
  // near zero would blow up the division, so such a matrix is refused and local stays unwritten.
  const float det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f)
    return false;
  const float px = screenPoint.x - m[3][0];
  const float py = screenPoint.y - m[3][1];
  local = {(d * px - b * py) / det, (a * py - c * px) / det};
  return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
  Vector2 local;
  return ScreenPointToLocal(screenPoint, local) && rect().Contains(local);
}

RectTransform& RequireRectTransform(GameObject& object) {
  if (auto* rect = object.GetComponent<RectTransform>())
    return *rect;
  return object.AddComponent<RectTransform>();
}

}  // namespace engine
