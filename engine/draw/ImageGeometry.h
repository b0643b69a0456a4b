#pragma once
// ImageGeometry: the quads of an Image in its rect's local space, before the transform, mask and
// colour are applied.
//
// Rules (Unity's Image semantics):
// - Simple: one quad over the rect; preserveAspect fits the sprite's aspect inside the rect,
//   placed by the pivot (Simple and Filled).
// - Sliced: nine quads keeping the sprite's borders at their canvas size; borders wider than the
//   rect shrink in proportion. A sprite without borders draws as Simple. Tiled draws as Sliced.
// - Filled: horizontal (origin 0 left, 1 right), vertical (0 bottom, 1 top), radial 90 about a
//   corner (0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right), radial 180 about an edge's
//   middle (0 bottom, 1 left, 2 top, 3 right) and radial 360 about the centre starting at an
//   edge's middle (0 bottom, 1 right, 2 top, 3 left), sweeping clockwise when fillClockwise.
//   The radial cut is placed so that the filled area is exactly fillAmount of the rect (Unity
//   maps fillAmount to the angle instead, which fills unevenly near the corners); the swept
//   region is drawn as triangles (quads whose last two corners coincide).
// - UVs interpolate the sprite's atlas region; a frame with an empty region (uvMin == uvMax, the
//   white texel) gives every corner the same UV.
#include <vector>

#include "engine/draw/SpriteSource.h"
#include "engine/math/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Corners counter-clockwise, from the bottom-left for rectangles.
struct LocalQuad {
  Vector2 position[4];
  Vector2 uv[4];
};

struct ImageShape {
  Image::Type type = Image::Type::Simple;
  Image::FillMethod fillMethod = Image::FillMethod::Radial360;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  static ImageShape Of(const Image& image);
};

void BuildImageQuads(const ImageShape& shape, const Rect& rect, const SpriteFrame& frame,
                     std::vector<LocalQuad>& out);

}  // namespace engine
