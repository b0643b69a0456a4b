#pragma once
// AppendWorldCanvases: the graphics of world-space canvases as world quads, bottom to top in the
// draw order the UI uses (GraphicRegistry), each through its own transform (canvas units are
// world units). Images resolve their sprites through `sprites`, texts rasterise their glyphs
// through `glyphs`, whose scale is pixels per world unit. Masks do not clip in world space.
#include <vector>

#include "engine/draw/DrawList.h"
#include "engine/draw/GlyphCache.h"
#include "engine/draw/SpriteSource.h"

namespace engine {

class Engine;

// Seen from behind by `camera`, a canvas is mirrored in its plane so that it reads
// (ReadableSide.h).
void AppendWorldCanvases(Engine& engine, SpriteSource& sprites, GlyphCache& glyphs,
                         const DrawCamera& camera, std::vector<WorldQuad>& out);

}  // namespace engine
