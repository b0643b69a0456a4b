#pragma once
// AppendTextMesh: a TextMesh as world quads, one per inked character, in the object's local XY
// plane (readable looking along its forward axis), placed by its anchor, alignment and line
// spacing. A line is characterSize x fontSize / 10 world units high (fontSize 0: 13, the default
// font's size), the font's em; advances and glyphs come from the normal UI font, rasterised by
// `glyphs` (its scale: pixels per world unit), and each line's baseline splits the line as the
// font's ascender and descender do. Without a font each character is a solid cell on the atlas's
// white texel.
#include <vector>

#include "engine/draw/DrawList.h"
#include "engine/draw/GlyphCache.h"
#include "engine/render/TextMesh.h"

namespace engine {

// Seen from behind by `camera`, the text is mirrored so that it reads (ReadableSide.h).
void AppendTextMesh(const TextMesh& text, GlyphCache& glyphs, const DrawCamera& camera,
                    std::vector<WorldQuad>& out);

}  // namespace engine
