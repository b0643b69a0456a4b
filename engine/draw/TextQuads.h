#pragma once
// BuildTextQuads: a UI Text's glyphs as quads in its rect's local space, each with its run's
// colour and atlas page, placed where its TextLayout measured them (GlyphCache's bearings).
// Shared by the screen-space UI and world-space canvases: the glyph cache's scale decides the
// rasterised size, the quads' size is always the layout's.
#include <vector>

#include "engine/draw/GlyphCache.h"
#include "engine/draw/ImageGeometry.h"
#include "engine/math/Color.h"
#include "engine/ui/Text.h"

namespace engine {

struct GlyphQuad {
  LocalQuad quad;
  Color color{1, 1, 1, 1};
  int page = 0;
};

void BuildTextQuads(Text& text, GlyphCache& glyphs, std::vector<GlyphQuad>& out);

// A glyph's quad from its pen on the baseline; UVs put the bitmap's top row at the top.
LocalQuad GlyphLocalQuad(const CachedGlyph& glyph, Vector2 pen);

}  // namespace engine
