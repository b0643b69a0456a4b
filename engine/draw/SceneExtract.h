#pragma once
// ExtractScene: the 3D part of one engine's frame as draws: the live camera (the camera brain's
// pose on the main camera), the sky and ambient light of RenderSettings, the lights, every visible
// mesh renderer with its world matrix, material and blend-shape weights, particles, 3D texts and
// world-space canvases as world quads.
#include "engine/draw/Atlas.h"
#include "engine/draw/DrawList.h"
#include "engine/draw/SpriteSource.h"

namespace engine {

class Engine;

void ExtractScene(Engine& engine, SpriteSource& sprites, Atlas& atlas, float aspect,
                  DrawList& out);

}  // namespace engine
