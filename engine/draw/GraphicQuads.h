#pragma once
// EmitGraphicQuads: an Image's or a Text's quads, in its rect's local space, into any sink with
// Add(const LocalQuad&, Color, int page): the screen-space UI and world-space canvases place them
// differently but build them the same way. Other graphics emit nothing.
#include <vector>

#include "engine/draw/ImageGeometry.h"
#include "engine/draw/SpriteSource.h"
#include "engine/draw/TextQuads.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

// An image's sprite frame; the white texel for a plain rectangle (no sprite name).
inline SpriteFrame FrameOf(const Image& image, SpriteSource& sprites, const Atlas& atlas) {
  if (!image.sprite().empty())
    return sprites.Get(image.sprite());
  SpriteFrame white;
  white.region.uvMin = white.region.uvMax = atlas.whiteUv();
  return white;
}

template <class Sink>
void EmitGraphicQuads(Graphic& graphic, const Rect& rect, SpriteSource& sprites, GlyphCache& glyphs,
                      Sink& sink) {
  if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
    const SpriteFrame frame = FrameOf(*image, sprites, glyphs.atlas());
    std::vector<LocalQuad> quads;
    BuildImageQuads(ImageShape::Of(*image), rect, frame, quads);
    for (const LocalQuad& quad : quads)
      sink.Add(quad, image->color(), frame.region.page);
  } else if (auto* text = dynamic_cast<Text*>(&graphic)) {
    std::vector<GlyphQuad> quads;
    BuildTextQuads(*text, glyphs, quads);
    for (const GlyphQuad& glyph : quads)
      sink.Add(glyph.quad, glyph.color, glyph.page);
  }
}

}  // namespace engine
