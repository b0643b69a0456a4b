#pragma once
// DrawExtractor: the engine's extract step. When frames are wanted (a front end with a GPU every
// frame, a screenshot now and then) it turns the scene into this frame's DrawList in
// RenderExtract; otherwise it costs nothing (a headless run makes no atlas at all).
//
// Rules:
// - The target size is the render resolution in pixels. The UI scale (target pixels per canvas
//   pixel) follows it, so sprites and glyphs are rasterised for the pixels they cover; a new
//   scale starts the atlas again.
// - The camera's projection takes the target's aspect.
#include <cstdint>
#include <memory>

#include "engine/core/Subsystem.h"
#include "engine/draw/Atlas.h"
#include "engine/draw/DrawList.h"

namespace engine {

class GlyphCache;
class SpriteLibrary;

class DrawExtractor : public Subsystem {
 public:
  static constexpr SubsystemSlot kSlot = SubsystemSlot::Draw;
  explicit DrawExtractor(Engine& engine);
  ~DrawExtractor() override;
  static DrawExtractor& Of(Engine& engine);

  std::string_view name() const override { return "DrawExtractor"; }
  std::span<const FramePhase> phases() const override;
  void Run(FramePhase phase) override;

  void SetEveryFrame(bool everyFrame) { _everyFrame = everyFrame; }
  bool everyFrame() const { return _everyFrame; }
  // Extracts in this frame's RenderExtract (once).
  void RequestFrame() { _requested = true; }
  void SetTargetSize(int width, int height);
  int targetWidth() const { return _width; }
  int targetHeight() const { return _height; }

  void ExtractNow();
  // Whether the list is this frame's.
  bool extractedThisFrame() const;
  const DrawList& list() const { return _list; }
  const Atlas& atlas();

 private:
  void EnsureResources();

  Engine& _engine;
  std::unique_ptr<Atlas> _atlas;
  std::unique_ptr<SpriteLibrary> _sprites;
  std::unique_ptr<GlyphCache> _glyphs;
  std::unique_ptr<GlyphCache> _worldGlyphs;  // pixels per world unit: 3D texts, world canvases
  DrawList _list;
  int _width = 1080, _height = 1920;
  float _scale = 0;  // of the atlas's contents; 0 before the first extract
  int64_t _extractedFrame = -1;
  bool _everyFrame = false;
  bool _requested = false;
};

}  // namespace engine
