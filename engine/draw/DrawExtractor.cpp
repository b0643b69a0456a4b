#include "engine/draw/DrawExtractor.h"

#include "engine/core/Engine.h"
#include "engine/draw/GlyphCache.h"
#include "engine/draw/SceneExtract.h"
#include "engine/draw/SpriteLibrary.h"
#include "engine/draw/UiExtract.h"
#include "engine/log/Debug.h"
#include "engine/ui/Canvas.h"

namespace engine {

SC_REGISTER_SUBSYSTEM(DrawExtractor);

DrawExtractor::DrawExtractor(Engine& engine) : _engine(engine) {}

DrawExtractor::~DrawExtractor() = default;

DrawExtractor& DrawExtractor::Of(Engine& engine) {
  return engine.subsystem<DrawExtractor>();
}

std::span<const FramePhase> DrawExtractor::phases() const {
  static constexpr FramePhase kPhases[] = {FramePhase::RenderExtract};
  return kPhases;
}

void DrawExtractor::Run(FramePhase) {
  if (!_everyFrame && !_requested)
    return;
  _requested = false;
  ExtractNow();
}

void DrawExtractor::SetTargetSize(int width, int height) {
  if (width < 1 || height < 1) {
    Debug::LogError("DrawExtractor: a target of " + std::to_string(width) + " x " +
                    std::to_string(height) + " pixels is refused");
    return;
  }
  _width = width;
  _height = height;
}

// Sprites and glyphs are rasterised for the scale they are drawn at; a new scale starts over.
void DrawExtractor::EnsureResources() {
  // Target pixels per canvas pixel: what a sprite's canvas-sized rect covers on the target.
  const float scale = float(_width) / Canvas::LogicalSize().x;
  if (_atlas && scale == _scale)
    return;
  _glyphs.reset();
  _worldGlyphs.reset();
  _sprites.reset();
  if (_atlas)
    _atlas->Clear();
  else
    _atlas = std::make_unique<Atlas>();
  _sprites = std::make_unique<SpriteLibrary>(*_atlas, scale);
  _glyphs = std::make_unique<GlyphCache>(*_atlas, scale);
  _worldGlyphs = std::make_unique<GlyphCache>(*_atlas, kWorldGlyphPixelsPerUnit * scale);
  _scale = scale;
}

void DrawExtractor::ExtractNow() {
  EnsureResources();
  _list.Clear();
  ExtractScene(_engine, *_sprites, *_worldGlyphs, float(_width) / float(_height), _list);
  ExtractUi(_engine, *_sprites, *_glyphs, _list);
  _extractedFrame = _engine.time().frameCount;
}

bool DrawExtractor::extractedThisFrame() const {
  return _extractedFrame == _engine.time().frameCount;
}

const Atlas& DrawExtractor::atlas() {
  EnsureResources();
  return *_atlas;
}

}  // namespace engine
