#pragma once
// ExtractScene: the 3D part of one engine's frame as draws: the live camera (the camera brain's
// pose on the main camera), the sky and ambient light of RenderSettings, the lights, every visible
// mesh renderer with its world matrix, material and blend-shape weights, particles, 3D texts and
// world-space canvases as world quads.
#include "engine/draw/Atlas.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/GlyphCache.h"
#include "engine/draw/SpriteSource.h"

namespace engine {

class Engine;

// Glyph pixels per world unit at UI scale 1: a 0.1-unit letter a few metres from the camera
// covers about 50 screen pixels of the reference phone.
constexpr float kWorldGlyphPixelsPerUnit = 512;

void ExtractScene(Engine& engine, SpriteSource& sprites, Atlas& atlas, float aspect, DrawList& out);
// The same with a glyph cache kept between frames, its scale in pixels per world unit
// (kWorldGlyphPixelsPerUnit times the UI scale).
void ExtractScene(Engine& engine, SpriteSource& sprites, GlyphCache& worldGlyphs, float aspect,
                  DrawList& out);

}  // namespace engine
