#include "engine/draw/ImageGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Maps the unit square of a rect (u, v up) to positions and to the sprite's UVs (v down).
struct RectMap {
  Rect rect;
  Vector2 uvMin, uvMax;

  Vector2 Position(Vector2 unit) const { return rect.min() + unit * rect.size(); }
  Vector2 Uv(Vector2 unit) const {
    return {uvMin.x + (uvMax.x - uvMin.x) * unit.x, uvMax.y + (uvMin.y - uvMax.y) * unit.y};
  }
};

LocalQuad UnitRectQuad(const RectMap& map, Vector2 low, Vector2 high) {
  const std::array<Vector2, 4> unit{low, {high.x, low.y}, high, {low.x, high.y}};
  LocalQuad quad;
  for (size_t i = 0; i < 4; ++i) {
    quad.position[i] = map.Position(unit[i]);
    quad.uv[i] = map.Uv(unit[i]);
  }
  return quad;
}

Rect FitAspect(const Rect& rect, Vector2 spriteSize, Vector2 pivot) {
  if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.width <= 0 || rect.height <= 0)
    return rect;
  const float spriteAspect = spriteSize.x / spriteSize.y;
  Rect fitted = rect;
  if (rect.width / rect.height > spriteAspect) {
    fitted.width = rect.height * spriteAspect;
    fitted.x += (rect.width - fitted.width) * pivot.x;
  } else {
    fitted.height = rect.width / spriteAspect;
    fitted.y += (rect.height - fitted.height) * pivot.y;
  }
  return fitted;
}

// The pivot of a rect in its own local space, as a fraction of its size.
Vector2 PivotOf(const Rect& rect) {
  return {rect.width != 0 ? -rect.x / rect.width : 0.5f,
          rect.height != 0 ? -rect.y / rect.height : 0.5f};
}

void BuildSliced(const RectMap& map, const SpriteFrame& frame, std::vector<LocalQuad>& out) {
  const Rect& r = map.rect;
  Vector4 border = frame.border;  // left, bottom, right, top
  const float horizontal = border.x + border.z;
  const float vertical = border.y + border.w;
  if (horizontal > r.width && horizontal > 0) {
    border.x *= r.width / horizontal;
    border.z *= r.width / horizontal;
  }
  if (vertical > r.height && vertical > 0) {
    border.y *= r.height / vertical;
    border.w *= r.height / vertical;
  }
  const std::array<float, 4> xs{r.x, r.x + border.x, r.x + r.width - border.z, r.x + r.width};
  const std::array<float, 4> ys{r.y, r.y + border.y, r.y + r.height - border.w, r.y + r.height};
  const Vector2 size = frame.size;
  const std::array<float, 4> us{0, frame.border.x / size.x, 1 - frame.border.z / size.x, 1};
  const std::array<float, 4> vs{0, frame.border.y / size.y, 1 - frame.border.w / size.y, 1};
  const RectMap uvOnly{Rect{0, 0, 1, 1}, map.uvMin, map.uvMax};
  for (size_t row = 0; row < 3; ++row)
    for (size_t column = 0; column < 3; ++column) {
      if (xs[column + 1] - xs[column] <= 0 || ys[row + 1] - ys[row] <= 0)
        continue;
      const std::array<Vector2, 4> positions{
          Vector2(xs[column], ys[row]), Vector2(xs[column + 1], ys[row]),
          Vector2(xs[column + 1], ys[row + 1]), Vector2(xs[column], ys[row + 1])};
      const std::array<Vector2, 4> unit{
          Vector2(us[column], vs[row]), Vector2(us[column + 1], vs[row]),
          Vector2(us[column + 1], vs[row + 1]), Vector2(us[column], vs[row + 1])};
      LocalQuad quad;
      for (size_t i = 0; i < 4; ++i) {
        quad.position[i] = positions[i];
        quad.uv[i] = uvOnly.Uv(unit[i]);
      }
      out.push_back(quad);
    }
}

void BuildLinearFill(const RectMap& map, const ImageShape& shape, std::vector<LocalQuad>& out) {
  const float amount = shape.fillAmount;
  const bool fromEnd = shape.fillOrigin == 1;
  Vector2 low{0, 0}, high{1, 1};
  const int axis = shape.fillMethod == Image::FillMethod::Horizontal ? 0 : 1;
  if (fromEnd)
    low[axis] = 1 - amount;
  else
    high[axis] = amount;
  out.push_back(UnitRectQuad(map, low, high));
}

// The square's corners counter-clockwise from the bottom-left, and a boundary point's position
// along that loop (0..4, one per edge).
constexpr std::array<Vector2, 4> kUnitCorners{Vector2(0, 0), Vector2(1, 0), Vector2(1, 1),
                                              Vector2(0, 1)};

float PerimeterParameter(Vector2 p) {
  if (p.y == 0)
    return p.x;
  if (p.x == 1)
    return 1 + p.y;
  if (p.y == 1)
    return 3 - p.x;
  return p.x == 0 && p.y > 0 ? 4 - p.y : 0;
}

// The boundary from `start` round to `start` again, in the sweep's direction.
std::vector<Vector2> SweepPath(Vector2 start, bool clockwise) {
  const float t = PerimeterParameter(start);
  std::vector<Vector2> path{start};
  for (int i = 1; i <= 4; ++i) {
    const int corner = clockwise ? int(std::ceil(t)) - i : int(std::floor(t)) + i;
    const Vector2 p = kUnitCorners[size_t(((corner % 4) + 4) % 4)];
    if (p != start)
      path.push_back(p);
  }
  path.push_back(start);
  return path;
}

float TriangleArea(Vector2 a, Vector2 b, Vector2 c) {
  return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
}

void PushTriangle(const RectMap& map, Vector2 a, Vector2 b, Vector2 c,
                  std::vector<LocalQuad>& out) {
  if (TriangleArea(a, b, c) < 0)
    std::swap(b, c);
  const std::array<Vector2, 4> unit{a, b, c, c};
  LocalQuad quad;
  for (size_t i = 0; i < 4; ++i) {
    quad.position[i] = map.Position(unit[i]);
    quad.uv[i] = map.Uv(unit[i]);
  }
  out.push_back(quad);
}

void BuildRadialFill(const RectMap& map, const ImageShape& shape, std::vector<LocalQuad>& out) {
  const size_t origin = size_t(shape.fillOrigin & 3);
  Vector2 centre, start;
  switch (shape.fillMethod) {
    case Image::FillMethod::Radial90: {
      static constexpr std::array<Vector2, 4> corners{Vector2(0, 0), Vector2(0, 1), Vector2(1, 1),
                                                      Vector2(1, 0)};
      centre = start = corners[origin];
      break;
    }
    case Image::FillMethod::Radial180: {
      static constexpr std::array<Vector2, 4> edges{Vector2(0.5f, 0), Vector2(0, 0.5f),
                                                    Vector2(0.5f, 1), Vector2(1, 0.5f)};
      centre = start = edges[origin];
      break;
    }
    default: {
      static constexpr std::array<Vector2, 4> edges{Vector2(0.5f, 0), Vector2(1, 0.5f),
                                                    Vector2(0.5f, 1), Vector2(0, 0.5f)};
      centre = Vector2(0.5f);
      start = edges[origin];
      break;
    }
  }
  // The area swept from the centre grows linearly along each straight piece of the boundary, so
  // the cut point that leaves exactly fillAmount is found piece by piece.
  const std::vector<Vector2> path = SweepPath(start, shape.fillClockwise);
  float remaining = shape.fillAmount;  // of the unit square's area
  for (size_t i = 0; i + 1 < path.size() && remaining > 0; ++i) {
    const float area = std::fabs(TriangleArea(centre, path[i], path[i + 1]));
    if (area <= 0)
      continue;
    const float part = std::min(1.0f, remaining / area);
    PushTriangle(map, centre, path[i], path[i] + (path[i + 1] - path[i]) * part, out);
    remaining -= area * part;
  }
}

}  // namespace

ImageShape ImageShape::Of(const Image& image) {
  return {image.type(),       image.fillMethod(),    image.fillAmount(),
          image.fillOrigin(), image.fillClockwise(), image.preserveAspect()};
}

void BuildImageQuads(const ImageShape& shape, const Rect& rect, const SpriteFrame& frame,
                     std::vector<LocalQuad>& out) {
  const RectMap whole{rect, frame.region.uvMin, frame.region.uvMax};
  const bool hasBorder =
      frame.size.x > 0 && frame.size.y > 0 &&
      (frame.border.x > 0 || frame.border.y > 0 || frame.border.z > 0 || frame.border.w > 0);
  const bool sliced = shape.type == Image::Type::Sliced || shape.type == Image::Type::Tiled;
  if (sliced && hasBorder) {
    BuildSliced(whole, frame, out);
    return;
  }
  RectMap map = whole;
  if (shape.preserveAspect && !sliced)
    map.rect = FitAspect(rect, frame.size, PivotOf(rect));
  if (shape.type != Image::Type::Filled) {
    out.push_back(UnitRectQuad(map, {0, 0}, {1, 1}));
    return;
  }
  if (shape.fillAmount <= 0)
    return;
  if (shape.fillMethod == Image::FillMethod::Horizontal ||
      shape.fillMethod == Image::FillMethod::Vertical)
    BuildLinearFill(map, shape, out);
  else
    BuildRadialFill(map, shape, out);
}

}  // namespace engine
