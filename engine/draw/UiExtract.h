#pragma once
// ExtractUi: the screen-space canvases of one scene as UI quads, bottom to top in the draw order
// the raycaster uses (GraphicRegistry), with clip rects from rectangular masks. Images resolve
// their sprites through `sprites`; texts rasterise their glyphs into `atlas`.
#include "engine/draw/Atlas.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/GlyphCache.h"
#include "engine/draw/SpriteSource.h"

namespace engine {

class Engine;

void ExtractUi(Engine& engine, SpriteSource& sprites, Atlas& atlas, DrawList& out);
// The same with a glyph cache kept between frames (at the target's UI scale), so glyphs are
// rasterised once rather than measured again each frame.
void ExtractUi(Engine& engine, SpriteSource& sprites, GlyphCache& glyphs, DrawList& out);

}  // namespace engine
